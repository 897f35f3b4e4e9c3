#include "mgapi/common/src/san/virtual_ports.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/san/qos_list.hpp"
#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/san/vport_qos.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/scope_exit.hpp"

namespace mgapi {
namespace {

using support::Wwn;

constexpr size_t kLongestDescription = 128;
constexpr uint8_t kSelected = 1;

int g_MaxNoVPorts = kVirtualPortSlots;

int CheckChip(const SDMDevice& device) {
    return CoreGetHCPType(&device) <= kChip5422 ? ReportFeatureUnsupported(device) : kSuccess;
}

AdapterEntry EntryOfNewPort(const SDMDevice& device, const sHBAVirtualPortInfo& request) {
    int16_t siblingsType = kQoSTypePriority;
    const bool byBandwidth =
        IsQoSTypeChanged(&device, siblingsType, kQoSTypePriority) && siblingsType == kQoSTypeBandwidth;
    const CHIPPROPERTY& chip = device.DeviceChipProperty;

    AdapterEntry entry;
    entry.EnableStatus = 1;
    entry.Number = device.DeviceNumber;
    entry.Handle = device.DeviceHandle;
    entry.Description = GetAdapterDescription(&device).substr(0, kLongestDescription);
    entry.Model = DisplayModel(device);
    entry.SerialNumber = GetSerialNo(&device);
    entry.ChipType = static_cast<uint16_t>(LeadingInteger(support::Format("%x", chip.DeviceID)));
    entry.DeviceID = chip.DeviceID;
    entry.SubSystemID = chip.SubSystemID;
    entry.SubVendorID = chip.SubVendorID;
    entry.BeaconStatus = device.BeaconControlFlags;
    entry.NVRAMType = NvramTypeOf(device);

    entry.InterfaceType = interface_type::kVirtual;
    entry.WWNN = request.acNodeName;
    entry.WWPN = request.acPortName;
    entry.cNodeName = GetStringWWN(entry.WWNN.bytes);
    entry.cPortName = GetStringWWN(entry.WWPN.bytes);
    entry.PortID = device.portId();
    entry.NumberOfPorts = entry.vPortId = static_cast<uint16_t>(request.iVirtualPort);
    entry.vSANBound = kNoVirtualSan;
    entry.QoSType = byBandwidth ? kQoSTypeBandwidth : kQoSTypePriority;
    entry.QoSVal = byBandwidth ? 0 : kQoSPriorityLow;
    return entry;
}

int CreateWithGeneratedNames(SDMDevice& device, int count, int available) {
    const int option = TCLIPreferenceGetKeyValue("node.hba.virtual.wwn.random");
    int result = populateVPortWWNArray(device.portWwn(), count, available, option);
    if (result != kSuccess) return result;
    for (const int32_t byte : GetVPortWWNArray().first(GetNumberOfVPortWWN())) {
        int status = ParseVportParameters(kVportCommandCreate, support::Format("%02X", byte));
        if (status == kSuccess) status = CreateVirtualPortHBA(&device);
        if (result == kSuccess) result = status;
    }
    return result;
}

/// Deletes the port in the driver, then its entry and its slot. The name is a copy because both hold it.
int DeleteAndForget(uint32_t instance, uint32_t id, Wwn wwpn) {
    const sHBAVSANVPort request{.iAdapterNumber = static_cast<int32_t>(instance),
                                .iVirtualPort = static_cast<int32_t>(id)};
    if (const int status = DeleteVirtualPort(request)) return status;
    for (AdapterEntry& entry : GetAdapterList()) std::ranges::replace(entry.WindowsVPortArray, wwpn, Wwn());
    const AdapterEntry* entry = FindAdapterInAdapterListByWWN(wwpn);
    return entry != nullptr ? DeleteAdapterNodeFromAdapterList(*entry) : kSuccess;
}

int DeleteOne(uint32_t instance, const std::string& model, uint32_t id) {
    const Wwn wwpn = g_UserVPortOption->acPortName;
    if (DeleteAndForget(instance, id, wwpn) != kSuccess) {
        return ReportFailure(kVportDeleteFailed, "Unable to delete vPort %s of HBA instance %u - %s!",
                             wwpn.text().c_str(), instance, model.c_str());
    }
    ReportSuccess(false, "Configuration changed, vPort %s of HBA instance %d has been deleted.", wwpn.text().c_str(),
                  instance);
    return kSuccess;
}

struct Deletions {
    int done = 0;
    int failed = 0;

    void add(int status) { ++(status == kSuccess ? done : failed); }

    int report(uint32_t instance, const std::string& model) const {
        if (failed != 0) {
            return ReportFailure(kVportDeleteFailed,
                                 "Unable to delete selected virtual port(s) of HBA instance %u - %s!", instance,
                                 model.c_str());
        }
        ReportSuccess(false, "Configuration changed, %d vPort(s) of HBA instance %d - %s have been deleted.", done,
                      instance, model.c_str());
        return kSuccess;
    }
};

int DeleteSelected(const SDMDevice& device) {
    Deletions deletions;
    for (uint32_t id = 0; id < kVirtualPortSlots; ++id) {
        const auto info = FindVPortByVPortID(device.DeviceNumber, id);
        if (!info || !IsWwpnValid(info->wwpn)) continue;
        const AdapterEntry* entry = FindAdapterInAdapterListByWWN(info->wwpn);
        if (entry == nullptr || entry->ConfigStatus != kSelected || !FindDeviceInDeviceListByDeviceWWPN(info->wwpn))
            continue;
        deletions.add(DeleteAndForget(device.DeviceNumber, info->id, info->wwpn));
    }
    if (deletions.done + deletions.failed != 0) return deletions.report(device.DeviceNumber, DisplayModel(device));
    ReportSuccess(false, "No virtual port(s) of HBA instance %d were selected!", device.DeviceNumber);
    return kAdapterNotFound;
}

int DeleteNamed(const SDMDevice& device) {
    const Wwn wwpn = g_UserVPortOption->acPortName;
    const AdapterEntry* entry =
        FindDeviceInDeviceListByDeviceWWPN(wwpn) ? FindAdapterInAdapterListByWWN(wwpn) : nullptr;
    const auto info = entry != nullptr ? FindVPortByVPortID(device.DeviceNumber, entry->vPortId) : std::nullopt;
    // Ids repeat from port to port: the name of another port's virtual port must not cost this one its own.
    if (!info || Wwn(info->wwpn) != wwpn) return ReportNoSuchVirtualPort(kVportNotFound, device.DeviceNumber);
    return DeleteOne(device.DeviceNumber, DisplayModel(device), info->id);
}

}  // namespace

int GetMaxVports() { return g_MaxNoVPorts; }
int GetMaxSupportedNoVports() { return g_MaxNoVPorts; }
void SetMaxSupportedNoVports(int maximum) { g_MaxNoVPorts = maximum; }

void SetMaxSupportedVPortsByDriver(const SDMDevice* /*device*/, std::string_view /*driverVersion*/) {
    SetMaxSupportedNoVports(kMostVportsOfDriver);
}

int GetNumberOfAvailableVports(SDMDevice* device) {
    const int maximum = GetMaxVports();
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(device);
    if (entry == nullptr || maximum < 0) return maximum;
    const std::span slots(entry->WindowsVPortArray);
    const size_t counted = std::min(slots.size(), static_cast<size_t>(maximum) + 1);
    return maximum - static_cast<int>(std::ranges::count_if(slots.first(counted), IsWwpnValid));
}

std::optional<sHBAVirtualPortNumber> CreateVirtualPortAdapter(sHBAVirtualPortInfo& request) {
    const SDMDevice* device = FindDeviceInDeviceListByDeviceNumber(request.iAdapterNumber);
    if (device == nullptr) return std::nullopt;
    SD_UINT32 id = 0;
    const SD_UINT32 status = SDCreateVport(device->DeviceHandle, request.acNodeName.bytes.data(),
                                           request.acPortName.bytes.data(), request.iOptions, &id);
    if (status != SD_OK) {
        CoreError("CreateVirtualPortAdapter: Error creating VPort from physical port instance %d - %s (0x%x - %s)!",
                  device->DeviceHandle, device->model().c_str(), status, SDGetErrorString(status));
        return sHBAVirtualPortNumber{.iStatus = static_cast<int32_t>(status)};
    }
    const auto info = FindVPortByVPortID(request.iAdapterNumber, id);
    if (!info) return sHBAVirtualPortNumber{.iVirtualPort = static_cast<int32_t>(id), .iStatus = kVportNotFound};
    request.iVirtualPort = static_cast<int32_t>(id);
    return sHBAVirtualPortNumber{.iVirtualPort = request.iVirtualPort,
                                 .iAvailableVPorts = static_cast<int32_t>(info->free),
                                 .iUsedVPorts = static_cast<int32_t>(info->used)};
}

int AddNewvPortToAdapterList(const SDMDevice& device, const sHBAVirtualPortInfo& request) {
    AdapterEntry entry;
    int status = kVportCreateFailed;
    if (!support::TryAllocate([&] {
            entry = EntryOfNewPort(device, request);
            status = AddAdapterToAdapterList(entry);
        })) {
        return kVportCreateFailed;
    }
    // The list refuses an entry that it has no room for as it refuses one that it holds; only the first is the
    // entry's own lack of memory.
    if (status == kFailure && FindAdapterInAdapterList(entry) == nullptr) return kVportCreateFailed;
    if (status != kSuccess) return status;
    AdapterEntry* physical = FindAdapterInAdapterListByWWN(device.portWwn());
    const auto slot = static_cast<size_t>(request.iVirtualPort);
    if (physical != nullptr && slot < physical->WindowsVPortArray.size())
        physical->WindowsVPortArray[slot] = entry.WWPN;
    SetQoSEnableState(&entry, "true", QoSPortKind::Virtual);
    return kSuccess;
}

int CreateVirtualPortHBA(SDMDevice* device) {
    if (device == nullptr) return ReportNoCompatibleHba();
    if (const int status = CheckChip(*device)) return status;
    const uint32_t instance = device->DeviceNumber;
    const std::string model = DisplayModel(*device);
    Wwn name;
    if (const int status = GenerateVPortWWN(device, name)) {
        return ReportFailure(status, "Duplicate vPort WWPN %s (HBA instance %u - %s!", name.text().c_str(), instance,
                             model.c_str());
    }

    SetUpdateQoSListStatus(0);
    const support::ScopeExit resume([] { SetUpdateQoSListStatus(1); });
    sHBAVirtualPortInfo request{
        .iAdapterNumber = static_cast<int32_t>(instance), .acNodeName = name, .acPortName = name};
    const auto created = CreateVirtualPortAdapter(request);
    if (!created || created->iStatus != kSuccess) {
        return ReportFailure(kVportCreateFailed, "Unable to create vPort %s of HBA instance %u - %s!",
                             name.text().c_str(), instance, model.c_str());
    }
    // The driver has made the port, so the creation succeeded even when the adapter list had no room for it: the
    // list is rebuilt from the driver at the next refresh, and then holds it.
    AddNewvPortToAdapterList(*device, request);
    ReportSuccess(false, "New vPort %s of HBA instance %d was created successfully", name.text().c_str(), instance);
    return kSuccess;
}

int CmdLineCreateVirtualPortsHBA(SDMDevice* device) {
    if (device == nullptr) return kVportCreateFailed;
    SetMaxSupportedVPortsByDriver(device, CleanStr(device->driverVersion()));
    const int available = GetNumberOfAvailableVports(device);
    if (!g_UserVPortOption) return kVportCreateFailed;
    if (g_UserVPortOption->iGenType != kVportValueGiven) {
        return CreateWithGeneratedNames(*device, std::min(g_UserVPortOption->iMaxVports, available), available);
    }
    populateVPortWWNArray(device->portWwn(), std::min(available, 1), available, kVportNameFromUser);
    return CreateVirtualPortHBA(device);
}

int DeleteVirtualPort(const sHBAVSANVPort& request) {
    const SDMDevice* device = FindDeviceInDeviceListByDeviceNumber(request.iAdapterNumber);
    if (device == nullptr) return kVportDeleteFailed;
    const SD_UINT32 status = SDDeleteVport(device->DeviceHandle, request.iVirtualPort);
    if (status == SD_OK) return kSuccess;
    TcliDebug("DeleteVirtualPort: Unable to delete vPort %d %s", request.iVirtualPort, SdFailureText(status).c_str());
    return kVportDeleteFailed;
}

int DeleteVirtualPortHBA(SDMDevice* device) {
    if (device == nullptr) return ReportNoCompatibleHba();
    if (const int status = CheckVirtualPortRequest(*device)) return status;
    return g_UserVPortOption->iGenType == kVportAllOrAuto ? DeleteSelected(*device) : DeleteNamed(*device);
}

int CmdLineDeleteVirtualPortHBA(SDMDevice* device) {
    const int status = SelectVirtualPorts(device, kVportNotFound);
    return status != kSuccess ? status : DeleteVirtualPortHBA(device);
}

int DeletevPortInAdapterList(const AdapterEntry* entry) {
    if (entry == nullptr) return ReportNoCompatibleHba();
    if (!g_UserVPortOption) return kVportInvalidArgument;  // no options parsed: nothing names a port
    std::optional<AdapterEntry> copy;                      // a deletion changes the list
    if (!support::TryAllocate([&] { copy.emplace(*entry); })) return ReportOutOfMemory();
    const AdapterEntry& given = *copy;
    if (g_UserVPortOption->iGenType != kVportAllOrAuto) {
        if (FindAdapterInAdapterList(given) == nullptr) return ReportNoSuchVirtualPort(kVportNotFound, given.Number);
        if (given.WWPN != g_UserVPortOption->acPortName) return kAdapterNotFound;
        return DeleteOne(given.Number, given.Model, given.vPortId);
    }
    Deletions deletions;
    for (uint32_t slot = 0; slot < given.WindowsVPortArray.size(); ++slot) {
        const Wwn& wwpn = given.WindowsVPortArray[slot];
        const SDMDevice* port = IsWwpnValid(wwpn) ? FindDeviceInDeviceListByDeviceWWPN(wwpn) : nullptr;
        if (port != nullptr) deletions.add(DeleteAndForget(port->DeviceNumber, slot, wwpn));
    }
    return deletions.report(given.Number, given.Model);
}

int GetvPortBindingState(const AdapterEntry* entry) { return entry != nullptr ? entry->vSANBound : kNoVirtualSan; }

int UpdatevPortBoundvSANId(const AdapterEntry* entry, int16_t fabric) {
    AdapterEntry* listed = entry != nullptr ? FindAdapterInAdapterList(*entry) : nullptr;
    if (listed == nullptr) return kFailure;
    listed->vSANBound = fabric;
    return kSuccess;
}

int CheckVirtualPortRequest(const SDMDevice& device) {
    if (const int status = CheckChip(device)) return status;
    // A request made before any options were parsed names nothing, and is refused rather than read from no record.
    return g_UserVPortOption ? kSuccess : kVportInvalidArgument;
}

int SelectVirtualPorts(const SDMDevice* device, int missing) {
    if (device == nullptr) return kAdapterNotFound;
    if (!g_UserVPortOption) return kVportInvalidArgument;  // no options parsed: nothing names a port
    if (g_UserVPortOption->iGenType == kVportAllOrAuto)
        return UpdateAllAdapterEntryNodesInAdapterList(device, kSelected);
    const AdapterEntry* entry = FindAdapterInAdapterListByWWN(g_UserVPortOption->acPortName);
    if (entry == nullptr) return ReportNoSuchVirtualPort(missing, device->DeviceNumber);
    return UpdateAdapterEntryNodeInAdapterList(entry, kSelected, false);
}

int ReportNoSuchVirtualPort(int status, uint32_t instance) {
    return ReportFailure(status, "Specified vPort %s does not exist (HBA instance %u)!",
                         UserVportOptions().acPortName.text().c_str(), instance);
}

}  // namespace mgapi
