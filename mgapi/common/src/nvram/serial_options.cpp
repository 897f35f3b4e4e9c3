#include "mgapi/common/src/nvram/serial_options.hpp"

#include <algorithm>

#include "mgapi/common/src/device/vpd.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {

std::array<NOVRAMProgOption, 3> NOVRAMProgOptionTable{{
    {"SerialNo", "SN", 12345},
    {"MultiPort", "MP", 0},
    {"DateCode", "DC", 0},
}};

namespace {

constexpr size_t kMultiPortRow = 1;
constexpr size_t kDateCodeRow = 2;

// A serial text: three characters, the date code, then a letter and five digits.
constexpr size_t kSerialTextLength = 13;
constexpr size_t kDateCodePosition = 3;
constexpr size_t kLetterPosition = 7;
constexpr size_t kCodeLength = kSerialTextLength - kLetterPosition;
constexpr char kLastLetter = 'u';
constexpr uint32_t kLetterWeight = 100000;
constexpr uint32_t kSerialNumberLimit = 1U << 21;

constexpr uint8_t kHighBitsMask = 0x1F;
constexpr uint8_t kMultiPortFlag = 0x20;
constexpr uint8_t kDateCodeFlag = 0x80;
constexpr uint32_t kFirstFlaggedDate = 525;
constexpr uint32_t kLastFlaggedDate = 9699;
/// How far the port name's second byte, which numbers the ports, lies before the serial number.
constexpr size_t kPortByteDistance = 4;

CVFC_CONSTINIT_TEXT std::string serialNumber;

std::optional<uint32_t> LetterValue(std::string_view code) {
    const char letter = support::ToLower(code).front();
    if (letter < 'a' || letter > kLastLetter) return std::nullopt;
    return letter - 'a';
}

/// Returns 0 or a serial_fault.
int DecodeSerial(std::string_view code, uint32_t& number) {
    if (code.size() != kCodeLength) return serial_fault::kTooShort;
    const auto letter = LetterValue(code);
    if (!letter) return serial_fault::kBadLetter;
    const auto digits = support::ParseUnsigned(code.substr(1));
    if (!digits) return serial_fault::kBadDigit;
    number = *letter * kLetterWeight + static_cast<uint32_t>(*digits);
    return number < kSerialNumberLimit ? kSuccess : serial_fault::kTooLarge;
}

}  // namespace

uint32_t ProgrammingDateCode() { return NOVRAMProgOptionTable[kDateCodeRow].ParamValue; }

int addOptionForProgrammingNOVRAM(std::string_view name, uint32_t value) {
    for (NOVRAMProgOption& option : NOVRAMProgOptionTable) {
        if (support::EqualsIgnoringCase(name, option.ParamName) ||
            support::EqualsIgnoringCase(name, option.ParamAlias)) {
            option.ParamValue = value;
            return kSuccess;
        }
    }
    return kInvalidSetting;
}

int validateSerialNumber(char* serialBuffer) {
    if (serialBuffer == nullptr) return serial_fault::kNoText;
    const std::string text = serialBuffer;
    if (text.size() > kSerialTextLength) return serial_fault::kTooLong;
    if (text.size() < kSerialTextLength) return serial_fault::kTooShort;

    serialNumber = text.substr(kLetterPosition);
    if (const auto letter = LetterValue(serialNumber)) serialBuffer[kLetterPosition] = static_cast<char>(*letter);
    uint32_t number = 0;
    if (const int fault = DecodeSerial(serialNumber, number)) return fault;
    addOptionForProgrammingNOVRAM("SN", number);
    return addOptionForProgrammingNOVRAM("DC", static_cast<uint32_t>(LeadingInteger(text.substr(kDateCodePosition))));
}

const std::string& ValidatedSerialNumber() { return serialNumber; }

int SerialNumberToProgram(const SDMDevice& port, std::string_view serialNo, uint32_t& number) {
    std::string code(serialNo.substr(serialNo.size() - std::min(serialNo.size(), kCodeLength)));
    if (serialNo.empty()) {
        std::string value;
        if (const int status = retrieveSpecificVpdField(&port, "SN", value)) return status;
        code = value.substr(std::min(value.size(), kLetterPosition), kCodeLength);
    }
    return DecodeSerial(code, number) == kSuccess ? kSuccess : kSerialNumberInvalid;
}

bool StoreSerialNumber(support::MutableByteView image, size_t index, uint32_t number, uint32_t dateCode) {
    const bool multiPort = NOVRAMProgOptionTable[kMultiPortRow].ParamValue != 0;
    // Storing where the image has no room for the number, or for the port byte before it, would write outside it.
    if (!image.contains(index, kSerialNumberBytes) || (multiPort && index < kPortByteDistance)) return false;

    image[index] = (number >> 16) & kHighBitsMask;
    if (dateCode >= kFirstFlaggedDate && dateCode <= kLastFlaggedDate) image[index] |= kDateCodeFlag;
    if (multiPort) {
        image[index] |= kMultiPortFlag;
        image[index - kPortByteDistance] = 1;
    }
    return image.write(index + 1, support::le16(static_cast<uint16_t>(number)));
}

}  // namespace mgapi
