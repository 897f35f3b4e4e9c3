// The firmware of the Cobalt management processor.
#pragma once

#include <cstdint>
#include <optional>

namespace mgapi {

struct SDMDevice;

struct CobaltRunningVersion {
    uint8_t major, minor, subminor;
    bool golden;  ///< the processor runs its fallback image
};

/// Asks the processor through GetCobaltFWVersion; nothing when that fails.
std::optional<CobaltRunningVersion> ReadCobaltRunningVersion(SDMDevice& device);

int DisplayCobaltGeneralInfo(SDMDevice* device);

}  // namespace mgapi
