#include "mgapi/common/src/san/virtual_port_lookup.hpp"

#include <algorithm>
#include <bit>
#include <vector>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/core/device_database.hpp"
#include "support/id_set.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr int kVirtualPortsWithQoS = 15;

/// A virtual port shares its physical port's domain and area; through an FCoE switch only the domain.
bool SharesAddressPrefix(const SDMDevice& physicalPort, const SDMDevice& other) {
    const bool converged =
        support::IsAmong(CoreGetHCPType(&physicalPort), {kChip8001, kChipK4K, kChipTundraCna, kChipSteppe});
    const PortId own = physicalPort.portId();
    const PortId theirs = other.portId();
    return own[0] == theirs[0] && (converged || own[1] == theirs[1]);
}

/// While its entry is being filled the port is not listed yet, and only its record knows its number.
int PhysicalPortNumber(const SDMDevice& port) {
    if (FindAdapterInAdapterListBySDMDevice(&port) != nullptr) return GetPortIndex(&port);
    return std::max(port.DeviceFlashSequenceNumber, 1);
}

bool CanHaveVirtualPorts(const SDMDevice* port) {
    return port != nullptr && !port->isVirtual() && port->portId() != PortId{};
}

bool DifferInSecondByteAlone(support::Wwn a, const support::Wwn& b) {
    const bool differ = a.bytes[1] != b.bytes[1];
    a.bytes[1] = b.bytes[1];
    return differ && a == b;
}

/// What the core database alone decides of whether `other` is a virtual port of the physical port.
bool MayBeVirtualPortOf(const SDMDevice& physicalPort, const SDMDevice& other) {
    return other.isVirtual() && other.DeviceNumber != physicalPort.DeviceNumber &&
           SharesAddressPrefix(physicalPort, other);
}

/// The rest, which asks the adapter entries. The serial number comes last, because it may cost a VPD read.
bool IsVirtualPortOf(const SDMDevice& physicalPort, const SDMDevice& other, std::string_view serialNumber) {
    return other.DeviceChipProperty.PortNumber == PhysicalPortNumber(physicalPort) &&
           SameAdapter(GetAdapterSerialNo(&other), serialNumber);
}

}  // namespace

bool IsWwpnValid(const support::Wwn& wwpn) {
    // Each pattern repeats one byte, so the order of the bytes in the word does not matter.
    constexpr uint64_t kAllCharacterZero = 0x3030303030303030;
    const auto word = std::bit_cast<uint64_t>(wwpn.bytes);
    return word != 0 && word != UINT64_MAX && word != kAllCharacterZero;
}

int GetDeviceMaxVportsSupportQOS(const SDMDevice* /*device*/) { return kVirtualPortsWithQoS; }

SDMDevice* FindVMwareVirtualPort(const SDMDevice* physicalPort, std::string_view serialNumber, uint32_t index) {
    if (!CanHaveVirtualPorts(physicalPort)) return nullptr;
    return FindFirst(GetDeviceList(), [&](const SDMDevice& other) {
        return GetVirtualPortID(other) == index && MayBeVirtualPortOf(*physicalPort, other) &&
               IsVirtualPortOf(*physicalPort, other, serialNumber);
    });
}

void ForEachVMwareVirtualPort(const SDMDevice& physicalPort, std::string_view serialNumber,
                              const std::function<void(uint32_t index, const SDMDevice& port)>& found) {
    if (!CanHaveVirtualPorts(&physicalPort)) return;
    // The core database does not change while the entries are filled, so what it alone decides is judged once; the
    // ports that pass are then tried index by index, in the database's order within an index, as the search would.
    std::vector<const SDMDevice*> candidates;
    for (const SDMDevice& other : GetDeviceList()) {
        if (GetVirtualPortID(other) < kVirtualPortSlots && MayBeVirtualPortOf(physicalPort, other)) {
            candidates.push_back(&other);
        }
    }
    std::ranges::stable_sort(candidates, {}, [](const SDMDevice* port) { return GetVirtualPortID(*port); });
    for (auto next = candidates.begin(); next != candidates.end();) {
        const uint32_t index = GetVirtualPortID(**next);
        const auto end = std::find_if(next, candidates.end(),
                                      [&](const SDMDevice* port) { return GetVirtualPortID(*port) != index; });
        const auto match = std::find_if(
            next, end, [&](const SDMDevice* port) { return IsVirtualPortOf(physicalPort, *port, serialNumber); });
        if (match != end) found(index, **match);
        next = end;
    }
}

SDMDevice* FindSolarisVirtualPort(const SDMDevice* physicalPort, std::string_view serialNumber, uint32_t index) {
    if (!CanHaveVirtualPorts(physicalPort) || isCVCDriver(physicalPort)) return nullptr;
    return FindFirst(GetDeviceList(), [&](const SDMDevice& other) {
        return other.isVirtual() && GetVirtualPortID(other) == index &&
               DifferInSecondByteAlone(other.portWwn(), physicalPort->portWwn()) &&
               SameAdapter(GetAdapterSerialNo(&other), serialNumber);
    });
}

std::optional<VPORT_INFO> FindVPortByVPortID(uint32_t deviceNumber, uint32_t id) {
    const SDMDevice* device = FindSDMDeviceInSDMDeviceList(deviceNumber);
    if (device == nullptr) return std::nullopt;
    for (uint32_t slot = 0; slot < kVirtualPortSlots; ++slot) {
        VPORT_INFO info{};
        if (SDVportGetinfo(device->DeviceHandle, slot, &info) == SD_OK && info.id == id) return info;
    }
    return std::nullopt;
}

}  // namespace mgapi
