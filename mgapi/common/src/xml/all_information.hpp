// The XML document of everything that is known about a port, or about every port.
#pragma once

namespace mgapi {

struct SDMDevice;

/// Every port for null. FCoE functions are left out.
void XML_EmitAllInfo(SDMDevice* device, bool withMainHeader);
void XML_2_EmitAllInfo(SDMDevice* device, bool withMainHeader);

// One HBA group each; nothing for null.
void XML_EmitAllInfoForThisOneDevice(SDMDevice* device);
void XML_2_EmitAllInfoForThisOneDevice(SDMDevice* device);
/// About the Cobalt management processor.
void XML_EmitAllInfoForThisFCoEDevice(SDMDevice* device);

}  // namespace mgapi
