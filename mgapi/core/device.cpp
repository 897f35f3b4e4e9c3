/*
 * Gives typed values and strings from the raw driver records that a target or a device holds. Each
 * accessor converts on the call and caches nothing, so a refreshed record shows at the next one;
 * address() and hasNamesOf() build on the WWN accessors.
 */
#include "mgapi/core/device.hpp"

#include "support/text.hpp"

namespace mgapi {

using support::FieldText;
using support::Wwn;

Wwn SDMTarget::nodeWwn() const { return DiscTargetProperty.NodeWWN; }
Wwn SDMTarget::portWwn() const { return DiscTargetProperty.PortWWN; }
PortId SDMTarget::portId() const { return std::to_array(DiscTargetProperty.PortID); }

std::string SDMTarget::vendor() const { return FieldText(TargetVendorID); }
std::string SDMTarget::product() const { return FieldText(TargetProductID); }
std::string SDMTarget::revision() const { return FieldText(TargetRevision); }

DESTINATIONADDRESS SDMTarget::address(uint16_t lun) const {
    // Zeroed first, so a member not set here goes out as zero. The address type has to agree with
    // the PortWWN member filled in after it.
    DESTINATIONADDRESS destination{};
    destination.AddressType = SD_ADDRESS_PORT_WWN;
    portWwn().copyTo(destination.AddressUsing.PortWWN);
    destination.LunNumber = lun;
    return destination;
}

Wwn SDMDevice::nodeWwn() const { return DeviceNodeProperty.WWN; }
Wwn SDMDevice::portWwn() const { return DevicePortProperty.WWN; }
PortId SDMDevice::portId() const { return std::to_array(DevicePortProperty.PortID); }

std::string SDMDevice::model() const { return FieldText(DeviceNodeProperty.Model); }
std::string SDMDevice::driverVersion() const { return FieldText(DeviceNodeProperty.DriverVersion); }
std::string SDMDevice::firmwareVersion() const { return FieldText(DeviceNodeProperty.FirmwareVersion); }
std::string SDMDevice::optionRomVersion() const { return FieldText(DeviceNodeProperty.OptionRomVersion); }

// Leaves out the port ID, which IsSamePort also compares: a port that was given a new fabric
// address still matches here.
bool SDMDevice::hasNamesOf(const SDMDevice& other) const {
    return portWwn() == other.portWwn() && nodeWwn() == other.nodeWwn();
}

}  // namespace mgapi
