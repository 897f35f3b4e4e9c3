// How reports name a target.
#pragma once

#include <string>

#include "mgapi/core/device.hpp"

namespace mgapi {

/// The name of the target's type, followed by a blank.
std::string GetDeviceTypeStr(const SDMTarget& target);

/// The vendor, a blank and the product, trimmed at both ends.
std::string TargetInfoText(const SDMTarget& target);

/// The adapter's header, the target's identity and a rule; either record may be null. Prints nothing in XML mode.
void PrintTargetHeader(const SDMDevice* device, const SDMTarget* target);

/// The line of 80 hyphens that ends a header or a row.
void PrintTargetRule();

}  // namespace mgapi
