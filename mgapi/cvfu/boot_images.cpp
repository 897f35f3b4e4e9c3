#include "mgapi/cvfu/boot_images.hpp"

#include "formats/boot_images.hpp"
#include "mgapi/common/src/flash/fcode_efi_image.hpp"
#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/cvfu/utilities.hpp"

namespace mgapi {
namespace {

using formats::BiosChip;
using support::ByteView;
using support::MutableByteView;

// The engine's own stamping table and model field. The update procedures have theirs in
// mgapi/common/src/flash/bios_image.cpp, with an 18-character model and other iSCSI chips (HCP8032 among them): the
// two differ on purpose, as the adapters that each updater serves expect, and are not to be merged.
constexpr size_t kLongestModel = 17;
constexpr std::string_view kModelEnd{"    \0", 5};

constexpr BiosChip kLaterChips[] = {
    {"HCP8031", function_id::kTundraFcoe},
    {"HCP8032", function_id::kTundraIscsi},
    {"HCP2031", function_id::kTundraFc},
    {"HCP8041", function_id::kSteppeFcoeEarly, formats::kBiosType8041},
    {"HCP8042", function_id::kSteppeIscsi, formats::kBiosType8042},
    {"HCP8044", function_id::kSteppeFcoe, formats::kBiosType8044},
};

constexpr BiosChip kIscsiChips[] = {
    {"HCP8021", function_id::kK4KFcoe, formats::kBiosType8021},
    {"HCP8022", function_id::kK4KIscsi, formats::kBiosType8022},
    {"HCP8032", function_id::kTundraIscsi},
    {"HCP8042", function_id::kSteppeIscsi, formats::kBiosType8042},
};
/// It has no iSCSI function: its device id is stamped, yet it counts as unknown.
constexpr BiosChip kPewter[] = {{"HCP8001", function_id::kPewterFcoe}};

constexpr formats::BiosRule kLaterRules[] = {{"2031 8031 8032 8041 8042 8044"}};

constexpr uint16_t kChipsWithCommonImages[] = {0x2322, 0x2422, 0x2432, 0x6322, 0x5422, 0x5432, 0x2532, 0x8432, 0x8001};
constexpr uint16_t kEfiAndFCodeChips[] = {0x2322, 0x2422, 0x2432, 0x6322, 0x5422, 0x5432, 0x2532, 0x8432, 0x8001,
                                          0x8021, 0x8022, 0x8031, 0x8032, 0x2031, 0x8041, 0x8042, 0x8044};

bool Stamp(MutableByteView image, uint32_t subsysVendorId, std::string_view model, std::string_view chipName,
           const BiosChip* chip) {
    const std::string modelField = std::string(model.substr(0, kLongestModel)).append(kModelEnd);
    return formats::StampBiosImage(image, {modelField, chipName, static_cast<uint16_t>(subsysVendorId), chip});
}

CVFU_STATUS UnknownChip(const char* routine, std::string_view chipName, CVFU_STATUS status) {
    cvfuLogMessage(CVFU_LOG_ERROR, "%s: Unknown hardware type (%s)!", routine, std::string(chipName).c_str());
    return status;
}

CVFU_STATUS StatusOf(formats::ImageFit fit) {
    if (fit == formats::ImageFit::NoSignature) return CVFU_NO_ROM_SIGNATURE;
    return fit == formats::ImageFit::OtherChip ? CVFU_IMAGE_FOR_OTHER_CHIP : CVFU_OK;
}

}  // namespace

CVFU_STATUS cvfuUpdateImage(uint32_t /*subsysDeviceId*/, uint32_t subsysVendorId, MutableByteView data,
                            std::string_view model, std::string_view chipName, size_t offset) {
    const BiosChip* chip = formats::FindBiosChip(chipName, formats::EarlyBiosChips());
    if (!chip) chip = formats::FindBiosChip(chipName, kLaterChips);
    if (!Stamp(data.clamp(offset), subsysVendorId, model, chipName, chip)) return CVFU_INVALID_DATA;
    return chip ? CVFU_OK : UnknownChip(__func__, chipName, CVFU_INVALID_DATA);
}

CVFU_STATUS cvfuUpdateiSCSIImage(uint32_t /*subsysDeviceId*/, uint32_t subsysVendorId, MutableByteView data,
                                 std::string_view model, std::string_view chipName, size_t offset) {
    const BiosChip* known = formats::FindBiosChip(chipName, kIscsiChips);
    const BiosChip* chip = known ? known : formats::FindBiosChip(chipName, kPewter);
    if (!Stamp(data.clamp(offset), subsysVendorId, model, chipName, chip)) return CVFU_INVALID_DATA;
    return known ? CVFU_OK : UnknownChip("UpdateiSCSIImage", chipName, CVFU_INVALID_DATA);
}

CVFU_STATUS cvfuValidate(ByteView data, std::string_view chipDigits, size_t offset) {
    const ByteView image = data.clamp(offset);
    const std::string digits(chipDigits);
    const bool common = formats::IsCommonBiosImage(image);
    if (common)
        cvfuDebug("Validate: Common BIOS file detected (hw=%s hba_code=%X", digits.c_str(), formats::BiosTypeOf(image));

    const formats::BiosFit fit = formats::CheckBiosImage(image, chipDigits, kLaterRules);
    if (fit != formats::BiosFit::OtherChip) return fit == formats::BiosFit::Fits ? CVFU_OK : CVFU_BIOS_CHECKSUM_WRONG;
    const formats::BiosRule* rule = formats::FindBiosRule(chipDigits, kLaterRules);
    if (common && rule && rule->digits == formats::kK4KBiosRuleDigits) {
        cvfuDebug("Validate: ERROR_INVALID_SSID %s ADAPTER_TYPE_CODE_OFFSET 0X%X", digits.c_str(),
                  formats::BiosTypeOf(image));
    }
    return CVFU_BIOS_DOES_NOT_FIT;
}

bool cvfuIsCommonEFIImage(std::string_view chipDigits) {
    return formats::IsChipAmong(chipDigits, kChipsWithCommonImages);
}

bool cvfuIsCommonFCodeImage(std::string_view chipDigits) { return cvfuIsCommonEFIImage(chipDigits); }

CVFU_STATUS cvfuUpdateImageEFI(MutableByteView data, std::string_view chipName, size_t offset) {
    const auto deviceId = formats::DeviceIdAmong(chipName, kEfiAndFCodeChips);
    return deviceId && formats::SetImageDeviceId(data.clamp(offset), *deviceId) ? CVFU_OK : CVFU_FAILURE;
}

CVFU_STATUS cvfuUpdateImageFCode(MutableByteView data, std::string_view chipName, size_t offset) {
    return cvfuUpdateImageEFI(data, chipName, offset) == CVFU_OK ? CVFU_OK
                                                                 : UnknownChip(__func__, chipName, CVFU_FAILURE);
}

CVFU_STATUS cvfuValidateEFI(ByteView data, std::string_view chipDigits, size_t offset) {
    return StatusOf(formats::CheckEfiImage(data.clamp(offset), chipDigits));
}

CVFU_STATUS cvfuValidateFCode(ByteView data, std::string_view chipDigits, int busType, size_t offset) {
    return StatusOf(busType == kPciFCode ? formats::CheckPciFCodeImage(data.clamp(offset), chipDigits)
                                         : formats::CheckSbusFCodeImage(data, chipDigits));
}

}  // namespace mgapi
