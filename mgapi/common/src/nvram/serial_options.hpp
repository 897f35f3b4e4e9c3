// The serial number that manufacturing programs into a port name, and the options that go with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

struct NOVRAMProgOption {
    std::string_view ParamName;
    std::string_view ParamAlias;
    uint32_t ParamValue;
};

/// The serial number, the multi-port flag and the date code.
extern std::array<NOVRAMProgOption, 3> NOVRAMProgOptionTable;
uint32_t ProgrammingDateCode();

/// Sets the option with this name or alias, in any case. Returns 0 or kInvalidSetting.
int addOptionForProgrammingNOVRAM(std::string_view name, uint32_t value);

/// Why validateSerialNumber refuses a text.
namespace serial_fault {
inline constexpr int kNoText = -1;
inline constexpr int kTooShort = 1;
inline constexpr int kTooLong = 2;
inline constexpr int kBadLetter = 3;
inline constexpr int kBadDigit = 4;
inline constexpr int kTooLarge = 5;
}  // namespace serial_fault

/// Takes the serial number and the date code from a text such as "AFC0948B12345", whose letter is replaced by its
/// value. Returns 0 or a serial_fault.
int validateSerialNumber(char* serialBuffer);

/// The letter and five digits of the text of the right length that was validated last.
const std::string& ValidatedSerialNumber();

/// The number that the last six characters of `serialNo` stand for or, when it is empty, those of the VPD's serial
/// number. Returns 0, kSerialNumberInvalid or the status of the VPD read.
int SerialNumberToProgram(const SDMDevice& port, std::string_view serialNo, uint32_t& number);

inline constexpr size_t kSerialNumberBytes = 3;

/// Stores the number and its flags in the last bytes of a port name, which begin at `index`. False, with nothing
/// changed, when they do not lie inside the image.
bool StoreSerialNumber(support::MutableByteView image, size_t index, uint32_t number, uint32_t dateCode);

}  // namespace mgapi
