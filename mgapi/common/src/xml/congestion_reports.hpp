// XML reports of the congestion that a port or a target has seen.
#pragma once

#include <string>
#include <vector>

#include "mgapi/core/device.hpp"

namespace mgapi {

/// One value under the name that the XML reports give it, as an attribute or as an element.
struct CongestionField {
    const char* name;
    std::string value;
};

/// The names of the port's current events, or `none` alone.
std::vector<const char*> PortEventNames(const DEVICEPORTPROPERTY& port, const char* none);
/// What a driver of the first congestion interface tells about the port's last events.
std::vector<CongestionField> PortCongestionDetails(const DEVICEPORTPROPERTY& port);

/// A Target group. Returns 0; prints nothing without a target.
int XML_EmitSANCongestionTargetInfo(SDMDevice* device, SDMTarget* target);

/// Renews the record's port property. Returns 0; kAdapterNotFound for null and for a port without the feature.
int XML_EmitSANCongestionHbaPortInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader, bool withStatus);

/// The CongestionInfo group of the all-information report.
void XmlCongestedTargets(const SDMDevice& device);

}  // namespace mgapi
