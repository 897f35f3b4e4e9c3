#include "mgapi/common/src/flash/fcode_efi_image.hpp"

#include "formats/boot_images.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::MutableByteView;

constexpr uint16_t kChipsWithCommonEfi[] = {0x2322, 0x2422, 0x2432, 0x6322, 0x5422, 0x5432, 0x2532, 0x8432,
                                            0x8001, 0x8021, 0x8031, 0x2071, 0x2171, 0x2271, 0x2371, 0x2871,
                                            0x2971, 0x2261, 0x2A61, 0x2081, 0x2281, 0x2089, 0x2289};
constexpr uint16_t kChipsWithCommonFCode[] = {0x2322, 0x2422, 0x2432, 0x6322, 0x5422, 0x5432, 0x2532, 0x8432,
                                              0x8001, 0x8021, 0x8031, 0x8041, 0x8044, 0x2071, 0x2171, 0x2271,
                                              0x2371, 0x2261, 0x2081, 0x2181, 0x2281, 0x2089, 0x2189, 0x2289};

constexpr uint16_t kEfiChips[] = {0x2422, 0x2432, 0x2322, 0x6322, 0x5422, 0x5432, 0x2532, 0x8432, 0x8001,
                                  0x8020, 0x8021, 0x8022, 0x8030, 0x8031, 0x8032, 0x2031, 0x8040, 0x8041,
                                  0x8042, 0x8044, 0x2071, 0x2171, 0x2271, 0x2371, 0x2871, 0x2971, 0x2261,
                                  0x2A61, 0x2081, 0x2181, 0x2281, 0x2381, 0x2089, 0x2189, 0x2289, 0x2389};
constexpr uint16_t kFCodeChips[] = {0x2422, 0x2432, 0x2322, 0x6322, 0x5422, 0x5432, 0x2532, 0x8432, 0x8001, 0x8021,
                                    0x8022, 0x8031, 0x8032, 0x8041, 0x8042, 0x8044, 0x2071, 0x2171, 0x2271, 0x2371,
                                    0x2031, 0x2261, 0x2081, 0x2181, 0x2281, 0x2381, 0x2089, 0x2189, 0x2289, 0x2389};

// An FCode image for these chips may carry a twin of the chip's device id.
constexpr uint16_t kTwinDistance = 0x0400;
constexpr uint16_t kChipsWithTwin[] = {0x2031, 0x2071, 0x2261, 0x2081, 0x2181, 0x2281,
                                       0x2381, 0x2089, 0x2189, 0x2289, 0x2389};
/// Stamping for these chips leaves the twin in place.
constexpr uint16_t kChipsKeepingTwin[] = {0x2031, 0x2071, 0x2261};

std::optional<uint16_t> TwinIdOf(std::string_view chipDigits) {
    for (const uint16_t id : kChipsWithTwin) {
        if (chipDigits.starts_with(formats::ChipDigitsOf(id))) return id + kTwinDistance;
    }
    return std::nullopt;
}

int StatusOf(formats::ImageFit fit) {
    if (fit == formats::ImageFit::NoSignature) return kRomDataSignatureInvalid;
    return fit == formats::ImageFit::OtherChip ? kSubsystemIdMismatch : kSuccess;
}

int Stamp(const char* routine, MutableByteView image, std::string_view chipName, std::span<const uint16_t> chips) {
    TcliDebug("%s: hardware type %.8s", routine, std::string(formats::ChipDigitsIn(chipName)).c_str());
    const auto deviceId = formats::DeviceIdAmong(chipName, chips);
    return deviceId && formats::SetImageDeviceId(image, *deviceId) ? kSuccess : kUnknownAdapter;
}

}  // namespace

bool isCommonEFIImage(std::string_view chipDigits) { return formats::IsChipAmong(chipDigits, kChipsWithCommonEfi); }

bool isCommonFCodeImage(std::string_view chipDigits) { return formats::IsChipAmong(chipDigits, kChipsWithCommonFCode); }

int ValidateEFI(ByteView data, std::string_view chipDigits, size_t offset) {
    return StatusOf(formats::CheckEfiImage(data.clamp(offset), chipDigits));
}

int validateFCode(ByteView data, std::string_view chipDigits, int busType, size_t offset) {
    if (busType != kPciFCode) return StatusOf(formats::CheckSbusFCodeImage(data, chipDigits));
    return StatusOf(formats::CheckPciFCodeImage(data.clamp(offset), chipDigits, TwinIdOf(chipDigits)));
}

int UpdateImageEFI(MutableByteView data, std::string_view chipName, size_t offset) {
    return Stamp(__func__, data.clamp(offset), chipName, kEfiChips);
}

int updateImageFCode(MutableByteView data, std::string_view chipName, size_t offset) {
    const MutableByteView image = data.clamp(offset);
    const auto chip = formats::DeviceIdAmong(chipName, kChipsKeepingTwin);
    if (chip && formats::ImageDeviceId(image) == *chip + kTwinDistance) return kSuccess;
    return Stamp(__func__, image, chipName, kFCodeChips);
}

}  // namespace mgapi
