// The XML reports about the host and about one adapter port.
#pragma once

namespace mgapi {

struct SDMDevice;

/// The host and its ports. Returns 0 or the host query's status.
int XML_EmitSysGenInfo(bool withMainHeader);
/// The adapter's or the port's alias. Returns 0.
int XML_EmitAliasInfo(const SDMDevice* device, bool withMainHeader, int aliasType);

}  // namespace mgapi
