// Shows which of a port's targets are bound, and to which ID. Each routine returns 0 or kAdapterNotFound.
#pragma once

#include "mgapi/core/device.hpp"

namespace mgapi {

/// As text or XML; every port that is not an FCoE function when `device` is null.
int DisplayTargetPersistBinding(SDMDevice* device);

/// As text, from the binding list.
int retrieveTargetPersistentDataSpecificHBA(SDMDevice* device);

/// As text, from the persistent-device list; a bound target takes its stored ID. The first shows the addresses that
/// the targets have now, the second the stored ones, and has an XML form.
int retrieveTargetPersistentDataSpecificHBAOld(SDMDevice* device);
int GetTargetPersistentData(SDMDevice* device);

}  // namespace mgapi
