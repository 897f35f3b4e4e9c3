// The XML reports about the host, one adapter port and the application.
//
// Here and in the other report headers, an XML_ routine writes the current schema and its XML_2_ twin schema 2.
// `withMainHeader` asks for a whole document, `withHbaHeader` for an HBA group around the body.
#pragma once

#include <cstdint>
#include <span>

#include "mgapi/common/src/xml/frame.hpp"

namespace mgapi {

struct AdapterEntry;

/// The host and its ports. Returns 0 or the host query's status.
int XmlHostReport(XmlSchema schema, bool withMainHeader);
int XML_EmitSysGenInfo(bool withMainHeader);
int XML_2_EmitSysGenInfo(bool withMainHeader);

/// A line for each port, and the number of adapters.
void XML_EmitDisplayCorvanAdapters();
void XML_2_EmitDisplayCorvanAdapters();

// These return 0, or kAdapterNotFound without a device.

int XML_EmitHBAInformation(const SDMDevice* device, bool withMainHeader, bool withHbaHeader);

/// Renews the record's port state and, in schema 2, its fabric names.
int XML_EmitHBAGenInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader);
int XML_2_EmitHBAGenInfo(SDMDevice* device, bool withMainHeader, bool withHbaHeader);

int XML_EmitVirtualPortInfo(const AdapterEntry* adapter, bool withMainHeader, bool withHbaHeader);

int XML_EmitPrintFCoEGenInfo(SDMDevice* device, int vlanId, int addressMode, std::span<const uint8_t, 6> vnPortMac,
                             std::span<const uint16_t, 3> mpiVersion, std::span<const uint16_t, 3> edcVersion,
                             bool withMainHeader, bool withHbaHeader);

/// The adapter's or the port's alias. Returns 0.
int XML_EmitAliasInfo(const SDMDevice* device, bool withMainHeader, int aliasType);
int XML_2_EmitAliasInfo(const SDMDevice* device, bool withMainHeader, int aliasType);

/// Returns 0.
int XML_EmitAppBuildInfo(bool withMainHeader);
int XML_2_EmitAppBuildInfo(bool withMainHeader);

/// A whole document of the exit-code file. Returns 0 or kFileOpenFailed.
int XML_DisplayAppExitCodes();

}  // namespace mgapi
