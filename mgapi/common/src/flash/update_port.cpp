// What a port is to a flash update: its adapter's class, its relatives and its capabilities.
#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/adapter_update.hpp"
#include "mgapi/common/src/flash/bios_update.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

constexpr uint16_t kHpA7538SubsystemId = 0x0131;
constexpr uint16_t kHpA6826SubsystemId = 0x12BA;
/// Two of these boards can report one serial number.
constexpr uint16_t kCiscoMezzanineSubsystemId = 0x004A;

constexpr uint64_t kOnlineCapabilities[] = {2, 4, 8};
constexpr uint32_t kStatusRegions[] = {kRegionImageStatus, kRegionImageStatusSecondary, kRegionAuxImageStatus,
                                       kRegionAuxImageStatusSecondary};

bool IsItaniumHost() { return isHostSystemType("IA64") || isHostSystemType("ia64"); }

UpdateClass ClassOf23xx(const SDMDevice& device) {
    if (IsItaniumHost()) return UpdateClass::ItaniumHost;
    if (IsBoard(&device, subsystem_vendor::kCorvan, {kHpA7538SubsystemId}) ||
        IsBoard(&device, subsystem_vendor::kHp, {kHpA6826SubsystemId})) {
        TcliDebug("Disable BIOS update on HP A7538A/HP A6826 (0x%04x/0x%04x)", device.DeviceChipProperty.SubVendorID,
                  device.DeviceChipProperty.SubSystemID);
    }
    return UpdateClass::Bios23xx;
}

bool IsAnotherPort(const SDMDevice& port, const SDMDevice& device) {
    return !port.isVirtual() && port.portWwn() != device.portWwn() && port.DeviceNumber != device.DeviceNumber;
}

}  // namespace

UpdateClass doHCPCheckForOptionROM(const SDMDevice* device) {
    if (!device || !isAdapterSupported(device)) return UpdateClass::Unsupported;
    switch (CoreGetHCPType(device)) {
        case kChip2100:
        case kChip8000: return UpdateClass::Unsupported;
        case kChip2200: return UpdateClass::Bios2200;
        case kChip2300:
        case kChip2310:
        case kChip2312: return ClassOf23xx(*device);
        case kChip2322: return UpdateClass::Regions2322;
        case kChip6312:
        case kChip6322: return IsItaniumHost() ? UpdateClass::ItaniumHost : UpdateClass::Bios63xx;
        case kChip5422:
        case kChip5432:
        case kChip2422:
        case kChip2432:
        case kChip8432: return UpdateClass::Regions;
        case kChip2532:
            return isVMwareSpecificInboxDriver(CleanStr(device->driverVersion()).c_str()) == 1
                       ? UpdateClass::InboxDriver
                       : UpdateClass::Regions;
        case kChip8001: return UpdateClass::Pewter;
        case kChipK4K: return UpdateClass::K4K;
        case kChipTundraCna:
        case kChipTundraFc: return UpdateClass::Tundra;
        case kChipSteppe: return UpdateClass::Steppe;
        case kChipAnvil: return UpdateClass::Anvil;
        case kChipVesper: return UpdateClass::Vesper;
        default: return UpdateClass::UnknownAdapter;
    }
}

SDMDevice* FindSDMDeviceToUpdateFlash(SDMDevice* device) {
    if (!device) return nullptr;
    if (CoreGetHCPType(device) < kChip5422) return device;
    if (device->DeviceFlashSequenceNumber % 2 != 0) {
        TcliDebug("%s: Current HBA physical port is OK.", __func__);
        return device;
    }
    const bool serialMayRepeat = IsBoard(device, subsystem_vendor::kCisco, {kCiscoMezzanineSubsystemId});
    for (SDMDevice* port : PortsOfAdapter(*device)) {
        if (!IsAnotherPort(*port, *device) || port->DeviceFlashSequenceNumber != device->DeviceFlashSequenceNumber - 1)
            continue;
        if (serialMayRepeat && IsReallyTheSameDevice(*port, *device) != kSuccess) continue;
        TcliDebug("%s: Found other port of this adapter.", __func__);
        return port;
    }
    return device;
}

PciLocation GetPCIBusDevFuncNumbers(const SDMDevice& device) {
    return {device.pciBus(), device.pciDevice(), device.pciFunction()};
}

int IsReallyTheSameDevice(const SDMDevice& candidate, const SDMDevice& device) {
    const PciLocation a = GetPCIBusDevFuncNumbers(candidate);
    const PciLocation b = GetPCIBusDevFuncNumbers(device);
    return a.bus == b.bus && a.device == b.device && a.function <= b.function ? kSuccess : kFailure;
}

int UpdateFlashtoAdapterOtherPorts(const SDMDevice* device, const char* path) {
    if (!device) return kAdapterNotFound;
    if (!path) return kFileOpenFailed;
    const ChipType chip = CoreGetHCPType(device);
    if (chip > kChip5422) return kSuccess;
    int status = kNothingToUpdate;
    if (chip != kChip5422 && IsItaniumHost()) return status;
    for (const SDMDevice* port : PortsOfAdapter(*device)) {
        if (!IsAnotherPort(*port, *device) || port->nodeWwn() == device->nodeWwn() ||
            !SameAdapter(GetAdapterSerialNo(port), GetAdapterSerialNo(device)))
            continue;
        status = DoStdBiosUpdate(port, path);
        if (status == kSuccess) UpdateHBADeviceNodeProperty(port);
    }
    return status;
}

int CheckFlashUpdateCapabilities(const SDMDevice* device, uint64_t& capabilities) {
    if (!device) return kAdapterNotFound;
    SD_UINT64 value = 0;
    const SD_UINT32 status = SDGetFlashUpdateCapabilities(device->DeviceHandle, kOnlyPort, &value);
    capabilities = value;
    return status == SD_OK && std::ranges::count(kOnlineCapabilities, value) != 0 ? kSuccess : kOnlineUpdateUnsupported;
}

int GetAdapterFlashActiveRegionInfo(const SDMDevice* device, uint32_t region, uint8_t& mask, uint16_t& generation) {
    if (!device) return kAdapterNotFound;
    if (std::ranges::count(kStatusRegions, region) == 0) return kRegionUnreadable;
    support::Bytes data;
    const int status = ReadWholeRegion(device, region, data);
    // A region shorter than its record is a failure like one that cannot be read: there is no record to judge, and
    // reading the rest from past the region's end would judge bytes that are not there.
    const auto record = support::ByteView(data).read<ImageStatusRecord>();
    if (status != kSuccess || !record) return kFailure;

    const uint32_t signature =
        CoreGetHCPType(device) == kChipAnvil ? kImageStatusSignatureAnvil : kImageStatusSignatureVesper;
    if (!CoreIsImageStatusRegionValid(*record, signature)) {
        TcliDebug("%s: Region has invalid signature!", __func__);
        return kSignatureInvalid;
    }
    if (CoreGetImageStatusMask(&*record) == kImageStatusActive) {
        TcliDebug("%s: Image status mask is Active", __func__);
        mask = kImageStatusActive;
        generation = record->GenerationNumber;
    }
    return kSuccess;
}

int disableOptionROMCmdOnHBA(const SDMDevice* device) {
    return device && isAdapterSupported(device) ? CheckAdapterFlashUpdateStatus(device, true) : kFlashUnsupported;
}

}  // namespace mgapi
