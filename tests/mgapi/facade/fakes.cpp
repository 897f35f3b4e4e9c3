#include "tests/mgapi/facade/fakes.hpp"

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/diag/beacon.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/monitor/link_status.hpp"
#include "mgapi/common/src/monitor/private_statistics.hpp"
#include "mgapi/common/src/monitor/statistics.hpp"
#include "mgapi/common/src/san/virtual_ports.hpp"
#include "mgapi/core/fabric.hpp"
#include "mgapi/foapi/failover.hpp"

namespace {

FakeLowerLayers* fake = nullptr;

support::MutableByteView View(void* data, size_t size) { return {static_cast<uint8_t*>(data), size}; }

support::Bytes Copy(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    return {bytes, bytes + size};
}

}  // namespace

FacadeTest::FacadeTest() { fake = &below; }

mgapi::SDMDevice& FacadeTest::addPort(uint16_t deviceId, const std::string& serial, uint32_t portNumber) {
    mgapi::SDMDevice& port = mgapi::GetMyDeviceList().emplace_back();
    const auto number = static_cast<uint32_t>(mgapi::GetMyDeviceList().size());
    port.DeviceHandle = static_cast<int>(number);
    port.DeviceNumber = number - 1;
    port.DeviceChipProperty.VendorID = port.DeviceChipProperty.SubVendorID = 0x1077;
    port.DeviceChipProperty.DeviceID = deviceId;
    port.DeviceNodeProperty.InterfaceType = SD_INTERFACE_PHYSICAL;
    support::Wwn::fromNumber(0x20000024FF000000 + number).copyTo(port.DeviceNodeProperty.WWN);
    support::Wwn::fromNumber(0x21000024FF000000 + number).copyTo(port.DevicePortProperty.WWN);
    mgapi::GetAdapterList().push_back(
        {.PortNumber = portNumber, .WWNN = port.nodeWwn(), .WWPN = port.portWwn(), .SerialNumber = serial});
    return port;
}

MGAPISDMDevice FacadeTest::copyOf(const mgapi::SDMDevice& port) {
    return {.DeviceNodeProperty = port.DeviceNodeProperty, .DevicePortProperty = port.DevicePortProperty};
}

SD_UINT32 SDGetAen(int, PASYNCEVENT events, SD_UINT32 room, SD_PUINT32 count) {
    std::vector<uint32_t> codes;
    const SD_UINT32 status = fake->getAen(codes);
    for (size_t i = 0; i < std::min(codes.size(), room / sizeof *events); ++i) events[i].EventCode = codes[i];
    *count = codes.size();
    return status;
}
SD_UINT32 SDGetHbaDevicePortProperty(int, SD_UINT16, PDEVICEPORTPROPERTY port) { return fake->getPortProperty(*port); }
SD_UINT32 SDGetFwDump(int, SD_UINT16, SD_PVOID data, SD_PUINT32 size) {
    return fake->getFwDump(View(data, *size), *size);
}
SD_UINT32 SDGetTraceBuffer(int, SD_PVOID data, SD_PUINT32 size) {
    return fake->getTraceBuffer(View(data, *size), *size);
}
SD_UINT32 SDGetCnaPortData(int, SD_UINT16, SD_UINT32 operation, SD_PVOID data, SD_PUINT32 size) {
    return fake->getCnaPortData(operation, View(data, *size));
}
SD_UINT32 SDGetVpd(int handle, SD_UINT16, SD_PVOID data, SD_PUINT32 size) {
    return fake->getVpd(handle, View(data, *size));
}
SD_UINT32 SDReadSFPData(int, SD_UINT16, SD_UINT16 device, SD_PVOID data, SD_UINT32 size, SD_UINT16 address,
                        SD_UINT16 options, SD_PVOID) {
    return fake->readI2c(device, address, options, View(data, size));
}
SD_UINT32 SDWriteSFPData(int, SD_UINT16, SD_UINT16 device, const void* data, SD_UINT32 size, SD_UINT16 address,
                         SD_UINT16 options, SD_PVOID) {
    return fake->writeI2c(device, address, options, Copy(data, size));
}
SD_UINT32 SDGetAdapterLockdownState(int, SD_UINT16, PSYSTEM_LOCKDOWN_INFO info) { return fake->getLockdown(*info); }
SD_UINT32 SDSendSCMMgmt(int, SD_UINT16, PSCMHOSTCONFIG request) { return fake->sendScm(*request); }
SD_UINT32 SDGetNVRam(int, SD_UINT16, SD_UINT32, SD_PVOID data, SD_UINT32 size) {
    return fake->getNvram(View(data, size));
}
SD_UINT32 SDUpdateNVRam(int, SD_UINT16, SD_UINT32, SD_PVOID data, SD_UINT32 size) {
    return fake->updateNvram(Copy(data, size));
}
SD_UINT32 SDGetVariableValue(int, const void* image, EnumNVRAMVar variable) {
    return static_cast<const uint8_t*>(image)[variable];
}
SD_UINT32 SDSetVariableValue(int, SD_PVOID image, EnumNVRAMVar variable, SD_UINT32 value) {
    static_cast<uint8_t*>(image)[variable] = value;
    return SD_OK;
}

namespace mgapi {

SD_UINT32 ISDFoGetPaths(int, const FOGETPATHS* request, FOPATHSINFO* paths, uint16_t) {
    return fake->getPaths(*request, *paths);
}

int GetNumberOfAvailableVports(SDMDevice*) { return fake->availableVports(); }
int populateVPortWWNArray(const support::Wwn&, int wanted, int, int) { return fake->generateVportNames(wanted); }
std::span<const int32_t> GetVPortWWNArray() {
    static constexpr int32_t kNames[] = {0x04, 0x0A, 0xB0};
    return kNames;
}
int ParseVportParameters(int command, std::string_view text) { return fake->parseVport(command, std::string(text)); }
int CreateVirtualPortHBA(SDMDevice*) { return fake->changeVport(); }
int DeleteVirtualPortHBA(SDMDevice*) { return fake->changeVport(); }

int GetAdapterBeaconStatus(SDMDevice*, uint32_t& word) { return fake->getBeacon(word); }
int UpdateAdapterBeacon(SDMDevice*, uint32_t word) { return fake->setBeacon(word); }
int GetAdapterFwPrivateStatsData(SDMDevice*, SFWPRIVATESTATS* counters) {
    return fake->getFecCounters(counters->FECCorrErr, counters->FECUncorrErr);
}
LinkStatList GetLinkStatus(SDMDevice*) {
    fake->readLinkStatus(false);
    return nullptr;
}
LinkStatList GetFCoELinkStatus(SDMDevice*) {
    fake->readLinkStatus(true);
    return nullptr;
}
STATEntry* GetHBAStatistics(SDMDevice* port) {
    ++port->DeviceStatistics.IOCount;
    return nullptr;
}

// No fabric answers and no flash tells a version.
int CoreUpdateFabricWWN() { return 0; }
int GetExistingCNAFlashImageVersions(SDMDevice*, MultibootVersions&) { return -1; }

}  // namespace mgapi
