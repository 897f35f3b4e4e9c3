// Finding the virtual ports of a physical port.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

inline constexpr ChipType kFirstChipWithVirtualPorts = kChip2422;

/// False for the three patterns that mark a free slot: all 0x00, all 0xFF, all '0'.
bool IsWwpnValid(const support::Wwn& wwpn);

/// How many of a port's virtual ports QoS settings cover.
int GetDeviceMaxVportsSupportQOS(const SDMDevice* device);

/// The VMware driver lists virtual ports as instances of their own. This finds, in the core database, the one with
/// the given index that belongs to the physical port; null when there is none or the port has no address.
SDMDevice* FindVMwareVirtualPort(const SDMDevice* physicalPort, std::string_view serialNumber, uint32_t index);

/// FindVMwareVirtualPort's answer for each index from 0 up to kVirtualPortSlots, in that order, from one walk of the
/// core database: `found(index, port)` for each index that has a port. It asks the adapter entries (and perhaps the
/// driver, for a serial number) what FindVMwareVirtualPort would, in the same order, so `found` may change the
/// entries.
void ForEachVMwareVirtualPort(const SDMDevice& physicalPort, std::string_view serialNumber,
                              const std::function<void(uint32_t index, const SDMDevice& port)>& found);

/// The same where a virtual port differs from its physical port in the WWPN's second byte alone; never found with
/// the newer driver.
SDMDevice* FindSolarisVirtualPort(const SDMDevice* physicalPort, std::string_view serialNumber, uint32_t index);

/// Other drivers are asked slot by slot for the virtual port with the given id.
std::optional<VPORT_INFO> FindVPortByVPortID(uint32_t deviceNumber, uint32_t id);

}  // namespace mgapi
