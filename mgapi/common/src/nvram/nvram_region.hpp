// The flash regions that hold NVRAM images, for the routines that go past the device library's NVRAM calls.
#pragma once

#include <optional>

#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

// One attempt each. They return the SD status; a write that is stored but not activated counts as 0.
SD_UINT32 ReadRegionOnce(const SDMDevice& port, uint32_t region, support::MutableByteView data);
SD_UINT32 WriteRegionOnce(const SDMDevice& port, uint32_t region, support::ByteView data);

/// Reads a port's NVRAM region, which has the size of an image when the layout gives none. Returns 0,
/// kLayoutUnreadable, kRegionUnreadable or kOutOfMemory; a region that finds no room also says
/// "Unable to allocate memory for temporary buffer!".
int ReadNvramRegion(const SDMDevice& port, uint32_t region, support::Bytes& data);

/// The `nvramType` that names the FCoE NVRAM of a converged port; any other is its FC NVRAM.
inline constexpr uint32_t kFcoeNvramType = 1;

/// Whether the port's PCI function uses the second of a pair of regions; false when it cannot be read.
bool UsesSecondNvramRegion(const SDMDevice& port);

/// The region of that kind of NVRAM on an adapter that has both kinds.
uint32_t NvramRegionOf(const SDMDevice& port, uint32_t nvramType);

}  // namespace mgapi
