#include "mgapi/cvfu/boot_code.hpp"

#include "mgapi/cvfu/component_headers.hpp"
#include "mgapi/cvfu/pci_headers.hpp"
#include "mgapi/cvfu/utilities.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using Target = BootTarget<MultibootVersions>;
using Reader = BootReader<MultibootVersions>;
using Check = BootCodeCheck<MultibootVersions>;
namespace id = function_id;

constexpr Target kPewterTargets[] = {{{id::kPewterNic}, multiboot::kNicBoot}, {{id::kPewterFcoe}, multiboot::kFcBoot}};
constexpr Target kK4KTargets[] = {
    {{id::kK4KNic}, multiboot::kNicBoot},
    {{id::kK4KFcoe}, multiboot::kFcBoot},
    {{id::kK4KIscsi}, multiboot::kIscsiBoot},
};
constexpr Target kTundraTargets[] = {
    {{id::kTundraNic}, multiboot::kNicBoot},
    // The updates take the FCoE BIOS version from the Fibre Channel fields.
    {{id::kTundraFcoe}, {multiboot::kNewBios, multiboot::kNewFcoeFCode, multiboot::kNewFcoeEfi}},
    {{id::kTundraIscsi}, multiboot::kIscsiBoot},
    {{id::kTundraFc}, multiboot::kFcBoot},
};

// An unknown code type counts as a broken chain (3) rather than an unknown image (2) only because the header read
// (`cvfuGetHeaderAndData`) already refuses code types above 3: a walk meets such an image as the chain's end.
constexpr Reader EngineReader(const char* name, std::span<const Target> targets, bool knowsPxe) {
    return {
        .name = name, .log = cvfuDebug, .targets = targets, .unknownCodeType = kBootChainBroken, .knowsPxe = knowsPxe};
}

constexpr Reader kPewter = EngineReader("GetImageBootVersions", kPewterTargets, false);
constexpr Reader kK4K = EngineReader("GetK4KImageBootVersions", kK4KTargets, true);
constexpr Reader kTundra = EngineReader("GetTundraImageBootVersions", kTundraTargets, true);

constexpr ChainCheck kNic{"ValidateNICPciHeaders", cvfuValidateNICPciHeaders};
constexpr ChainCheck kFcoe{"ValidateFCoEPciHeaders", cvfuValidateFCoEPciHeaders};
constexpr ChainCheck kIscsi{"ValidateiSCSIPciHeaders", cvfuValidateiSCSIPciHeaders};
constexpr ChainCheck kPartition{"ValidateNICPartitionPciHeaders", cvfuValidateNICPartitionPciHeaders};

}  // namespace

int cvfuGetImageBootVersions(ByteView chain, MultibootVersions& versions, uint16_t kind) {
    return kPewter.read(chain, versions, kind);
}

int cvfuGetK4KImageBootVersions(ByteView chain, MultibootVersions& versions, uint16_t kind) {
    return kK4K.read(chain, versions, kind);
}

int cvfuGetTundraImageBootVersions(ByteView chain, MultibootVersions& versions, uint16_t kind) {
    return kTundra.read(chain, versions, kind);
}

bool cvfuValidateNICBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceID, MultibootVersions& versions) {
    constexpr Check kCheck{kNic, kPewter, cvfuValidateFLTLocator, id::kPewterNic};
    return kCheck.run("ValidateNICBootCode", image, row, deviceID, versions);
}

bool cvfuValidateFCoEBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceID, MultibootVersions& versions) {
    constexpr Check kCheck{kFcoe, kPewter, cvfuValidateFLTLocator, id::kPewterFcoe};
    return kCheck.run("ValidateFCoEBootCode", image, row, deviceID, versions);
}

bool cvfuValidateK4KNICBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                MultibootVersions& versions) {
    constexpr Check kCheck{kNic, kK4K, cvfuValidateFLTLocator, id::kK4KNic};
    return kCheck.run("ValidateK4KNICBootCode", image, row, deviceID, versions);
}

bool cvfuValidateK4KFCoEBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                 MultibootVersions& versions) {
    constexpr Check kCheck{kFcoe, kK4K, cvfuValidateFLTLocator, id::kK4KFcoe};
    return kCheck.run("ValidateK4KFCoEBootCode", image, row, deviceID, versions);
}

bool cvfuValidateK4KiSCSIBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                  MultibootVersions& versions) {
    constexpr Check kCheck{kIscsi, kK4K, cvfuValidateFLTLocator, id::kK4KIscsi};
    return kCheck.run("ValidateK4KiSCSIBootCode", image, row, deviceID, versions);
}

bool cvfuValidateTundraFCBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                  MultibootVersions& versions) {
    constexpr Check kCheck{kNic, kTundra, nullptr, id::kTundraFc};
    return kCheck.run("ValidateTundraFCBootCode", image, row, deviceID, versions);
}

bool cvfuValidateTundraNICBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                   MultibootVersions& versions) {
    constexpr Check kCheck{kNic, kTundra, nullptr, id::kTundraNic};
    return kCheck.run("ValidateTundraNICBootCode", image, row, deviceID, versions);
}

bool cvfuValidateTundraFCoEBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                    MultibootVersions& versions) {
    constexpr Check kCheck{kFcoe, kTundra, nullptr, id::kTundraFcoe};
    return kCheck.run("ValidateTundraFCoEBootCode", image, row, deviceID, versions);
}

bool cvfuValidateTundraiSCSIBootCode(ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                     MultibootVersions& versions) {
    constexpr Check kCheck{kIscsi, kTundra, nullptr, id::kTundraIscsi};
    return kCheck.run("ValidateTundraiSCSIBootCode", image, row, deviceID, versions);
}

bool cvfuValidateK4KNICPartition(ByteView image, const ILT_Region_t& row, uint16_t deviceID,
                                 MultibootVersions& versions) {
    constexpr Check kCheck{kPartition, kK4K, nullptr, id::kK4KPartition};
    return kCheck.run("ValidateK4KNICPartition", image, row, deviceID, versions);
}

}  // namespace mgapi
