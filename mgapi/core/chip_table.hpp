// The one table of PCI device ids behind the chip tests of chip_type.hpp and common/src/util/lookup.hpp.
#pragma once

#include <cstdint>

#include "mgapi/core/chip_type.hpp"

namespace mgapi {

namespace chip_trait {
inline constexpr unsigned k8Gb = 1U << 0;
inline constexpr unsigned k16Gb = 1U << 1;
inline constexpr unsigned k32Gb = 1U << 2;
inline constexpr unsigned k64Gb = 1U << 3;
inline constexpr unsigned kFerrule = 1U << 4;
inline constexpr unsigned kConverged = 1U << 5;
inline constexpr unsigned kSmallOptionRom = 1U << 6;  // less than 1 MB
}  // namespace chip_trait

struct ChipRow {
    uint16_t deviceId = 0;
    ChipType type = kChip2532;
    unsigned traits = 0;
    // The numbers by which the routines of these names know the chip.
    int group2Gb = -1;
    int group4Gb = 0;
    int model4Gb = 0;
    int group80xx = 0;
};

/// The row of a port's chip. An unlisted id and a null port get a row of defaults.
const ChipRow& ChipOf(const SDMDevice* port);

}  // namespace mgapi
