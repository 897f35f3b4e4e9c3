// Where a converged chip's own firmware lies, and what its header says.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/core/flash_region.hpp"

namespace mgapi {

// K4K revisions besides kK4KRevision54. Every one from the last on is supported.
inline constexpr uint16_t kK4KRevision50 = 0x50;
inline constexpr uint16_t kK4KRevision55 = 0x55;
inline constexpr uint16_t kK4KRevision58 = 0x58;
inline constexpr uint16_t kK4KRevision5C = 0x5C;

/// In a sequence, for a revision that gets no firmware.
inline constexpr uint32_t kNoFirmwareRegion = 0;

constexpr uint32_t K4KFirmwareRegionOf(uint16_t chipVersion) {
    if (chipVersion == kK4KRevision54) return kRegionK4KFirmwareRev54;
    return chipVersion == kK4KRevision58 || chipVersion >= kK4KRevision5C ? kRegionNicFirmware : kNoFirmwareRegion;
}

/// The start of the firmware region.
struct NicFirmwareHead {
    support::le32 signature;
    uint8_t major;
    uint8_t minor;
    support::le16 sub;
};
static_assert(sizeof(NicFirmwareHead) == 8);

}  // namespace mgapi
