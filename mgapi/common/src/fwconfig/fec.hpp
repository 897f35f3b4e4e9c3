// Forward error correction, which the FC board configuration switches for each port.
#pragma once

#include <cstdint>

#include "formats/config_area.hpp"

namespace mgapi {

struct SDMDevice;

/// Values of the Operation field of a request.
inline constexpr uint8_t kOperationRead = 0;
inline constexpr uint8_t kOperationWrite = 1;

struct HostFECSupportData {
    uint32_t InstanceNumber;
    uint16_t ChipType, NumberOfPorts;
    uint8_t PortNumber;  ///< from 1
    uint8_t TrainingEnablePort[formats::kBoardPorts];
    uint8_t FECPort[formats::kBoardPorts];  ///< 0 or formats::kFecEnabled
    uint8_t Operation;
    uint8_t WWN[8];
    char Serial[32], Model[32];
    uint8_t Reserved[38];
};

// Both return 0 or a failure of area.hpp.

/// Fills FECPort for every port. A virtual port may ask too.
int GetAdapterFECSupportInfo(const SDMDevice* device, HostFECSupportData& data);
/// Stores the setting of the port that the request names.
int ConfigureAdapterFECSupport(const SDMDevice* device, const HostFECSupportData& data);

/// Returns the status of ResetFwPrivStatsCounters.
int ResetFECCounters(const SDMDevice* device);

}  // namespace mgapi
