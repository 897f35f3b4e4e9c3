#include "mgapi/cvfu/sequences.hpp"

#include <algorithm>
#include <array>

#include "mgapi/cvfu/nic_firmware.hpp"
#include "mgapi/cvfu/utilities.hpp"

namespace mgapi {

std::vector<uint32_t> cvfuInitK4KFlashUpdateSequence(uint16_t chipVersion, bool iltOnly) {
    std::vector sequence{kRegionBootCode,
                         kRegionIscsiBootCode,
                         kRegionNicBootCode,
                         kRegionCrbInit,
                         kRegionBootLoader,
                         kRegionPegtune,
                         K4KFirmwareRegionOf(chipVersion)};
    if (!iltOnly) sequence.push_back(kRegionConvergedVpd);
    return sequence;
}

std::vector<uint32_t> cvfuInitTundraFlashUpdateSequence(bool iltOnly) {
    std::vector sequence{kRegionBootCode, kRegionNicBootCode, kRegionFcoeBootCode, kRegionIscsiBootCode,
                         kRegionCrbInit,  kRegionBootLoader,  kRegionPegtune,      kRegionFcoeFirmware,
                         kRegionFirmware, kRegionNicFirmware};
    if (!iltOnly) sequence.insert(sequence.end(), {kRegionConvergedVpd, kRegionVpd0, kRegionVpd1});
    return sequence;
}

std::vector<uint32_t> cvfuInitSteppeFlashUpdateSequence() {
    return {kRegionNicBootCode,   kRegionFcoeBootCode, kRegionIscsiBootCode, kRegionCrbInit,
            kRegionBootLoader,    kRegionPegtune,      kRegionNicFirmware,   kRegionMiniDumpTemplate,
            kRegionResetSequence, kRegionConvergedVpd};
}

CVFU_STATUS cvfuGetUpdateErrorCode(uint32_t region) {
    switch (region) {
        case kRegionFirmware: return CVFU_FC_FIRMWARE_UPDATE_FAILED;
        case kRegionBootCode:
        case kRegionFcoeBootCode: return CVFU_FCOE_BOOT_CODE_UPDATE_FAILED;
        case kRegionVpd0:
        case kRegionVpd1:
        case kRegionConvergedVpd: return CVFU_VPD_UPDATE_FAILED;
        case kRegionNicBootCode: return CVFU_NIC_BOOT_CODE_UPDATE_FAILED;
        case kRegionIscsiBootCode: return CVFU_ISCSI_BOOT_CODE_UPDATE_FAILED;
        case kRegionCrbInit: return CVFU_CRBINIT_UPDATE_FAILED;
        case kRegionBootLoader: return CVFU_BOOT_LOADER_UPDATE_FAILED;
        case kRegionPegtune: return CVFU_PEGTUNE_UPDATE_FAILED;
        case kRegionK4KFirmwareRev54:
        case kRegionNicFirmware: return CVFU_FIRMWARE_UPDATE_FAILED;
        case kRegionMiniDumpTemplate: return CVFU_MINIDUMP_TEMPLATE_UPDATE_FAILED;
        case kRegionFcoeFirmware: return CVFU_FCOE_FIRMWARE_UPDATE_FAILED;
        case kRegionResetSequence: return CVFU_RESET_SEQUENCE_UPDATE_FAILED;
        default: return CVFU_FAILURE;
    }
}

CVFU_STATUS cvfuEthernetUpdateK4KOptionRom(const HostPort& port, support::MutableByteView data, uint32_t region) {
    constexpr std::array kRegions{kRegionNicBootCode, kRegionK4KPartitionFunction2, kRegionK4KPartitionFunction3};
    if (!data.data() || std::ranges::count(kRegions, region) == 0) return CVFU_OK;
    cvfuDebug("EthernetUpdateK4KOptionRom: Updating Region=%x Size=0x%x...", region,
              static_cast<unsigned>(data.size()));
    return port.write(region, data);
}

CVFU_STATUS cvfuFCUpdateK4KOptionRom(const HostPort& port, uint16_t chipVersion, support::MutableByteView data,
                                     uint32_t region) {
    const uint32_t firmware = K4KFirmwareRegion(chipVersion);
    const std::array regions{firmware,       kRegionConvergedVpd, kRegionBootCode, kRegionIscsiBootCode,
                             kRegionCrbInit, kRegionBootLoader,   kRegionPegtune};
    if (!data.data() || std::ranges::count(regions, region) == 0) return CVFU_FAILURE;
    cvfuDebug("FCUpdateK4KOptionRom: Updating Region=%x Size=0x%x to HBA port...", region,
              static_cast<unsigned>(data.size()));
    return port.write(region, data);
}

}  // namespace mgapi
