// The flash regions of which each PCI function has its own: NVRAM, VPD and quality of service.
#pragma once

#include <cstdint>
#include <optional>

#include "cvsdm/driver/ports.hpp"

namespace cvsdm {

/// Only the dual-copy chips have a secondary copy.
enum class RegionCopy : uint8_t { kPrimary, kSecondary };

uint32_t NvramRegion(const cv_priv_db& port, RegionCopy copy);
uint32_t VpdRegion(const cv_priv_db& port, RegionCopy copy);
uint32_t QosRegion(const cv_priv_db& port);

/// The other copy of an NVRAM or VPD region of a dual-copy chip; empty for any other region.
std::optional<uint32_t> PartnerRegion(uint32_t region);

struct ActiveCopy {
    DriverStatus status = kDriverOk;
    RegionCopy copy = RegionCopy::kPrimary;
    bool recorded = true;  ///< False when the flash names neither copy; readers then take the secondary.
};

/// The copy of NVRAM and VPD that is in use. Only a dual-copy chip is asked.
ActiveCopy QueryActiveCopy(const cv_priv_db& port);

}  // namespace cvsdm
