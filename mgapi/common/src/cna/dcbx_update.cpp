#include "mgapi/common/src/cna/dcbx_update.hpp"

#include <string>

#include "mgapi/common/src/cna/area_messages.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/manufacturing_ports.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/assumed_layouts.hpp"
#include "mgapi/common/src/fwconfig/mpi_config.hpp"
#include "mgapi/common/src/fwconfig/update_type.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

constexpr ChipSet kK4kChips = ChipSet::of(kChipK4KNic, kChipK4K, kChipK4KIscsi);
constexpr uint16_t kWriteWithoutReset = 1;
/// The head of a region image.
struct DCBX_parameters {
    support::le32 signature, checksum, headerSize, dataSize, port_0_Offset, port_1_Offset;
    support::le16 SSVID, SSDID;
    uint8_t versionSubminor, versionMinor, versionMajor, reserved0;
    support::le32 linkConfigOptions;
    uint8_t src_mac_addr_LO[4];
    uint8_t src_mac_addr_HI[4];
    uint8_t data[972];
};
static_assert(sizeof(DCBX_parameters) == 1016 && offsetof(DCBX_parameters, src_mac_addr_LO) == 36);

constexpr size_t kSourceMacOffset = offsetof(DCBX_parameters, src_mac_addr_LO);
constexpr size_t kSourceMacSize = sizeof DCBX_parameters::src_mac_addr_LO + sizeof DCBX_parameters::src_mac_addr_HI;

size_t SectionOffset(uint32_t region) { return region == kRegionDcbx1 ? kSecondDcbxSectionOffset : 0; }

bool IsK4kPort(const SDMDevice& port, uint32_t hbaType) {
    return hbaType == kUpdateTypeK4K && !isVirtualPortHBA(&port) && IsOfUpdateType(&port, hbaType);
}

/// The statuses of the two regions as one: the first failure, else 201 when either awaits activation. A port with
/// one region left unwritten has not been updated, so a later success does not cover an earlier failure.
int Combined(std::span<const int> statuses) {
    int combined = kSuccess;
    for (const int status : statuses) {
        if (!IsDone(status)) return status;
        if (status == kRebootRequired) combined = kRebootRequired;
    }
    return combined;
}

}  // namespace

void PreserveDCBXMACData(support::MutableByteView filedata_ptr, support::ByteView flashdata_ptr) {
    if (const auto mac = flashdata_ptr.slice(kSourceMacOffset, kSourceMacSize))
        filedata_ptr.writeBytes(kSourceMacOffset, *mac);
}

int UpdateK4KAdapterDCBXConfigFromFile(SDMDevice* device, const char* fileName, support::MutableByteView work,
                                       uint32_t region, uint32_t regionSize) {
    TcliDebug("UpdateK4KAdapterDCBXConfigFromFile: Enter...");
    TcliDebug("UpdateK4KAdapterDCBXConfigFromFile: uRegion = 0x%x size = 0x%x (%d)", region, regionSize, regionSize);
    if (!device) return kAdapterNotFound;
    support::Bytes image;
    if (!CoreZAllocate(image, regionSize)) return kOutOfMemory;
    if (const int status = getHBAOptionROMInfos(device, image, region)) return status;

    // The section is the region's own image before the merge, which keeps that image's source MAC address and
    // seals the section as it will be written.
    const size_t offset = SectionOffset(region);
    support::CopyBytes(work.clamp(offset), image);
    const int merged = UpdateK4KEPortParametersBuffer(device, fileName ? fileName : "", work, region);
    if (merged != kSuccess) return merged;

    support::CopyBytes(image, work.clamp(offset));
    TcliDebug("UpdateK4KAdapterDCBXConfigFromFile: Updating DCBX config region 0x%x of HBA instance %d - %s...", region,
              device->DeviceNumber, DisplayModel(*device).c_str());
    const SD_UINT32 written = AppUpdateOptionRomEx2(device, image, region, kWriteWithoutReset);
    const int result = written == SD_ERR_NOT_ACTIVATED ? kRebootRequired : static_cast<int>(written);
    TcliDebug("UpdateK4KAdapterDCBXConfigFromFile: returns %x", result);
    return result;
}

int UpdateK4KDCBXParametersFromDatFile(SDMDevice* device, const char* fileName, support::MutableByteView work,
                                       uint32_t region) {
    if (fileName) {
        int32_t size = 0;
        const int status = getFileSize(fileName, size);
        if (status == kFileOpenFailed || status == kFileCorrupted) return status;
    }
    if (!device) {
        // A file that passed its check does not make a missing port a success: nothing was written. Without a file
        // name no check ran, and the port is refused as unsupported.
        ReportAdapterNotFound();
        return fileName ? kAdapterNotFound : kAdapterUnsupported;
    }
    if (const int status = CheckAreaPort(device, kK4kChips)) return status;
    uint32_t size = 0;
    if (GetOptionROMRegionSize(device, region, size) != kSuccess) return kEportConfigUpdateFailed;
    return UpdateK4KAdapterDCBXConfigFromFile(device, fileName, work, region, size);
}

int XMFGUpdateDCBXParametersFromFileToK4KHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    if (!device) {
        ReportAdapterNotFound();
        return kDcbxUpdateFailed;
    }
    if (!IsK4kPort(*device, hbaType)) return kDcbxUpdateFailed;
    support::Bytes work;
    if (!support::TryResize(work, kDcbxWorkBufferSize)) return ReportOutOfMemory();
    if (!bXmlOutPut) {
        tcfxPrint("Updating Eport Parameters of HBA instance %d - %s...", device->DeviceNumber,
                  DisplayModel(*device).c_str());
    }
    int statuses[std::size(assumed::kDcbxRegions)];
    for (size_t i = 0; i < std::size(assumed::kDcbxRegions); ++i)
        statuses[i] = UpdateK4KDCBXParametersFromDatFile(device, fileName, work, assumed::kDcbxRegions[i]);
    const int status = Combined(statuses);

    if (IsDone(status)) {
        ReportSuccess(true, "Success");
        return status;
    }
    const AreaOutcome outcome = AreaStatusMessage(ConvergedArea::Dcbx, status, *device, fileName ? fileName : "");
    Report({}, "%s", outcome.text.c_str());
    return outcome.result;
}

int XMFGUpdateDCBXParametersFromFileToHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType) {
    if (const int status = CheckInputFile(fileName)) return status;
    // No port, or a virtual one, is updated here: a failure, where the file check alone would have said 0.
    if (!device || isVirtualPortHBA(device)) return ReportAdapterNotFound();
    return hbaType == kUpdateTypeK4K ? XMFGUpdateDCBXParametersFromFileToK4KHBAPort(device, fileName, hbaType)
                                     : kSuccess;
}

int XMFGUpdateDCBXParametersFromFileToAllK4KHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId) {
    if (GetMyDeviceList().empty()) {
        ReportNoCompatibleHba();
        return kDcbxUpdateFailed;
    }
    const int fileStatus = CheckInputFile(fileName);
    if (fileStatus != kSuccess) return fileStatus;
    const auto ports = PortsOfBoard(
        subSysDeviceId, [&](const SDMDevice& port) { return IsK4kPort(port, hbaType) && IsUpdatingPort(&port); },
        __func__);
    return RunOnPorts(
               ports,
               [&](SDMDevice* port) { return XMFGUpdateDCBXParametersFromFileToK4KHBAPort(port, fileName, hbaType); })
        .summary(kDcbxUpdateFailed, fileStatus);
}

int XMFGUpdateDCBXParametersFromFileToAllHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const int fileStatus = CheckInputFile(fileName);
    if (fileStatus != kSuccess) return fileStatus;
    return hbaType == kUpdateTypeK4K ? XMFGUpdateDCBXParametersFromFileToAllK4KHBAs(fileName, hbaType, subSysDeviceId)
                                     : fileStatus;
}

}  // namespace mgapi
