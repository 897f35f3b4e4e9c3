// The flash memo block: which image was last written, when and by which tool.
#pragma once

#include <mgapi/port.h>

#include <cstdint>

#include "mgapi/common/src/flash/multiboot_versions.hpp"
#include "mgapi/core/status.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

using SFlashMemoBlock = MG_SFlashMemoBlock;

/// Whether the bytes start with a block that has its signature and sums to 0.
bool isCorrectFlashMemoBlockSignature(support::ByteView region);

/// The region that holds the block of the running image set.
uint32_t ActiveMemoBlockRegion(const SDMDevice& device);

/// Reads and checks the block; `block` changes only on success. Returns 0, kAdapterNotFound, kFeatureUnsupported before
/// the 16 Gb chips, the status of the region query, kRegionInvalid for an empty region, kSignatureInvalid, or
/// kOutOfMemory (also for no `block`).
int GetAdapterFlashMemoBlock(const SDMDevice* device, SFlashMemoBlock* block);
/// The same, where a layout without regions, which reads as a region with nothing in it, answers `emptyLayout`.
int ReadFlashMemoBlock(const SDMDevice* device, SFlashMemoBlock* block, int emptyLayout);

/// Records the image's versions (unless null), the core's tool and the time in the block at the start of `region`,
/// which is erased first when it holds no sound block. Returns 0, -1 for no device, or kOutOfMemory for a buffer that
/// cannot hold a block.
int UpdateFlashMemoBlockData(const SDMDevice* device, support::MutableByteView region,
                             const MultibootVersions* versions);

/// Does that to a region in flash and reads it back; the device library writes once more what the driver refused.
/// Returns 0; with nothing written, kRegionInvalid when the adapter has no block (the layout lacks the region or lists
/// it without a size), or the failure of the region's read (kRegionUnreadable, kLayoutUnreadable, kOutOfMemory) or of
/// the build (kOutOfMemory for a region too small for a block); or kRegionVerifyFailed when the flash did not take the
/// block.
int RewriteMemoBlock(const SDMDevice& device, uint32_t region, const MultibootVersions* versions);

/// RewriteMemoBlock for the one block of a Tundra, Steppe or Anvil adapter.
int RewriteOnlyMemoBlock(const SDMDevice& device, const MultibootVersions* versions);

/// The same, with every failure kRegionVerifyFailed; kAdapterNotFound for null.
int UpdateFlashMemoBlockRegion(const SDMDevice* device, const MultibootVersions* versions);

/// Whether a status of RewriteMemoBlock leaves a block that tells what the flash holds: it was written, or the adapter
/// has none.
inline bool IsMemoBlockKept(int status) { return status == kSuccess || status == kRegionInvalid; }

/// "Jan." to "Dec." by the low byte; empty outside 1 to 12.
const char* GetAbbreviationNameOfMonth(unsigned month);

}  // namespace mgapi
