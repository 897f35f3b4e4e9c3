#include "formats/boot_images.hpp"

#include <algorithm>
#include <array>

#include "formats/pci_rom.hpp"
#include "support/text.hpp"

namespace formats {
namespace {

using support::ByteView;
using support::EqualsIgnoringCase;
using support::le16;
using support::MutableByteView;
using support::TextBytes;

constexpr std::string_view kChipNamePrefix = "HCP";
constexpr std::string_view kOemChipName = "HCP2322S";
constexpr uint16_t kOemDeviceId = 0x2322;
constexpr size_t kChipDigitCount = 4;
/// The digit that tells a chip's generation.
constexpr size_t kGenerationDigit = 1;
/// EFI drivers of this generation run on every chip.
constexpr char kUniversalEfiGeneration = '5';

// Fields of a BIOS image.
constexpr size_t kChipDigitsOffset = 0x09;
constexpr size_t kTypeCodeOffset = 0x14;
constexpr size_t kSubsystemVendorOffset = 0x20;
constexpr size_t kDeviceIdOffset = 0x2A;
constexpr size_t kCommonMarkerOffset = 0x40;
constexpr size_t kModelOffset = 0x44;
constexpr size_t kModelSize = 19;

constexpr uint8_t kSbusSignature = 0xF1;
constexpr size_t kSbusDigitsOffset = 0x18038;

constexpr BiosChip kEarlyChips[] = {
    {"HCP2300", 0x2300, kBiosType2300}, {"HCP2312", 0x2312, kBiosType2312},
    {"HCP2322", 0x2322, kBiosType2322}, {kOemChipName, kOemDeviceId, kBiosType2322Oem},
    {"HCP2422", 0x2422, kBiosType2422}, {"HCP2432", 0x2432, kBiosType2432},
    {"HCP6312", 0x6312, kBiosType6312}, {"HCP6322", 0x6322, kBiosType6322},
    {"HCP5422", 0x5422, kBiosType5422}, {"HCP5432", 0x5432, kBiosType5432},
    {"HCP2532", 0x2532, kBiosType2532}, {"HCP8432", 0x8432, kBiosType8432},
    {"HCP8001", 0x8001, kBiosType8001}, {"HCP8021", 0x8021, kBiosType8021},
};

/// From 0x8432 on, each chip refuses the types that stand before its own.
constexpr std::array kSuccession{kBiosType2322, kBiosType6312, kBiosType6322,   kBiosType2322Oem, kBiosType2422,
                                 kBiosType2432, kBiosType5432, kBiosType5422,   kBiosType8432,    kBiosType2532,
                                 kBiosType8001, kBiosType8021, kBiosTypeTundra, kBiosType8041};

constexpr std::span<const BiosType> Before(BiosType type) {
    return {kSuccession.begin(), std::ranges::find(kSuccession, type)};
}

constexpr std::array kTypesOfOem2322{kBiosType2322Oem};
constexpr std::array kTypesOf2322{kBiosType2322, kBiosType6312};
constexpr std::array kTypesOf63{kBiosType6312, kBiosType6322};
constexpr std::array kRefusedBy24{kBiosType2322, kBiosType6312, kBiosType6322, kBiosType2322Oem, kBiosType8432};

constexpr BiosRule kEarlyRules[] = {
    {.digits = "2322S 2322s", .types = kTypesOfOem2322, .onlyThese = true, .wholeDigits = true},
    {.digits = "2322", .types = kTypesOf2322, .onlyThese = true, .wholeDigits = true},
    {.digits = "23", .types = kTypesOf63},
    {.digits = "24 54", .types = kRefusedBy24},
    {.digits = "63", .types = kTypesOf63, .onlyThese = true},
    {.digits = "25", .types = Before(kBiosType2532)},
    {.digits = "84", .types = Before(kBiosType8432)},
    {.digits = "8001", .types = Before(kBiosType8001)},
    {.digits = kK4KBiosRuleDigits, .types = Before(kBiosType8021)},
};

const BiosRule* FindRuleIn(std::span<const BiosRule> rules, std::string_view chipDigits) {
    for (const BiosRule& rule : rules) {
        for (const std::string_view digits : support::Tokens(rule.digits)) {
            if (rule.wholeDigits ? chipDigits == digits : chipDigits.find(digits) != std::string_view::npos)
                return &rule;
        }
    }
    return nullptr;
}

std::optional<size_t> DeviceIdOffset(ByteView image) {
    const auto dataOffset = image.read<le16>(offsetof(Pci_Header_t, dataoffset));
    if (!dataOffset) return std::nullopt;
    return *dataOffset + offsetof(Pci_Data_t, did);
}

// Chip digits are hexadecimal, so their letters compare without regard to case: an image for 0x2A61 fits chip 2A61,
// whichever way the caller spelt it.
bool Spells(std::string_view chipDigits, uint16_t deviceId) {
    return EqualsIgnoringCase(chipDigits.substr(0, kChipDigitCount), ChipDigitsOf(deviceId));
}

/// The generation digit compares without regard to case, as `Spells` does.
bool SameGeneration(std::string_view chipDigits, uint16_t deviceId) {
    return chipDigits.size() > kGenerationDigit &&
           support::ToUpper(chipDigits)[kGenerationDigit] == ChipDigitsOf(deviceId)[kGenerationDigit];
}

/// Applies `fits` to the device id of an image that has one.
template <typename Test>
ImageFit CheckDeviceId(ByteView image, Test fits) {
    if (!image.matches(0, kRomSignature)) return ImageFit::NoSignature;
    const auto deviceId = ImageDeviceId(image);
    return deviceId && fits(*deviceId) ? ImageFit::Fits : ImageFit::OtherChip;
}

}  // namespace

std::string ChipDigitsOf(uint16_t deviceId) { return support::Format("%04X", deviceId); }

std::string ChipNameOf(uint16_t deviceId) { return support::Format("HCP%04X", deviceId); }

std::string_view ChipDigitsIn(std::string_view chipName) {
    return chipName.find(kChipNamePrefix) == std::string_view::npos ? chipName
                                                                    : chipName.substr(kChipNamePrefix.size());
}

bool IsChipAmong(std::string_view chipDigits, std::span<const uint16_t> deviceIds) {
    return std::ranges::any_of(deviceIds, [&](uint16_t id) { return Spells(chipDigits, id); });
}

std::optional<uint16_t> DeviceIdAmong(std::string_view chipName, std::span<const uint16_t> deviceIds) {
    for (const uint16_t id : deviceIds) {
        if (EqualsIgnoringCase(chipName, ChipNameOf(id))) return id;
        if (id == kOemDeviceId && EqualsIgnoringCase(chipName, kOemChipName)) return id;
    }
    return std::nullopt;
}

std::span<const BiosChip> EarlyBiosChips() { return kEarlyChips; }

const BiosChip* FindBiosChip(std::string_view chipName, std::span<const BiosChip> chips) {
    const auto chip =
        std::ranges::find_if(chips, [&](const auto& each) { return EqualsIgnoringCase(each.name, chipName); });
    return chip == chips.end() ? nullptr : &*chip;
}

bool StampBiosImage(MutableByteView image, const BiosStamp& stamp) {
    if (!image.contains(kModelOffset, std::max(kModelSize, stamp.modelField.size()))) return false;
    image.write(kModelOffset, std::array<uint8_t, kModelSize>{});
    image.writeBytes(kModelOffset, TextBytes(stamp.modelField));

    std::array<uint8_t, kChipDigitCount> digits{};
    support::CopyBytes(digits, TextBytes(ChipDigitsIn(stamp.chipName)));
    image.write(kChipDigitsOffset, digits);
    image.write(kSubsystemVendorOffset, le16{stamp.subsystemVendorId});
    if (stamp.chip) {
        if (stamp.chip->type) image.write(kTypeCodeOffset, *stamp.chip->type);
        image.write(kDeviceIdOffset, le16{stamp.chip->deviceId});
    }
    return true;
}

bool IsCommonBiosImage(ByteView image) { return image.matches(kCommonMarkerOffset, "MODL"); }

uint8_t BiosTypeOf(ByteView image) { return image.read<uint8_t>(kTypeCodeOffset).value_or(0); }

std::span<const BiosType> BiosTypesBefore(BiosType type) { return Before(type); }

const BiosRule* FindBiosRule(std::string_view chipDigits, std::span<const BiosRule> laterRules) {
    const BiosRule* rule = FindRuleIn(kEarlyRules, chipDigits);
    return rule ? rule : FindRuleIn(laterRules, chipDigits);
}

BiosFit CheckBiosImage(ByteView image, std::string_view chipDigits, std::span<const BiosRule> laterRules) {
    if (!IsCommonBiosImage(image)) {
        const bool same = chipDigits.size() >= kChipDigitCount &&
                          image.matches(kChipDigitsOffset, chipDigits.substr(0, kChipDigitCount));
        return same ? BiosFit::Fits : BiosFit::OtherChip;
    }
    const BiosRule* rule = FindBiosRule(chipDigits, laterRules);
    if (!rule) return BiosFit::OtherChip;

    const bool listed = std::find(rule->types.begin(), rule->types.end(), BiosTypeOf(image)) != rule->types.end();
    if (listed != rule->onlyThese) return BiosFit::OtherChip;
    return HasBiosChecksum(image, BiosChecksumRule::SkipSecondLastByte) ? BiosFit::Fits : BiosFit::BadChecksum;
}

std::optional<uint16_t> ImageDeviceId(ByteView image) {
    const auto offset = DeviceIdOffset(image);
    const auto id = offset ? image.read<le16>(*offset) : std::nullopt;
    if (!id) return std::nullopt;
    return id->value();
}

bool SetImageDeviceId(MutableByteView image, uint16_t deviceId) {
    const auto offset = DeviceIdOffset(image);
    return offset && image.write(*offset, le16{deviceId});
}

ImageFit CheckEfiImage(ByteView image, std::string_view chipDigits) {
    return CheckDeviceId(image, [&](uint16_t id) {
        return ChipDigitsOf(id)[kGenerationDigit] == kUniversalEfiGeneration || SameGeneration(chipDigits, id);
    });
}

ImageFit CheckPciFCodeImage(ByteView image, std::string_view chipDigits, std::optional<uint16_t> twinId) {
    constexpr std::array<uint16_t, 3> kChipsWithOwnFCode{0x2300, 0x2310, 0x2312};
    return CheckDeviceId(image, [&](uint16_t id) {
        // These three have FCode of their own only under their exact digits: "2312S" is of the 23 generation.
        const bool own = chipDigits.size() == kChipDigitCount && IsChipAmong(chipDigits, kChipsWithOwnFCode);
        if (chipDigits.starts_with("22") || own) return Spells(chipDigits, id);
        return id == twinId || SameGeneration(chipDigits, id);
    });
}

// The chip digits at kSbusDigitsOffset are read only where the buffer holds them: a shorter image is for another chip.
ImageFit CheckSbusFCodeImage(ByteView image, std::string_view chipDigits) {
    if (chipDigits.size() <= kGenerationDigit) return ImageFit::OtherChip;
    const bool same = chipDigits.starts_with("23")
                          ? image.matches(kSbusDigitsOffset, "23")
                          : image.matches(kSbusDigitsOffset + kGenerationDigit, chipDigits.substr(kGenerationDigit, 1));
    if (!same) return ImageFit::OtherChip;
    return image[0] == kSbusSignature ? ImageFit::Fits : ImageFit::NoSignature;
}

}  // namespace formats
