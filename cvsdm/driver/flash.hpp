// Flash transfers, the region table, and the activation of written regions.
#pragma once

#include <cstdint>
#include <optional>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

// Region codes that this layer relies on.
inline constexpr std::uint32_t kRegionFirmware = 1;
inline constexpr std::uint32_t kRegionBootCode = 7;
inline constexpr std::uint32_t kRegionVpd0 = 20;
inline constexpr std::uint32_t kRegionNvram0 = 21;
inline constexpr std::uint32_t kRegionVpd1 = 22;
inline constexpr std::uint32_t kRegionNvram1 = 23;
inline constexpr std::uint32_t kRegionNicBootCode = 46;
inline constexpr std::uint32_t kRegionMpiFirmware = 64;
inline constexpr std::uint32_t kRegionEdcFirmware = 69;
inline constexpr std::uint32_t kRegionPrimaryImageStatus = 149;
inline constexpr std::uint32_t kRegionSecondaryImageStatus = 150;
inline constexpr std::uint32_t kRegionFcoeNvram0 = 170;
inline constexpr std::uint32_t kRegionFcoeNvram1 = 172;
inline constexpr std::uint32_t kRegionPrimaryPep = 209;
inline constexpr std::uint32_t kRegionPrimaryMpi = 211;
inline constexpr std::uint32_t kRegionNvram2 = 213;
inline constexpr std::uint32_t kRegionNvram3 = 215;
inline constexpr std::uint32_t kRegionSecondaryMpi = 240;
inline constexpr std::uint32_t kRegionSecondaryPep = 241;
inline constexpr std::uint32_t kRegionWholeFlash = 255;

// Activation codes.
inline constexpr std::uint32_t kActivateChipReset = 0x2025C;
inline constexpr std::uint32_t kActivateMpiReset = 0x2025D;
inline constexpr std::uint32_t kActivateContextReset = 0x2025E;
inline constexpr std::uint32_t kActivateVersionRefresh = 0x20261;
inline constexpr std::uint32_t kActivateLinkReset = 0x20262;

struct FlashRange {
    std::uint64_t start = 0;
    std::uint64_t size = 0;

    friend bool operator==(const FlashRange&, const FlashRange&) = default;
};

/// The smallest range of whole flash blocks that holds `range`.
FlashRange WidenToBlocks(const cv_priv_db& record, FlashRange range);

/// Fills `buffer` from the flash. kDriverInvalidParameter for an empty buffer, kDriverFailed when the flash
/// semaphore or the channel fails, else the driver's status.
DriverStatus cvfcapi_read_flash(const cv_priv_db& record, OutBytes buffer, std::uint64_t start_addr);

/// Writes `buffer`, keeping the rest of the blocks that it touches, and reads back all that it wrote, writing it once
/// more when it reads back different. Results as for reading, and kDriverDataCompareFailed when it still differs.
DriverStatus cvfcapi_write_flash(const cv_priv_db& record, InBytes buffer, std::uint64_t start_addr);

/// Gives the adapter record its layout, from the flash or a fixed table; kDriverFailed when there is none.
DriverStatus cvfcapi_set_flash_layout(const cv_priv_db& record);

/// Where a region lies; empty when the layout has no such row or the row has no size.
std::optional<FlashRange> FindRegion(const cv_priv_db& record, std::uint32_t region);

/// FindRegion with a status: kDriverFailed and two zeros when the region is absent.
DriverStatus cvfcapi_map_region(const cv_priv_db& record, std::uint32_t region, std::uint64_t& start_addr,
                                std::uint64_t& region_size);

// Both answer with a status: kDriverOk (0) for yes, kDriverFailed for no.
DriverStatus cvfcapi_is_readonly_region(const cv_priv_db& record, std::uint32_t region);
DriverStatus cvfcapi_is_region_reset_needed(const cv_priv_db& record, std::uint32_t region);

/// Sends an activation code to this port; kDriverInvalidParameter for any other value.
DriverStatus cvfcapi_activate_region(const cv_priv_db& record, std::uint32_t region);

/// Activates a written region (or passes on an activation code) as the chip needs it, on one port or on all.
/// Returns the status of the first activation that fails; 0 also when none is needed.
DriverStatus cvfcapi_reset_region(const cv_priv_db& record, std::uint32_t region);

}  // namespace cvsdm
