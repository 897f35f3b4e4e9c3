// Counting and numbering the ports of an adapter, and which of them a flash update goes through.
#include <algorithm>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace update_class;

// Results of hasSingleBIOSChip.
constexpr int kOwnBiosChips = 0;
constexpr int kBiosThroughFirstPort = 1;
constexpr int kBiosThroughSecondPort = 2;

bool IsSameBoardType(const SDMDevice& a, const SDMDevice& b) {
    return IsBoard(&a, b.DeviceChipProperty.SubVendorID, {b.DeviceChipProperty.SubSystemID});
}

int UpdateClassByPortIndex(int index, bool allPorts) {
    if (index == 1) return kFirstPort;
    if (index == 2) return allPorts ? kSecondPortAllPorts : kSecondPort;
    if (index % 2 != 0) return allPorts ? kOddPortAllPorts : kOddPort;
    return allPorts ? kEvenPortAllPorts : kEvenPort;
}

int UpdateClassOf2GbPort(const SDMDevice& port) {
    if (isHostSystemType("IA64") || isHostSystemType("ia64")) return kItaniumHost;
    switch (hasSingleBIOSChip(&port)) {
        case kOwnBiosChips: return kFirstPort;
        case kBiosThroughFirstPort: return GetPortIndexOEM(&port) % 2 == 0 ? kFirstPort : kSecondPort;
        case kBiosThroughSecondPort: return GetPortIndexOEM(&port) % 2 != 0 ? kFirstPort : kSecondPort;
        default: return kUnsupported;
    }
}

}  // namespace

bool QueryHBAType(const SDMDevice* device) {
    if (device == nullptr) return false;
    const auto ports = PortsOfAdapter(*device);
    for (const SDMDevice* port : ports) {
        TcliDebug("Found HBA %d - %s %s", port->DeviceNumber, port->model().c_str(), port->portWwn().text().c_str());
    }
    return ports.size() > 1;
}

int GetNumberOfPortsOnThisHBA(const SDMDevice* device) {
    if (device == nullptr) return 0;
    return static_cast<int>(
        std::ranges::count_if(PortsOfAdapter(*device), [](const SDMDevice* port) { return !port->isVirtual(); }));
}

int GetPortIndexOEM(const SDMDevice* device) {
    if (device == nullptr) return 0;
    int position = -1;
    for (const SDMDevice& port : GetMyDeviceList()) {
        if (position == 1) position = -1;
        if (IsSameBoardType(port, *device)) ++position;
        if (port.hasNamesOf(*device)) {
            TcliDebug("GetPortIndexOEM: return HBA %s %s (hw port=%d)", port.model().c_str(),
                      port.portWwn().text().c_str(), position);
            return position;
        }
    }
    return -1;
}

int GetNumberOfPortsOEMHBA(const SDMDevice* device) {
    constexpr int kCountStartsOverAt = 3;
    if (device == nullptr) return 0;
    int count = 0;
    for (const SDMDevice& port : GetMyDeviceList()) {
        if (count == kCountStartsOverAt) count = 0;
        if (IsSameBoardType(port, *device)) ++count;
    }
    return count;
}

int GetAdapterPciPhysicalPortNumber(const SDMDevice* device) {
    constexpr std::array<int, 8> kLowestPortOfPciFunction{1, 2, 1, 2, 0, 0, 1, 2};
    if (device == nullptr) return -1;
    const int number =
        std::max<int>(device->DeviceChipProperty.PortNumber, kLowestPortOfPciFunction[device->pciFunction()]);
    TcliDebug("GetAdapterPciPhysicalPortNumber: Return Port Number %d", number);
    return number;
}

int CheckAdapterFlashUpdateStatus(const SDMDevice* device, bool enableAllPorts) {
    int updateClass = kUnsupported;
    if (isAdapterSupported(device)) {
        if (CoreGetHCPType(device) >= kChip5422 && device->isFcoeFunction()) {
            updateClass = kFcoeFunction;
        } else if (!isHCP2431(device)) {
            updateClass = CheckPortUpdateOption(device, enableAllPorts);
        }
    }
    TcliDebug("CheckAdapterFlashUpdateStatus: return=%d", updateClass);
    return updateClass;
}

int CheckPortUpdateOption(const SDMDevice* device, bool enableAllPorts) {
    if (device == nullptr) return kUnsupported;
    if (IsBoard(device, subsystem_vendor::kCisco, {0x004A})) enableAllPorts = true;

    const std::string subject =
        support::Format("CheckPortUpdateOption: HBA instance %d (%s) Port %d %s", device->DeviceNumber,
                        device->model().c_str(), GetPortIndex(device), device->portWwn().text().c_str());
    TcliDebug("%s", subject.c_str());
    if (CoreGetHCPType(device) >= kChip5422 && GetNumberOfPortsOnThisHBA(device) == 1) return kFirstPort;

    const auto ports = PortsOfAdapter(*device);
    const auto own = std::ranges::find_if(ports, [device](const SDMDevice* port) { return port->hasNamesOf(*device); });
    if (own == ports.end()) return kUnsupported;

    const int updateClass = CoreGetHCPType(*own) >= kChip5422
                                ? UpdateClassByPortIndex(GetPortIndex(*own), enableAllPorts)
                                : UpdateClassOf2GbPort(**own);
    TcliDebug("%s: updateStatus=%d", subject.c_str(), updateClass);
    return updateClass;
}

}  // namespace mgapi
