// Everything about the configuration areas that is our own choice rather than a known fact of the firmware. None of
// it is proven on real hardware; docs/flash-areas.md describes it. An area that does not match is never written.
#pragma once

#include <cstdint>

#include "formats/component_headers.hpp"
#include "mgapi/core/flash_region.hpp"

namespace mgapi::assumed {

// The bits of a port's credit recovery byte in the FC board configuration.
inline constexpr uint8_t kBbcrEnabled = 0x80;
inline constexpr uint8_t kBbcrScnMask = 0x0F;

/// The start of the feature configuration region; its words sum to 0. Only the place of `features` is known.
struct FeatureConfig {
    static constexpr uint32_t kSignature = 0x54414546;  // "FEAT"

    support::le32 signature;
    uint8_t version[4];
    support::le32 checksum;
    support::le32 features;
    support::le16 subsystemVendorId, subsystemDeviceId;
    uint8_t personality;
    uint8_t reserved[11];
};
static_assert(sizeof(FeatureConfig) == 32 && offsetof(FeatureConfig, features) == 12);

/// A port's data center bridging settings: at its offset in the MPI configuration table, or at kDcbxSettingsOffset of
/// its own DCBX region.
struct DcbxSettings {
    uint8_t dcbxEnable, willing, pauseType;
    uint8_t sanPriority, fcPriority, iscsiPriority;
    uint8_t priorityMode, sanBandwidth, sanUnusedToLan, lanUnusedToSan;
    uint8_t addressingMode, reserved;
    support::le16 frameSize;
    uint8_t groupBandwidth[8];
};
static_assert(sizeof(DcbxSettings) == 22);

/// The K4K, Tundra and Steppe families all keep them here, by port.
inline constexpr uint32_t kDcbxRegions[] = {kRegionDcbx0, kRegionDcbx1};
inline constexpr uint32_t kDcbxSignature = formats::MpiCfg_Header_t::kCookie;
inline constexpr size_t kDcbxSettingsOffset = 44;

/// Of a converged board's eight MAC addresses, the first port's FCoE function has this one, the second port the next.
inline constexpr size_t kFirstEnodeMac = 6;

}  // namespace mgapi::assumed
