// The FCoE parameters of the Cobalt management processor.
#pragma once

#include <cstdint>
#include <string_view>

namespace mgapi {

struct SDMDevice;

inline constexpr int32_t kCobaltPorts[] = {0, 1};

struct COBALT_PARAMS {
    int32_t PortSelection, PortType, PauseType, FCoECOS;
    int32_t FirmwareUpdateTimeOut, CobaltTimeOut;  ///< in units of 100 ms
    int32_t RetryCount, PrioriryPauseMask, FCoEConfig, FCoEConfigMin, FCoEConfigMax;
    uint8_t FC_Map[3];
};

/// Reads the parameters of one of the processor's two ports. Returns 0 or a failure.
int GetCobaltParams(SDMDevice* device, COBALT_PARAMS& parameters, int32_t cobaltPort);
int DisplayCobaltParameters(SDMDevice* device, int32_t cobaltPort);

/// 1 for each priority that is selected.
inline int32_t iUserMask[8] = {};

/// Selects the priorities of a mask, and returns it.
inline uint8_t setBitMask(uint8_t mask) {
    int priority = 0;
    for (int32_t& selected : iUserMask) selected = mask >> priority++ & 1;
    return mask;
}

/// Reads a list of priorities, whose mask getBitMask then gives. Returns 0, or another number for a bad list.
int GetCobaltPauseBitMask(std::string_view priorities);
uint32_t getBitMask();

}  // namespace mgapi
