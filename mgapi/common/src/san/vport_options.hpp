// What the next virtual-port operation is to act on, and the names of new virtual ports.
//
// A virtual port's node and port name are both its physical port's WWPN with another second byte, of at least 4.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;

// ---- The options

// Command types.
inline constexpr int kVportCommandList = 0;
inline constexpr int kVportCommandCreate = 1;
inline constexpr int kVportCommandDelete = 2;
inline constexpr int kVportCommandQoSInfo = 3;  ///< the selection of the QoS information display
inline constexpr int kVportCommandBind = 4;
inline constexpr int kVportCommandUnbind = 5;
inline constexpr int kVportCommandNameOnly = 6;  ///< takes a WWPN; no command sends it

// Generation types.
inline constexpr int kVportAllOrAuto = 0;
inline constexpr int kVportValueGiven = 1;
inline constexpr int kVportAutoWithCount = 2;

struct sUserVPortOptions {
    int32_t iGenType = 0;
    int32_t iCmdType = 0;
    int32_t iVSanNumber = 0;
    uint8_t acHexDigit = 0;  ///< the second byte that the user chose
    support::Wwn acNodeName;
    support::Wwn acPortName;
    int32_t iMaxVports = 0;  ///< how many to create
};

inline std::optional<sUserVPortOptions> g_UserVPortOption;

/// The options, made empty when there were none.
sUserVPortOptions& UserVportOptions();
void FreeUserVportOptions();

/// `value` is a WWN, or the one byte of a creation. Returns 0.
int AddUserVPortParameters(int commandType, int generationType, support::ByteView value);

/// Takes "all" or a WWN; for a creation "auto" or the byte. Returns 0, kVportInvalidArgument or kVportByteTooLow.
int ParseVportParameters(int commandType, std::string_view text);

/// The two-word forms: "auto" and a count or "max"; a WWN and a virtual fabric. Returns 0, -1 or as above.
int ParseVportParametersEx(int commandType, std::string_view first, std::string_view second);

// ---- The table of second bytes: 126 entries, -1 where empty

// Options of populateVPortWWNArray; any other draws at random.
inline constexpr int kVportNamesInSequence = 0;
inline constexpr int kVportNameFromUser = 2;

void initVPortWWNArray();
/// Empties the entry if it holds the value.
void resetVPortWWNArray(int index, int32_t value);
int GetNumberOfVPortWWN();
std::span<const int32_t> GetVPortWWNArray();
/// Whether the value is not among the first `count` entries, or is first met at `index`.
bool isUniqueValInArray(int index, int32_t value, int count);
/// Returns 0, or -1 unless the index is below `count` and inside the table.
int updateVPortWWNArray(int index, int32_t value, int count);

/// Whether no adapter entry has the name.
bool isUniqueVirtualPortWWPN(const support::Wwn& wwpn);

/// Fills the table with unused bytes. Returns 0, or -1 when none or more than can be had are wanted.
int populateVPortWWNArray(const support::Wwn& physicalWwpn, int wanted, int maximum, int option);

/// One name, with the options' byte or a random one; the options receive it. Returns 0, kAdapterNotFound, or
/// kVportDuplicateWwpn with the refused name in `wwn`.
int GenerateVPortWWN(const SDMDevice* device, support::Wwn& wwn);

}  // namespace mgapi
