// The report of everything that is known about a port, or about every port, as text or as an XML document.
#pragma once

#include <cstdint>

#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;

// These return 0, or kAdapterNotFound after reporting it. A section that fails does not end the report.
int DisplayAllInformation();
int DisplayAllInformationByDevWWPN(const support::Wwn& wwpn);
int DisplayAllInformationByDevNum(uint32_t instance);

/// The host, the adapter list and the port's report; every port's for null. FCoE functions are left out.
void AllInfo(SDMDevice* device);
void AllInfoForThisOneDevice(SDMDevice* device);
/// The report of the Cobalt management processor.
void AllInfoForThisFCoEDevice(SDMDevice* device);

}  // namespace mgapi
