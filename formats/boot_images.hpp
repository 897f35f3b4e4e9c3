// The fields by which BIOS, EFI and FCode images name their chip: how they are stamped and compared.
// A chip name is "HCP" and the chip digits, which are the PCI device id in hexadecimal and perhaps an OEM letter.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace formats {

std::string ChipDigitsOf(uint16_t deviceId);
std::string ChipNameOf(uint16_t deviceId);
/// The digits of a chip name; a text without "HCP" is taken as digits already.
std::string_view ChipDigitsIn(std::string_view chipName);

/// Whether the first four chip digits spell one of the device ids.
bool IsChipAmong(std::string_view chipDigits, std::span<const uint16_t> deviceIds);
/// The device id of a chip name that names one of these chips; the OEM form of 0x2322 counts as that chip.
std::optional<uint16_t> DeviceIdAmong(std::string_view chipName, std::span<const uint16_t> deviceIds);

/// The adapter type codes of BIOS images.
enum BiosType : uint8_t {
    kBiosType2300 = 0x15,
    kBiosType2312 = 0x1A,
    kBiosType2322 = 0x1D,
    kBiosType6312 = 0x1F,
    kBiosType6322 = 0x20,
    kBiosType2322Oem = 0x21,
    kBiosType2422 = 0x22,
    kBiosType2432 = 0x25,
    kBiosType5432 = 0x28,
    kBiosType5422 = 0x29,
    kBiosType2532 = 0x2F,
    kBiosType8432 = 0x31,
    kBiosType8001 = 0x32,
    kBiosType8021 = 0x33,
    kBiosType8022 = 0x35,
    kBiosTypeTundra = 0x40,  ///< and every later Fibre Channel chip
    kBiosType8041 = 0x41,
    kBiosType8042 = 0x42,
    kBiosType8044 = 0x44,
};

/// What stamping writes for one chip name.
struct BiosChip {
    std::string_view name;
    uint16_t deviceId;
    std::optional<BiosType> type;  ///< empty: the image keeps its own
};

/// The chips up to K4K, about which every updater agrees.
std::span<const BiosChip> EarlyBiosChips();
const BiosChip* FindBiosChip(std::string_view chipName, std::span<const BiosChip> chips);

struct BiosStamp {
    std::string_view modelField;  ///< the model text with whatever is to follow it
    std::string_view chipName;
    uint16_t subsystemVendorId;
    const BiosChip* chip;  ///< null leaves the type code and the device id as they are
};

/// Stamps all but the checksum. False, with nothing written, when the image is too short for the fields.
bool StampBiosImage(support::MutableByteView image, const BiosStamp& stamp);

/// Whether the image serves several chips, and so names its chip by type code instead of by digits.
bool IsCommonBiosImage(support::ByteView image);
uint8_t BiosTypeOf(support::ByteView image);

/// The type codes that the chips with certain digits take.
struct BiosRule {
    std::string_view digits;  ///< alternatives separated by blanks, each looked for anywhere in the chip digits
    std::span<const BiosType> types = {};
    bool onlyThese = false;  ///< else all but these
    bool wholeDigits = false;
};

/// The types that a chip of the given type no longer runs.
std::span<const BiosType> BiosTypesBefore(BiosType type);

enum class BiosFit { Fits, OtherChip, BadChecksum };

/// The digits of the rule for K4K chips, which the engine names when it refuses an image by it.
inline constexpr std::string_view kK4KBiosRuleDigits = "8021 8022";

/// The rule by which a common image is tested for these chip digits: the first of the chips up to K4K whose digits
/// it contains, else the first of `laterRules`; null for none.
const BiosRule* FindBiosRule(std::string_view chipDigits, std::span<const BiosRule> laterRules);

/// Tests a standard image by its chip digits alone, and a common one by its type code and its checksum. The rules
/// for the chips up to K4K are tried first, then `laterRules`.
BiosFit CheckBiosImage(support::ByteView image, std::string_view chipDigits, std::span<const BiosRule> laterRules);

/// The device id in the image's PCI data structure.
std::optional<uint16_t> ImageDeviceId(support::ByteView image);
bool SetImageDeviceId(support::MutableByteView image, uint16_t deviceId);

enum class ImageFit { Fits, OtherChip, NoSignature };

ImageFit CheckEfiImage(support::ByteView image, std::string_view chipDigits);
/// `twinId` is a second device id that an FCode image for this chip may carry.
ImageFit CheckPciFCodeImage(support::ByteView image, std::string_view chipDigits, std::optional<uint16_t> twinId = {});
ImageFit CheckSbusFCodeImage(support::ByteView image, std::string_view chipDigits);

}  // namespace formats
