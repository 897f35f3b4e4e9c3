/*
 * Prepares a simulated host, initialises the management library on it, and finds a port by number
 * in the local device list, the core list and the API's adapter tree. The constructors differ only
 * in where the host comes from: it must be in place before Start, and the destructor uninitialises
 * the library. The lookups return pointers to the library's own records and throw
 * std::out_of_range for an unknown number.
 */
#include "tests/harness/mgapi/devices.hpp"

#include <stdexcept>

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/core/device_database.hpp"
#include "tests/harness/system.hpp"

namespace harness {
namespace {

void Start() {
    MGAPI_Initialize(0, nullptr);
    // Counts are cleared only after the initialisation, or its driver calls would show up in the
    // test's figures.
    ResetCallCounts();
}

[[noreturn]] void ThrowNoPort(size_t number) {
    throw std::out_of_range("the library has no port " + std::to_string(number));
}

mgapi::SDMDevice* PortIn(mgapi::SDMDeviceList& list, size_t number) {
    // Matched by DeviceNumber, not by place in the list.
    auto* port = mgapi::FindFirst(list, [number](const mgapi::SDMDevice& each) { return each.DeviceNumber == number; });
    if (port == nullptr) ThrowNoPort(number);
    return port;
}

}  // namespace

Library::Library(const std::string& description, const std::vector<Setting>& settings) {
    CreateHost(description, settings);
    Start();
}

Library::Library(uint16_t deviceId, const std::vector<Setting>& settings) {
    CreateHostWithChip(deviceId, settings);
    Start();
}

Library::Library(ExistingHost) { Start(); }

Library::~Library() { MGAPI_Uninitialize(); }

mgapi::SDMDevice* Library::port(size_t number) const { return PortIn(mgapi::GetMyDeviceList(), number); }

mgapi::SDMDevice* Library::corePort(size_t number) const { return PortIn(mgapi::GetDeviceList(), number); }

MGAPISDMDevice* Library::apiPort(size_t number) const {
    // Walks adapters, their physical ports, then each port's protocol entries; the record sits
    // inside such an entry.
    for (auto* adapter = MGAPI_GetAdapterList()->pFirst; adapter != nullptr; adapter = adapter->pNext) {
        for (auto* port = adapter->pPhyPortList->pFirst; port != nullptr; port = port->pNext) {
            for (auto* function = port->pProtocolList->pFirst; function != nullptr; function = function->pNext) {
                if (function->FCInfo.mSDMDevice.DeviceNumber == number) return &function->FCInfo.mSDMDevice;
            }
        }
    }
    ThrowNoPort(number);
}

void Library::refresh() { MGAPI_RefreshData(); }

mgapi::SDMDevice DeviceWithIds(uint16_t deviceId, uint16_t subsystemVendorId, uint16_t subsystemId) {
    mgapi::SDMDevice device;
    device.DeviceChipProperty.DeviceID = deviceId;
    device.DeviceChipProperty.SubVendorID = subsystemVendorId;
    device.DeviceChipProperty.SubSystemID = subsystemId;
    device.DeviceNodeProperty.InterfaceType = mgapi::interface_type::kPhysical;
    return device;
}

void UseConfiguration(const std::string& content) {
    // The folder written to here must be the one set as the installation folder below.
    PutFile("/tmp/app/tfcli.properties", content);
    mgapi::TCLISetInstallationDir("/tmp/app/");
    mgapi::TCLISetReferenceFile();
}

size_t LayoutRoom(const mgapi::SDMDevice& port) {
    mgapi::RegionLayout layout;
    if (mgapi::QueryRegionLayout(port, layout) != SD_OK) throw std::runtime_error("the port's layout cannot be read");
    // A layout of 4 entries gives 6 times the size of one region record.
    return (layout.entries.size() + 2) * sizeof(SDM_OPT_ROM_REGION);
}

}  // namespace harness
