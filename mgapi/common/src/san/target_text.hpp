// How reports name a target.
#pragma once

#include <string>

#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {

/// The name of the target's type, followed by a blank.
std::string GetDeviceTypeStr(const SDMTarget& target);

/// The vendor, a blank and the product, trimmed at both ends.
std::string TargetInfoText(const SDMTarget& target);

/// The adapter's header, the target's identity and a rule; either record may be null. Prints nothing in XML mode.
void PrintTargetHeader(const SDMDevice* device, const SDMTarget* target);

/// The line of 80 hyphens that ends a header or a row.
void PrintTargetRule();
/// The line of 60 that ends the block of a target or a LUN.
void PrintBlockRule();
/// In the interactive menu, waits after every fifth of `total` blocks but the last.
void PauseAfterPage(size_t shown, size_t total);

std::string TargetSerialNumber(const SDMTarget& target);

/// "No fabric attached devices on selected HBA (Instance N)!"
std::string NoAttachedDevicesText(const SDMDevice& device);
/// That text as a failure; returns `status`.
int ReportNoAttachedDevices(const SDMDevice& device, int status = kTargetNotFound);
/// "Specified device not found ..."; kTargetNotFound.
int ReportTargetNotFound(const support::Wwn& wwpn);
int ReportTargetNotFound(const PortId& portId);

}  // namespace mgapi
