#include "mgapi/common/src/san/virtual_port_lookup.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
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

}  // namespace

bool IsWwpnValid(const support::Wwn& wwpn) {
    using support::AllBytesAre;
    return !wwpn.isZero() && !AllBytesAre(wwpn.bytes, 0xFF) && !AllBytesAre(wwpn.bytes, '0');
}

int GetDeviceMaxVportsSupportQOS(const SDMDevice* /*device*/) { return kVirtualPortsWithQoS; }

SDMDevice* FindVMwareVirtualPort(const SDMDevice* physicalPort, std::string_view serialNumber, uint32_t index) {
    if (!CanHaveVirtualPorts(physicalPort)) return nullptr;
    // The serial number comes last, because it may cost a VPD read.
    return FindFirst(GetDeviceList(), [&](const SDMDevice& other) {
        return other.isVirtual() && GetVirtualPortID(other) == index &&
               other.DeviceNumber != physicalPort->DeviceNumber && SharesAddressPrefix(*physicalPort, other) &&
               other.DeviceChipProperty.PortNumber == PhysicalPortNumber(*physicalPort) &&
               support::EqualsIgnoringCase(GetAdapterSerialNo(&other), serialNumber);
    });
}

SDMDevice* FindSolarisVirtualPort(const SDMDevice* physicalPort, std::string_view serialNumber, uint32_t index) {
    if (!CanHaveVirtualPorts(physicalPort) || isCVCDriver(physicalPort)) return nullptr;
    return FindFirst(GetDeviceList(), [&](const SDMDevice& other) {
        return other.isVirtual() && GetVirtualPortID(other) == index &&
               DifferInSecondByteAlone(other.portWwn(), physicalPort->portWwn()) &&
               support::EqualsIgnoringCase(GetAdapterSerialNo(&other), serialNumber);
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
