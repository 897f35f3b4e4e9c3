#include "mgapi/common/src/flash/manufacturing_regions.hpp"

#include <fcntl.h>

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/component_headers.hpp"
#include "mgapi/common/src/flash/manufacturing_ports.hpp"
#include "mgapi/common/src/flash/port_walk.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/flash/region_layout.hpp"
#include "mgapi/common/src/fwconfig/update_type.hpp"
#include "mgapi/common/src/nvram/nvram_files.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/file_operations.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;

constexpr size_t kLargestFcoeFirmware = 0x80000;
constexpr const char* kRequestFailedText = "Unable to complete request!";

unsigned long InstanceOf(const SDMDevice& device) { return device.DeviceNumber; }

int WrittenStatus(SD_UINT32 status) { return status == SD_OK ? kSuccess : kRebootRequired; }

// ---- Firmware from a raw file

int ReportWriteFailure(const SDMDevice& device, int result, SD_UINT32 status) {
    return ReportFailure(result, "Flash update failed on this HBA (Instance %d) with error (0x%x) (%s)!",
                         device.DeviceNumber, status, SDGetErrorString(status));
}

int ReportOversizedFile(const SDMDevice& device, const std::string& path) {
    return ReportFailure(kWrongFirmwareImage,
                         "%s is not an acceptable flash FW file for this HBA (Instance %lu - %s), wrong size and wrong "
                         "file for this specific adapter!",
                         path.c_str(), InstanceOf(device), device.model().c_str());
}

int ReadCurrentContent(const SDMDevice& device, uint32_t region, Bytes& content) {
    RegionLayout layout;
    uint32_t size = 0;
    if (GetOptionRomRegionLayout(&device, layout, region, size) != kSuccess) {
        return ReportFailure(kRegionInvalid,
                             "Unable to get flash update layout of this HBA (Instance %lu). Error=(x%x) (%s)!",
                             InstanceOf(device), SD_OK, SDGetErrorString(SD_OK));
    }
    if (size == 0) {
        return ReportFailure(kRegionUnreadable,
                             "Unable to retrieve specified flash region area of this HBA (Instance %lu - %s)!",
                             InstanceOf(device), device.model().c_str());
    }
    const int status = ReadWholeRegion(&device, region, content);
    if (status == kOutOfMemory) return ReportOutOfMemory();
    if (status == kSuccess) return kSuccess;
    return ReportFailure(kRegionUnreadable,
                         "Unable to retrieve current option rom region of this HBA (Instance %d - %s)!",
                         device.DeviceNumber, device.model().c_str());
}

bool IsFitFirmware(const SDMDevice& device, uint32_t region, ByteView firmware) {
    uint32_t kind = formats::kFirmwareKindVesper;
    if (IsOfUpdateType(&device, kUpdateTypeTundra)) kind = formats::kFirmwareKindTundra;
    if (IsOfUpdateType(&device, kUpdateTypeAnvil)) kind = formats::kFirmwareKindAnvil;
    if (region == kRegionFcoeFirmware) kind = formats::kFirmwareKindFcoe;
    return ValidateRiscFirmwareGeneric(firmware, nullptr, kind) == kFirmwareImageValid;
}

int WriteFcFirmware(const SDMDevice& device, uint32_t region, ByteView content) {
    const bool needsToken = CoreGetHCPType(&device) > kChipTundraFc;
    SD_INT32 token = 0;
    if (needsToken && !IsWritten(SDStartFlashUpdate(device.DeviceHandle, kOnlyPort, &token))) return kUpdateInProgress;
    const SD_UINT32 status = AppUpdateOptionRomEx2(&device, content, region, 0);
    const bool released = !needsToken || SDEndFlashUpdate(device.DeviceHandle, kOnlyPort, token) == SD_OK;
    if (IsWritten(status) && released) return WrittenStatus(status);
    return ReportWriteFailure(device, kFirmwareWriteFailed, kFirmwareWriteFailed);
}

int UpdateRegion(const SDMDevice& device, const std::string& path, uint32_t region) {
    Bytes file;
    if (const int status = CoreReadFileToBuffer(file, path)) return status;
    Bytes content;
    if (const int status = ReadCurrentContent(device, region, content)) return status;

    const bool isFc = region == kRegionFirmware || region == kRegionFirmwareSecondary;
    const bool isFcoe = region == kRegionFcoeFirmware;
    if (!isFc && !isFcoe && region != kRegionSoftRom) return kWrongRegion;
    if (file.size() > content.size() || (isFcoe && file.size() > kLargestFcoeFirmware)) {
        return ReportOversizedFile(device, path);
    }
    if ((isFc || isFcoe) && !IsFitFirmware(device, region, file)) return kFirmwareFileUnfit;

    support::CopyBytes(content, file);
    if (isFc) return WriteFcFirmware(device, region, content);
    // The older writer takes no FCoE firmware region, so both go through the current one; for FCoE firmware a write
    // that was not activated still counts, as it does with the older writer.
    const SD_UINT32 status = AppUpdateOptionRomEx2(&device, content, region, 0);
    if (isFcoe ? IsWritten(status) : status == SD_OK) return kSuccess;
    return ReportWriteFailure(device, isFcoe ? kFcoeFirmwareWriteFailed : kSoftRomWriteFailed, status);
}

struct FirmwareKind {
    ChipType chip;
    uint32_t region;
    int failure;

    bool takes(const SDMDevice& port, uint32_t updateType) const {
        return updateType == kUpdateTypeTundra && CoreGetHCPType(&port) == chip;
    }
};
constexpr FirmwareKind kFcFirmware{kChipTundraFc, kRegionFirmware, kFirmwareWriteFailed};
constexpr FirmwareKind kFcoeFirmware{kChipTundraCna, kRegionFcoeFirmware, kFcoeFirmwareWriteFailed};

int UpdateFirmware(const FirmwareKind& kind, SDMDevice* device, const std::string& path, uint32_t updateType) {
    if (!device) ReportAdapterNotFound();
    if (!device || !kind.takes(*device, updateType)) return kUpdateFailed;
    const int result = XMFGFlashRegionUpdate(device, path, kind.region);
    if (IsDone(result)) {
        tcfxPrint("Firmware update completed successfully (Instance %lu - %s)", InstanceOf(*device),
                  device->model().c_str());
    }
    return result;
}

int UpdateFirmwareOfAll(const FirmwareKind& kind, const std::string& path, uint32_t updateType, uint32_t subsystemId) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const auto ports = PortsOfBoard(
        subsystemId, [&](const SDMDevice& port) { return kind.takes(port, updateType) && IsUpdatingPort(&port); });
    // A port whose firmware was written and waits for a reboot (kRebootRequired) is done, as IsDone says: counted as
    // failed, it would turn an update that reached every adapter into the routine's failure code.
    return RunOnPorts(ports, [&](SDMDevice* port) { return UpdateFirmware(kind, port, path, updateType); })
        .summary(kind.failure, kAdapterNotFound);
}

// ---- Binary files

int RequirePortAndPath(const SDMDevice* device, const char* path) {
    if (!device) return ReportNoCompatibleHba();
    if (!path) return ReportCannotOpenFile("");
    return device->isVirtual() ? ReportUnavailableOnVirtualPort(*device) : kSuccess;
}

/// The size query, which also reads the region once to prove it readable.
int SizeRegionForFile(const SDMDevice& device, uint32_t region, uint32_t& size) {
    const int sized = GetOptionROMRegionSize(&device, region, size);
    // A region without a size holds nothing to save or overwrite, and answering 0 would report that as done.
    if (sized == kSuccess && size != 0) return kSuccess;
    return ReportFailure(sized != kSuccess ? sized : kRegionUnreadable,
                         "Unable to find valid region of adapter %lu - %s)!", InstanceOf(device),
                         device.model().c_str());
}

/// The read of the data, after the size query. It is a read of its own: the size query keeps nothing of what it read.
int ReadSizedRegion(const SDMDevice& device, uint32_t region, uint32_t size, Bytes& content) {
    if (!support::TryResize(content, size)) return ReportOutOfMemory();
    // The region was readable a moment ago; a read that fails now is the request's own failure.
    if (const int status = GetOptionROMRegionData(&device, content, region, size)) {
        return ReportFailure(status, "%s", kRequestFailedText);
    }
    return kSuccess;
}

int ReadBinaryFile(const char* path, Bytes& content) {
    if (const int status = CheckInputFile(path)) return status;
    const support::UniqueFd file = support::OpenFile(path, O_RDONLY);
    if (!file) return ReportFailure(kFileReadFailed, kCannotReadFileText, path);
    std::optional<Bytes> bytes;
    if (!support::TryAllocate([&] { bytes = support::ReadAll(file.get()); })) return ReportOutOfMemory();
    if (!bytes) return ReportFailure(kWrongFileSize, kCorruptedFileText, path);
    content = std::move(*bytes);
    return kSuccess;
}

int RunOnAdapters(const std::function<bool(const SDMDevice&)>& takes, const std::function<int(SDMDevice*)>& operation) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const PortResults results = RunOnPorts(SelectPorts(PortWalk::OncePerAdapter, takes), operation);
    return results.lastFailure.value_or(results.last.value_or(kAdapterNotFound));
}

// ---- Erasing

struct Erasable {
    const char* name;
    uint32_t region;
    int failure;
};
constexpr Erasable kCrbInit{"CRBInit", kRegionCrbInit, kCrbInitEraseFailed};
constexpr Erasable kNicBootCode{"NIC boot code", kRegionNicBootCode, kNicBootCodeEraseFailed};
constexpr Erasable kIscsiBootCode{"iSCSI boot code", kRegionIscsiBootCode, kIscsiBootCodeEraseFailed};
constexpr Erasable kFcoeBootCode{"FCoE boot code", kRegionFcoeBootCode, kFcoeBootCodeEraseFailed};

bool IsTundraRequest(const SDMDevice& port, uint32_t updateType) {
    return updateType == kUpdateTypeTundra && IsOfUpdateType(&port, updateType);
}

int Erase(const Erasable& component, SDMDevice* device, uint32_t updateType) {
    if (!device) ReportAdapterNotFound();
    if (!device || device->isVirtual() || !IsTundraRequest(*device, updateType)) return component.failure;
    tcfxPrint("Erasing %s of HBA %d (%s)", component.name, device->DeviceNumber, device->model().c_str());
    const int result = XMFGEraseAdapterFlashRegion(device, component.region);
    tcfxPrint("%s", IsDone(result) ? "Success" : kRequestFailedText);
    return result;
}

int EraseOnAll(const Erasable& component, uint32_t updateType, uint32_t subsystemId) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const auto ports =
        PortsOfBoard(subsystemId, [&](const SDMDevice& port) { return IsTundraRequest(port, updateType); });
    return RunOnPorts(ports, [&](SDMDevice* port) { return Erase(component, port, updateType); })
        .summary(component.failure, kAdapterNotFound);
}

}  // namespace

int XMFGFlashRegionUpdate(SDMDevice* device, const std::string& path, uint32_t region) {
    const int result = device ? UpdateRegion(*device, path, region) : ReportAdapterNotFound();
    TcliDebug("XMFGFlashRegionUpdate: exit with status %d.", result);
    return result;
}

int XMFGUpdateFCFirmwareFromFileToHBAPort(SDMDevice* device, const std::string& path, uint32_t updateType) {
    return UpdateFirmware(kFcFirmware, device, path, updateType);
}

int XMFGUpdateFCoEFirmwareFromFileToHBAPort(SDMDevice* device, const std::string& path, uint32_t updateType) {
    return UpdateFirmware(kFcoeFirmware, device, path, updateType);
}

int XMFGUpdateSoftROMFirmwareFromFileToHBAPort(SDMDevice* device, const std::string& path, uint32_t updateType) {
    if (!device) return ReportAdapterNotFound();
    if (updateType != kUpdateTypeTundra || !isBasaltHBA(device)) return ReportFeatureUnsupported(*device);
    if (const int status = XMFGFlashRegionUpdate(device, path, kRegionSoftRom)) return status;
    tcfxPrint(
        "Soft ROM update complete. Changes have been saved to HBA instance %d (%s).\n"
        "You must reboot in order for the changes to become effective.",
        device->DeviceNumber, device->model().c_str());
    return kSuccess;
}

int XMFGUpdateFCFirmwareFromFileToAllHBAs(const std::string& path, uint32_t updateType, uint32_t subsystemId) {
    return UpdateFirmwareOfAll(kFcFirmware, path, updateType, subsystemId);
}

int XMFGUpdateFCoEFirmwareFromFileToAllHBAs(const std::string& path, uint32_t updateType, uint32_t subsystemId) {
    return UpdateFirmwareOfAll(kFcoeFirmware, path, updateType, subsystemId);
}

int XMFGUpdateSoftROMFirmwareFromFileToAllHBAs(const std::string& path, uint32_t updateType) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const auto ports = SelectPorts(PortWalk::EveryPort, [&](const SDMDevice& port) {
        return updateType == kUpdateTypeTundra && isBasaltHBA(&port) && IsUpdatingPort(&port);
    });
    if (ports.empty()) return ReportFailure(kAdapterNotFound, "Unable to find any matching adapter!");
    const auto update = [&](SDMDevice* port) {
        return XMFGUpdateSoftROMFirmwareFromFileToHBAPort(port, path, updateType);
    };
    return RunOnPorts(ports, update).summary(kSoftRomWriteFailed, kAdapterNotFound);
}

int XMFGSaveAdapterFlashRegionToFile(SDMDevice* device, uint32_t region, const char* path) {
    if (const int status = RequirePortAndPath(device, path)) return status;
    uint32_t size = 0;
    if (const int status = SizeRegionForFile(*device, region, size)) return status;
    tcfxPrint("Saving current adapter (%s) flash to '%s'..., please wait", device->model().c_str(), path);
    Bytes content;
    if (const int status = ReadSizedRegion(*device, region, size, content)) return status;
    const int result = DumpToFile(content, path);
    tcfxPrint("%s", result == kSuccess ? "Command completed successfully." : kRequestFailedText);
    return result;
}

int XMFGSaveAllAdaptersFlashRegionToFile(uint32_t region, const char* name) {
    if (!name) return ReportCannotOpenFile("");
    return RunOnAdapters(nullptr, [&](SDMDevice* port) {
        // These texts come from the adapter and must not choose the folder.
        std::string prefix = StrippedModel(*port) + '_' + GetAdapterSerialNo(port) + '_';
        std::ranges::replace(prefix, '/', '_');
        return XMFGSaveAdapterFlashRegionToFile(port, region, (prefix + name).c_str());
    });
}

int XMFGUpdateAdapterFlashRegionFromBinFile(SDMDevice* device, uint32_t region, const char* path) {
    if (const int status = RequirePortAndPath(device, path)) return status;
    Bytes file;
    if (const int status = ReadBinaryFile(path, file)) return status;
    uint32_t size = 0;
    if (const int status = SizeRegionForFile(*device, region, size)) return status;
    if (file.size() > size) return ReportOversizedFile(*device, path);
    tcfxPrint("Updating adapter (%s) flash from file '%s'..., please wait", device->model().c_str(), path);
    Bytes content;
    if (const int status = ReadSizedRegion(*device, region, size, content)) return status;
    support::CopyBytes(content, file);
    uint16_t disableReset = 0;
    const SD_UINT32 status = AppUpdateOptionRomEx3(device, content, region, disableReset);
    if (!IsWritten(status)) return ReportFailure(static_cast<int>(status), "Unable to update region 0x%x!", region);
    tcfxPrint("%s", status == SD_OK ? "Success." : "Success (Reboot required).");
    return WrittenStatus(status);
}

int XMFGUpdateAllAdaptersFlashRegionFromBinFile(uint32_t region, const char* path, uint32_t updateType) {
    const auto takes = [&](const SDMDevice& port) {
        if (updateType == kUpdateTypeK4K) return CoreGetHCPType(&port) == kChipK4K;
        return updateType != kUpdateTypeFc && updateType != kUpdateTypeSteppe && IsOfUpdateType(&port, updateType);
    };
    return RunOnAdapters(takes,
                         [&](SDMDevice* port) { return XMFGUpdateAdapterFlashRegionFromBinFile(port, region, path); });
}

int XMFGEraseAdapterFlashRegion(SDMDevice* device, uint32_t region) {
    if (!device) return kAdapterNotFound;
    if (device->isVirtual()) {
        TcliDebug("Option is not supported with NPIV port!");
        return kVirtualPortRefused;
    }
    uint32_t size = 0;
    if (GetOptionROMRegionSize(device, region, size) != kSuccess || size == 0) return kLayoutUnreadable;
    // The erased content does not depend on the old one, so the region is not read first. A region erased but not
    // activated answers 201, which every caller here takes as done.
    Bytes erased;
    if (!support::TryResize(erased, size, kErasedFlashByte)) return kOutOfMemory;
    uint16_t disableReset = 0;
    const SD_UINT32 status = AppUpdateOptionRomEx3(device, erased, region, disableReset);
    return IsWritten(status) ? WrittenStatus(status) : kRegionEraseFailed;
}

int XMFGFlashRegionEraseHBAPort(SDMDevice* device, uint32_t region) {
    if (!device) return ReportAdapterNotFound();
    if (device->isVirtual()) {
        return ReportFailure(kAdapterNotFound, "Option is unsupported with NPIV port (%s)", WwpnText(*device).c_str());
    }
    tcfxPrint("Erasing region 0x%x of HBA instance %d (%s)...", region, device->DeviceNumber, device->model().c_str());
    const int result = XMFGEraseAdapterFlashRegion(device, region);
    tcfxPrint("%s", IsDone(result) ? "Success" : "Failed");
    return IsDone(result) ? result : kRegionEraseFailed;
}

int XMFGEraseFlashRegionAllHBAs(uint32_t region, uint32_t subsystemId) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const auto erase = [&](SDMDevice* port) { return XMFGFlashRegionEraseHBAPort(port, region); };
    return RunOnPorts(PortsOfBoard(subsystemId, nullptr), erase).summary(kRegionEraseFailed, kAdapterNotFound);
}

int XMFGEraseCRBInitHBAPort(SDMDevice* device, uint32_t updateType) { return Erase(kCrbInit, device, updateType); }

int XMFGEraseCRBInitAllHBAs(uint32_t updateType, uint32_t subsystemId) {
    return EraseOnAll(kCrbInit, updateType, subsystemId);
}

int XMFGEraseNicBootCodeHBAPort(SDMDevice* device, uint32_t updateType) {
    return Erase(kNicBootCode, device, updateType);
}

int XMFGEraseNicBootCodeAllHBAs(uint32_t updateType, uint32_t subsystemId) {
    return EraseOnAll(kNicBootCode, updateType, subsystemId);
}

int XMFGEraseISCSIBootCodeHBAPort(SDMDevice* device, uint32_t updateType) {
    return Erase(kIscsiBootCode, device, updateType);
}

int XMFGEraseISCSIBootCodeAllHBAs(uint32_t updateType, uint32_t subsystemId) {
    return EraseOnAll(kIscsiBootCode, updateType, subsystemId);
}

int XMFGEraseFCoEBootCodeHBAPort(SDMDevice* device, uint32_t updateType) {
    return Erase(kFcoeBootCode, device, updateType);
}

int XMFGEraseFCoEBootCodeAllHBAs(uint32_t updateType, uint32_t subsystemId) {
    return EraseOnAll(kFcoeBootCode, updateType, subsystemId);
}

}  // namespace mgapi
