// The older front end's quality of service for the LUNs of a target: levels 0 (off) to 3 (high) for LUNs 0 to 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;

// ---- The requests, at most one for each LUN of a target

struct LunQoS {
    support::Wwn TargetWWPN;
    uint16_t LunId = 0;
    uint8_t QoS = 0;
};

const std::vector<LunQoS>& GetQoSLunList();
/// Both empty the list.
void InitQoSLunList();
void FreeQoSLunList();
/// To the debug log.
void PrintQoSLunList();

// These return 0, or kOutOfMemory when a request finds no room; the range keeps what it had listed by then. A LUN
// that is listed already gets the new level.
int AddQoSLunToList(const support::Wwn& target, uint16_t lunId, uint8_t level);
int BuildQoSLunList(const support::Wwn& target, uint16_t low, uint16_t high, uint8_t level);

// ---- Their grammar, that of a definition file's number field: "lunid[5]=2", "lunid[0-10]=3"

/// Marks of a line beside line_type::kComment and kNumber.
inline constexpr uint16_t kQoSTargetLine = 0x10;
inline constexpr uint16_t kQoSLunLine = 0x20;

/// Returns the index of the value, or -1 for a malformed line. A comment and a line without a label give 0 and leave
/// the outputs alone.
int parseQoSDataType(std::string_view text, int& low, int& high, int& level);
/// The marks of the line parsed last.
uint16_t getQoSDataType();
/// The number behind the '=', or else at the start; -1 when the '=' has none.
int getQoSValue(std::string_view text);

// The grammar's other line routines. A request packs no number into bytes, so no bits are ever pending.

/// The index of the first `character` at or after `start`, or -1.
int GetQoSIndexOf(std::string_view text, char character, size_t start);
/// Removes leading blanks and tabs, and keeps at most 255 characters.
void skipWhiteSpaceQoS(std::string& text);
/// The decimal number after the character at `start`; 0 when there is none.
size_t getQoSDataCharSize(std::string_view text, size_t start);
/// Copies the text between the third and the fourth '"' into `out` when it is exactly `length` characters long and
/// fits; otherwise `out` keeps what it held.
void getQoSDataChar(std::string_view text, size_t length, std::span<char> out);
/// The bit length of the number between the first '-' at or after `start` and the ']'; 0 without a '-'.
unsigned getQoSDataNumSize(std::string_view text, size_t start);
/// Always 0.
unsigned getQoSDataNumBufUsed();
/// Does nothing.
void getQoSDataNum();

/// Returns 0, or kInvalidArgument with the outputs unchanged.
int ParseQoSCommandLineInput(std::string_view text, int& low, int& high, uint8_t& level);
/// Takes comments too, and checks no range. Returns 0 or kInvalidArgument.
int ParseQoSFileInput(std::string_view text, int& low, int& high, int& level);
/// Logs the ranges of a list with commas; returns 0.
int GetQoSLunValue(std::string_view text);

// ---- Operations. They report their outcome and return 0 or a status of the front end; 0 without a target.

/// Shows the LUNs that the requests name, or all without any.
int DisplayTargetLunQoSConfig(SDMDevice* device, const support::Wwn* target);
/// Gives the driver the requested levels; the other LUNs keep theirs.
int SetTargetLunQoSConfig(SDMDevice* device, const support::Wwn* target);
/// Stores the levels of all targets in flash.
int SaveTargetLunQoSConfig(const SDMDevice* device);

}  // namespace mgapi
