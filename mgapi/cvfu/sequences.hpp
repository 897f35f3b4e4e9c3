// The order in which the engine writes each family's regions, and the K4K writers.
#pragma once

#include <vector>

#include "mgapi/cvfu/registry.hpp"

namespace mgapi {

// `iltOnly` leaves out the VPD regions at the end, which no image carries.
std::vector<uint32_t> cvfuInitK4KFlashUpdateSequence(uint16_t chipVersion, bool iltOnly);
std::vector<uint32_t> cvfuInitTundraFlashUpdateSequence(bool iltOnly);
std::vector<uint32_t> cvfuInitSteppeFlashUpdateSequence();

/// The status that reports a failed write of the region.
CVFU_STATUS cvfuGetUpdateErrorCode(uint32_t region);

// Only a buffer that is not there is refused: one of no bytes, for a region of that size, goes to the host.
/// Writes NIC boot code. Another region, or no buffer, gives 0 with nothing written.
CVFU_STATUS cvfuEthernetUpdateK4KOptionRom(const HostPort& port, support::MutableByteView data, uint32_t region);
/// Writes one of the other regions of a K4K chip of that revision; any else, or no buffer, gives CVFU_FAILURE.
CVFU_STATUS cvfuFCUpdateK4KOptionRom(const HostPort& port, uint16_t chipVersion, support::MutableByteView data,
                                     uint32_t region);
inline constexpr auto& cvfuFCUpdateTundraOptionRom = cvfuFCUpdateK4KOptionRom;

}  // namespace mgapi
