// The groups and loops that several XML reports put around their bodies.
#pragma once

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {

/// Runs `body`, inside a Target group if that is wanted.
template <typename Body>
void XmlTargetGroup(bool wanted, const SDMTarget* target, Body body) {
    if (wanted) XML_EmitTargetHeader(target);
    body();
    if (wanted) XML_EmitTargetFooter();
}

/// Runs `body` on the port inside the wide frame; for null on every port, each in an HBA group of its own.
template <typename Body>
void XmlPortOrHost(XmlReportFrame frame, SDMDevice* device, Body body) {
    if (device == nullptr) frame.withHbaHeader = false;
    frame.beginWide(device);
    if (device != nullptr) {
        body(*device);
    } else {
        for (SDMDevice& port : GetMyDeviceList()) {
            XmlWideHbaHeader(frame.schema, &port);
            body(port);
            XML_EmitHBAFooter();
        }
    }
    frame.endWide();
}

/// A document of every port's report, which ends with `failure` when one of them fails. Returns 0, the last failure,
/// or kAdapterNotFound on a host without ports.
template <typename Report>
int XmlEveryPort(XmlSchema schema, const char* failure, Report report, bool withMainHeader = true) {
    // The local list always exists, so a host without a list is a host without ports: that is reported as the failure
    // it is, never as a document of Status 0 that returns 0.
    // The last failure is kept, as the VPD, flash and SFP walks want. The PCI-function walk would want the first,
    // but one port's PCI report fails only without a device, which this walk never hands it, so there the two are
    // the same.
    if (GetMyDeviceList().empty())
        return XmlDeviceMissing(schema, kNoCompatibleHbaText, withMainHeader, withMainHeader);
    const XmlReportFrame frame{schema, withMainHeader, false};
    frame.begin(nullptr);
    int result = kSuccess;
    for (SDMDevice& port : GetMyDeviceList()) {
        if (const int status = report(port)) result = status;
    }
    frame.end(result != kSuccess ? failure : nullptr);
    return result;
}

}  // namespace mgapi
