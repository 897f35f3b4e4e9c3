#include "mgapi/common/src/flash/firmware_image.hpp"

#include "formats/boot_images.hpp"
#include "formats/risc_firmware.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::ByteView;

constexpr std::string_view kFirmwareWord = "Firmware";
constexpr size_t kFirmwareWordAfterMarker = 8;
/// The chip marker is "HCP", the two digits of the chip's generation (the name's fourth and fifth characters) and "xx".
constexpr std::string_view kMarkerStart = "HCP";
constexpr size_t kGenerationDigitsAt = 3;
constexpr size_t kGenerationDigits = 2;
constexpr std::string_view kMarkerEnd = "xx";
constexpr uint16_t kChipsWithFirmwareFiles[] = {0x2422, 0x2432, 0x2532, 0x8001};

constexpr size_t kCobaltVersionOffset = 8;
constexpr size_t kCobaltMarkerOffset = 82;
constexpr size_t kCobaltMarkerLength = 5;
constexpr size_t kCobaltLastWordPosition = 127;

std::string CobaltMarker() {
    std::string marker;
    TCLIPrefGetProperty(OpenConfigFile().get(), "node.cobalt.firmware.marker", marker);
    const std::string_view letters = support::Trimmed(marker);
    return letters.size() == kCobaltMarkerLength ? std::string(letters) : "COBLT";
}

}  // namespace

int validateFirmware(ByteView firmware, std::string_view chipName, uint32_t region) {
    if (!formats::DeviceIdAmong(chipName, kChipsWithFirmwareFiles) || region != kRegionFirmware)
        return kWrongFirmwareImage;
    const int status = isCorrectFirmwareImage(firmware, chipName);
    return status == kFirmwareImageValid ? computeFirmwareChecksum(firmware) : status;
}

int isCorrectFirmwareImage(ByteView firmware, std::string_view chipName) {
    if (chipName.size() < kGenerationDigitsAt + kGenerationDigits) return kWrongFirmwareImage;
    const std::string marker =
        std::string(kMarkerStart).append(chipName.substr(kGenerationDigitsAt, kGenerationDigits)).append(kMarkerEnd);
    const std::string_view text = firmware.chars();
    for (size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1)) {
        if (firmware.matches(at + kFirmwareWordAfterMarker, kFirmwareWord)) return kFirmwareImageValid;
    }
    return kWrongFirmwareImage;
}

int computeFirmwareChecksum(ByteView firmware) {
    constexpr size_t kWord = sizeof(uint32_t);
    const size_t firstWords = formats::FirmwareWord(firmware, formats::kSegmentLengthWord);
    if (!firmware.contains((firstWords + formats::kSegmentLengthWord) * kWord, kWord)) return kFirmwareImageTooShort;
    const size_t secondWords = formats::FirmwareWord(firmware, firstWords + formats::kSegmentLengthWord);
    if (firstWords == 0 || secondWords == 0) return kFirmwareChecksumWrong;

    // A second segment that runs past the file, also by lengths that overflow 32 bits, is too short rather than
    // accepted unsummed.
    const auto second = firmware.slice(firstWords * kWord, secondWords * kWord);
    if (!second) return kFirmwareImageTooShort;
    const bool intact =
        formats::SegmentSumsToZero(firmware.clamp(0, firstWords * kWord)) && formats::SegmentSumsToZero(*second);
    return intact ? kFirmwareImageValid : kFirmwareChecksumWrong;
}

int validateCobaltFirmware(ByteView firmware, std::string_view chipName, uint32_t region) {
    if (!support::EqualsIgnoringCase(chipName, "HCP8432") || region != kRegionFirmware) return kWrongFirmwareImage;
    return isCobaltFirmwareImage(firmware);
}

int isCobaltFirmwareImage(ByteView firmware) {
    const bool named = firmware.chars().find(kFirmwareWord, 1) <= kCobaltLastWordPosition;
    return named && firmware.matches(kCobaltMarkerOffset, CobaltMarker()) ? kSuccess : kWrongFirmwareImage;
}

std::string GetCobaltFirmwareVersionFromImage(ByteView firmware) {
    struct Stored {
        uint8_t subminor, minor, major;
    };
    const Stored version = firmware.read<Stored>(kCobaltVersionOffset).value_or(Stored{});
    return support::Format("%x.%x.%x", version.major, version.minor, version.subminor);
}

int isCorrectFirmwareMBImage(ByteView record) {
    if (record.empty()) return kWrongFirmwareImage;
    return record.matches(0, "VMBV") ? 1 : 0;
}

formats::Version MultiBootVersionOf(ByteView record) {
    MBIVersion_t fields{};
    if (isCorrectFirmwareMBImage(record) == 1) support::CopyBytes(support::MutableBytesOf(fields), record);
    return {fields.versionMajor, fields.versionMinor, fields.versionSubMinor};
}

int getMBImageVersionInFirmware(ByteView record, MultibootVersions& versions) {
    if (!record.empty()) multiboot::kExistingImage.store(versions, MultiBootVersionOf(record));
    return kSuccess;
}

}  // namespace mgapi
