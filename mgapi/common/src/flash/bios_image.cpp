#include "mgapi/common/src/flash/bios_image.hpp"

#include <array>

#include "formats/boot_images.hpp"
#include "formats/pci_rom.hpp"
#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using formats::BiosChip;
using support::ByteView;
using support::MutableByteView;

constexpr auto kChecksumRule = formats::BiosChecksumRule::SkipSecondLastByte;
// The update procedures' stamping table and model field. The flash-update engine has its own in
// mgapi/cvfu/boot_images.cpp, with a 17-character model and other iSCSI chips: the two differ on purpose, as the
// adapters that each updater serves expect, and are not to be merged.
constexpr size_t kLongestModel = 18;

constexpr BiosChip kSteppeChips[] = {
    {"HCP8041", function_id::kSteppeFcoeEarly, formats::kBiosType8041},
    {"HCP8044", function_id::kSteppeFcoe, formats::kBiosType8044},
};

constexpr uint16_t kChipsOfTundraType[] = {0x8031, 0x2031, 0x2071, 0x2171, 0x2271, 0x2371, 0x2871, 0x2971, 0x2261,
                                           0x2A61, 0x2081, 0x2181, 0x2281, 0x2381, 0x2089, 0x2189, 0x2289, 0x2389};

constexpr BiosChip kIscsiChips[] = {
    {"HCP8001", function_id::kPewterFcoe},
    {"HCP8021", function_id::kK4KFcoe, formats::kBiosType8021},
    {"HCP8022", function_id::kK4KIscsi, formats::kBiosType8022},
    {"HCP8032", function_id::kTundraIscsi, formats::kBiosTypeTundra},
    {"HCP8042", function_id::kSteppeIscsi, formats::kBiosType8042},
};

std::optional<BiosChip> FindChip(std::string_view chipName) {
    if (const auto id = formats::DeviceIdAmong(chipName, kChipsOfTundraType)) {
        return BiosChip{chipName, *id, formats::kBiosTypeTundra};
    }
    const BiosChip* chip = formats::FindBiosChip(chipName, formats::EarlyBiosChips());
    if (!chip) chip = formats::FindBiosChip(chipName, kSteppeChips);
    return chip ? std::optional(*chip) : std::nullopt;
}

int Stamp(MutableByteView image, uint32_t subsysVendorId, std::string_view model, std::string_view chipName,
          const BiosChip* chip) {
    const std::string modelField = std::string(model.substr(0, kLongestModel)) + ' ';
    const bool stamped =
        formats::StampBiosImage(image, {modelField, chipName, static_cast<uint16_t>(subsysVendorId), chip});
    TcliDebug("UpdateImage: %s ADAPTER_TYPE_CODE_OFFSET 0x%X", std::string(chipName).c_str(),
              formats::BiosTypeOf(image));
    return stamped && chip && chip->type ? kSuccess : kUnknownAdapter;
}

}  // namespace

bool ComputeChecksum(bool update, MutableByteView data, size_t offset) {
    const MutableByteView image = data.clamp(offset);
    return update ? formats::SealBiosImage(image, kChecksumRule) : formats::HasBiosChecksum(image, kChecksumRule);
}

bool isCommonBIOSImage(ByteView data, size_t offset) { return formats::IsCommonBiosImage(data.clamp(offset)); }

bool isBIOSImage(ByteView data, size_t offset) {
    return data.size() == kStandardOptionRomSize && formats::HasBiosChecksum(data.clamp(offset), kChecksumRule);
}

int Validate(ByteView data, std::string_view chipDigits, size_t offset) {
    const formats::BiosRule laterRules[] = {
        {"2031 8031 8032"},
        {"8041 8044 8042", formats::BiosTypesBefore(formats::kBiosType8041)},
        {"2071 2171 2271 2371 2871 2971 2261 2A61 2081 2181 2281 2381 2089 2189 2289 2389",
         formats::BiosTypesBefore(formats::kBiosTypeTundra)},
    };
    const formats::BiosFit fit = formats::CheckBiosImage(data.clamp(offset), chipDigits, laterRules);
    if (fit == formats::BiosFit::OtherChip) return kImageDoesNotFit;
    return fit == formats::BiosFit::BadChecksum ? kImageChecksumWrong : kSuccess;
}

int UpdateImage(uint32_t /*subsysDeviceId*/, uint32_t subsysVendorId, MutableByteView data, std::string_view model,
                std::string_view chipName, size_t offset) {
    const std::optional<BiosChip> chip = FindChip(chipName);
    return Stamp(data.clamp(offset), subsysVendorId, model, chipName, chip ? &*chip : nullptr);
}

int UpdateiSCSIImage(uint32_t /*subsysDeviceId*/, uint32_t subsysVendorId, MutableByteView data, std::string_view model,
                     std::string_view chipName, size_t offset) {
    return Stamp(data.clamp(offset), subsysVendorId, model, chipName, formats::FindBiosChip(chipName, kIscsiChips));
}

}  // namespace mgapi
