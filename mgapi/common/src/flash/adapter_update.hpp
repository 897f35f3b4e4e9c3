// Decides whether and how an adapter's flash is updated.
#pragma once

#include "mgapi/core/device.hpp"

#include <string>

namespace mgapi {

/// The procedure that updates an adapter.
enum class UpdateClass {
    Regions = 1,  ///< 4 Gb and 8 Gb chips
    Bios23xx = 2,
    Bios63xx = 3,
    Bios2200 = 4,
    ItaniumHost = 5,
    UnknownAdapter = 6,
    Unsupported = 7,
    Regions2322 = 8,
    Pewter = 9,
    K4K = 10,
    Tundra = 11,
    Steppe = 12,
    Anvil = 13,
    Vesper = 14,
    InboxDriver = 120,
};

UpdateClass doHCPCheckForOptionROM(const SDMDevice* device);

int updateOptionROMSingleHBA(SDMDevice* device, const std::string& path, uint16_t& portsUpdated, bool allPorts,
                             uint16_t disableReset);

}  // namespace mgapi
