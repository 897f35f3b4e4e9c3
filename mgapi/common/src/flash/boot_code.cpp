#include "mgapi/common/src/flash/boot_code.hpp"

#include "mgapi/common/src/flash/component_headers.hpp"
#include "mgapi/common/src/flash/pci_rom.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {
namespace {

using multiboot::kFcBoot;
using multiboot::kFcoeBoot;
using multiboot::kIscsiBoot;
using multiboot::kNicBoot;
using support::ByteView;
using Target = BootTarget<MultibootVersions>;
using Reader = BootReader<MultibootVersions>;
using Check = BootCodeCheck<MultibootVersions>;

constexpr Target kPewterTargets[] = {
    {{function_id::kPewterNic}, kNicBoot},
    {.deviceIds = {function_id::kPewterFcoe}, .fields = kFcBoot, .takesPxe = false},
};
constexpr Target kK4KTargets[] = {
    {{function_id::kK4KNic}, kNicBoot},
    {{function_id::kK4KFcoe}, kFcBoot},
    {{function_id::kK4KIscsi}, kIscsiBoot},
};
constexpr Target kTundraTargets[] = {
    {{function_id::kTundraNic}, kNicBoot},
    {{function_id::kTundraFcoe}, kFcoeBoot},
    {{function_id::kTundraIscsi}, kIscsiBoot},
    {{function_id::kTundraFc}, kFcBoot},
};
constexpr Target kSteppeTargets[] = {
    {{function_id::kSteppeNic}, kNicBoot},
    {{function_id::kSteppeFcoe}, kFcoeBoot},
    {{function_id::kSteppeIscsi}, kIscsiBoot},
};
// These two lists are narrower than their families, and stay so: a chip that is missing is refused an update.
constexpr Target kAnvilTargets[] = {
    {{0x2071, 0x2171, 0x2371, 0x2871, 0x2971, 0x2261, 0x2271, 0x2A61, 0x2B61, 0x2081}, kFcBoot},
};
constexpr BootTarget<FlashComponentVersion> kFlashTargets[] = {
    {{0x2432, 0x2532, 0x8001, 0x8021, 0x2031, 0x2071, 0x8031, 0x2171, 0x2371, 0x2871, 0x2971, 0x2261, 0x2271, 0x2A61,
      0x2B61, 0x2081, 0x2089, 0x2281, 0x2289},
     {component::kBios, component::kFCode, component::kEfi}},
};

constexpr Reader kPewter{"GetImageVersions", TcliDebug, kPewterTargets, "Invalid boot code type"};
constexpr Reader kK4K{"GetK4KImageVersions", TcliDebug, kK4KTargets};
constexpr Reader kTundra{"GetTundraImageVersions", TcliDebug, kTundraTargets};
constexpr Reader kSteppe{"GetSteppeImageVersions", TcliDebug, kSteppeTargets};
constexpr Reader kAnvil{"GetAnvilImageVersions", TcliDebug, kAnvilTargets};
constexpr BootReader<FlashComponentVersion> kFlash{"GetImageBootCodesVersion", TcliDebug, kFlashTargets};

constexpr ChainCheck kNic{"ValidateNICPciHeaders", ValidateNICPciHeaders};
constexpr ChainCheck kFcoe{"ValidateFCoEPciHeaders", ValidateFCoEPciHeaders};
constexpr ChainCheck kIscsi{"ValidateiSCSIPciHeaders", ValidateiSCSIPciHeaders};
constexpr ChainCheck kPartition{"ValidateNICPartitionPciHeaders", ValidateNICPartitionPciHeaders};

}  // namespace

int GetImageVersions(ByteView chain, MultibootVersions& versions, uint16_t deviceId) {
    return kPewter.read(chain, versions, deviceId);
}

int GetK4KImageVersions(ByteView chain, MultibootVersions& versions, uint16_t deviceId) {
    return kK4K.read(chain, versions, deviceId);
}

int GetTundraImageVersions(ByteView chain, MultibootVersions& versions, uint16_t deviceId) {
    return kTundra.read(chain, versions, deviceId);
}

int GetSteppeImageVersions(ByteView chain, MultibootVersions& versions, uint16_t deviceId) {
    return kSteppe.read(chain, versions, deviceId);
}

int GetAnvilImageVersions(ByteView chain, MultibootVersions& versions, uint16_t deviceId) {
    return kAnvil.read(chain, versions, deviceId);
}

int GetImageBootCodesVersion(ByteView chain, FlashComponentVersion& versions, uint16_t deviceId) {
    return kFlash.read(chain, versions, deviceId);
}

bool GetFCBootCodeVersion(ByteView image, const ILT_Region_t& row, uint16_t deviceId, FlashComponentVersion& versions) {
    GetImageBootCodesVersion(formats::ComponentOf(image, row), versions, deviceId);
    return true;
}

bool ValidateNICBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId, MultibootVersions& versions) {
    return Check{kNic, kPewter, ValidateFLTLocator}.run(__func__, image, row, deviceId, versions);
}

bool ValidateFCoEBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId, MultibootVersions& versions) {
    return Check{kFcoe, kPewter, ValidateFLTLocator}.run(__func__, image, row, deviceId, versions);
}

bool ValidateK4KNICBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId, MultibootVersions& versions) {
    return Check{kNic, kK4K, ValidateFLTLocator}.run(__func__, image, row, deviceId, versions);
}

bool ValidateK4KiSCSIBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId, MultibootVersions& versions) {
    return Check{kIscsi, kK4K, ValidateFLTLocator}.run(__func__, image, row, deviceId, versions);
}

bool ValidateK4KFCoEBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId, MultibootVersions& versions) {
    return Check{kFcoe, kK4K, ValidateFLTLocator}.run(__func__, image, row, deviceId, versions);
}

bool ValidateTundraNICBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                               MultibootVersions& versions) {
    return Check{kNic, kTundra}.run(__func__, image, row, deviceId, versions);
}

bool ValidateTundraiSCSIBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                                 MultibootVersions& versions) {
    return Check{kIscsi, kTundra}.run(__func__, image, row, deviceId, versions);
}

bool ValidateTundraFCoEBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                                MultibootVersions& versions) {
    return Check{kFcoe, kTundra}.run(__func__, image, row, deviceId, versions);
}

bool ValidateTundraFCBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId, MultibootVersions& versions) {
    return Check{kFcoe, kTundra}.run(__func__, image, row, deviceId, versions);
}

bool ValidateSteppeNICBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                               MultibootVersions& versions) {
    return Check{kNic, kSteppe}.run(__func__, image, row, deviceId, versions);
}

bool ValidateSteppeiSCSIBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                                 MultibootVersions& versions) {
    return Check{kIscsi, kSteppe}.run(__func__, image, row, deviceId, versions);
}

bool ValidateSteppeFCoEBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                                MultibootVersions& versions) {
    return Check{kFcoe, kSteppe}.run(__func__, image, row, deviceId, versions);
}

bool ValidateAnvilFCBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId, MultibootVersions& versions) {
    return Check{kFcoe, kAnvil}.run(__func__, image, row, deviceId, versions);
}

bool ValidateVesperFCBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceId,
                              FlashComponentVersion& versions) {
    return BootCodeCheck<FlashComponentVersion>{kFcoe, kFlash}.run(__func__, image, row, deviceId, versions);
}

bool ValidateK4KNICPartition(ByteView image, const ILT_Region_t& row, uint16_t deviceId, MultibootVersions& versions) {
    return Check{kPartition, kK4K, nullptr, function_id::kK4KPartition}.run(__func__, image, row, deviceId, versions);
}

}  // namespace mgapi
