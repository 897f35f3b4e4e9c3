// Turns the local device list into the adapter model.
#pragma once

#include <mgapi/model.h>

#include <string>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// Adds an entry for each port of the local list, grouped by serial number and physical port, and returns 0. It also
/// writes the fabric's names and any default for the supported speeds into the local list.
MG_UINT32 BuildAdapterInfoForFC(MGAPI_AdapterEntryList& list);

/// The model's adapter of the port, or null: by the serial number, and for a port without one as the builder groups it.
MGAPI_ADAPTER* FindAdapterEntryOfPort(MGAPI_AdapterEntryList* list, const SDMDevice& port);

/// Fills the adapter's version texts from one of its ports. A multi-boot version that cannot be found stays as it is.
void GetHBAOptionROMVersions(MGAPI_ADAPTER& adapter, SDMDevice& device);

/// The multi-boot version of the adapter last examined.
extern std::string g_multibootVersion;

/// Reads the port's VPD for PrintVPD. Returns the read's status, or 1 for null or a chip before the 4 Gb ones.
MG_INT32 GetHBAVPDData2(const SDMDevice* device);

/// Sets g_multibootVersion from the last of the keywords "RM", "V9" and "VV" in the image.
void PrintVPD(support::ByteView vpd);

}  // namespace mgapi
