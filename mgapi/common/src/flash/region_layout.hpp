// Services that the two-set update procedures build on: the layout, online activation, firmware attributes, and the
// preparation of an image's configuration regions for one adapter.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/common/src/flash/region_access.hpp"

namespace mgapi {

/// Reads the layout, and sets `size` only when it has the region. Returns 0, -1 for null, kOutOfMemory or
/// kRegionUnreadable.
int GetOptionRomRegionLayout(const SDMDevice* device, RegionLayout& layout, uint32_t region, uint32_t& size);

/// Starts the firmware that an online update wrote, waiting out resets for ten minutes. Returns the last SD status.
SD_UINT32 AppActivateOnlineFlashUpdate(const SDMDevice& device);

/// Sets `attributes` when the firmware is of that kind. Returns 0, or kCardListMismatch for no bytes.
int GetFirmwareAttribute(support::ByteView firmware, uint32_t kind, uint64_t& attributes);

/// Logs the header of a firmware file. Returns 0 (also for null), the status of getFileSize, kFileOpenFailed or
/// kOutOfMemory.
int ReadFirmwareHeaderFile(const char* path, uint32_t kind);

/// The port itself when its index is 1 or 3, else the first such port of its adapter; null without one.
SDMDevice* GetAdapterMgmtPort(SDMDevice* device);

// These stamp the adapter's subsystem ids into a component and seal it again. `component` holds that and no more.
// They return 0 (also for no bytes), or kRomSignatureInvalid for a wrong signature or sum or a table that is cut off.

/// kUnknownAdapter without identifiers.
int UpdateFWAPreloadBuffer(support::MutableByteView component, const sHbaIdentifiers* identifiers);
/// The same, and the SerDes table too; when only that is refused, the first table stays stamped.
int UpdateFBCBuffer(support::MutableByteView component, const sHbaIdentifiers* identifiers);
/// Only checks, without identifiers.
int UpdatePEPBrdCfgBuffer(support::MutableByteView component, const sHbaIdentifiers* identifiers);

}  // namespace mgapi
