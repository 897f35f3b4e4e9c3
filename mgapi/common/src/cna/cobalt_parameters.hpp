// The FCoE parameters that the Cobalt management processor keeps for each of its two ports.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace mgapi {

struct SDMDevice;

inline constexpr int32_t kCobaltPorts[] = {0, 1};

// Values of the record's fields.
inline constexpr uint32_t kPortTypeAccess = 0;
inline constexpr uint32_t kPortTypeTrunk = 1;
inline constexpr uint32_t kStandardPause = 1;
inline constexpr uint32_t kPriorityFlowControl = 2;
inline constexpr uint32_t kPreT11FrameFormat = 0;
inline constexpr uint32_t kT11Rev0FrameFormat = 1;

struct _COBALT_PARAMS {
    uint32_t PortSelection;
    uint32_t PortType;
    uint32_t PauseType;
    uint32_t FCoECOS;                ///< 0-7
    uint32_t FirmwareUpdateTimeOut;  ///< in units of 100 ms
    uint32_t CobaltTimeOut;          ///< in units of 100 ms
    uint32_t RetryCount;
    uint32_t PrioriryPauseMask;  ///< bit n: priority n
    uint32_t FCoEConfig;
    uint32_t FCoEConfigMin;
    uint32_t FCoEConfigMax;
    uint32_t FCoEConfigEnable;
    uint8_t FC_Map[3];
    uint8_t Reserved[61];
};
using COBALT_PARAMS = _COBALT_PARAMS;
using PCOBALT_PARAMS = _COBALT_PARAMS*;

/// Reads the parameters of port 0 or, through the partner port, of port 1. Returns 0, kAdapterNotFound (also for no
/// partner), kOutOfMemory or kCobaltParametersUnreadable.
int GetCobaltParams(SDMDevice* pDevice, PCOBALT_PARAMS pCobaltParams, int32_t cobaltPort);
/// Decodes a parameter block for the port. Returns 0.
int UpdateCobaltLocalParams(std::span<const uint8_t> block, PCOBALT_PARAMS pCobaltParams, int32_t cobaltPort);
/// Writes the record to the port, and reads the parameters back. Returns 0, kAdapterNotFound, kOutOfMemory,
/// kCobaltParametersUnreadable or kCobaltParametersNotWritten.
int UpdateCobaltParams(SDMDevice* pDevice, PCOBALT_PARAMS pCobaltParams, int32_t cobaltPort);
/// Shows the parameters of a port, as text or XML. Returns 0, kAdapterNotFound, kOutOfMemory or the read's status.
int DisplayCobaltParameters(SDMDevice* pDevice, int32_t cobaltPort);
/// The text form. Returns kAdapterNotFound for no device, else the status of the host information.
int PrintCobaltParams(SDMDevice* pDevice, const COBALT_PARAMS* pCobaltParams, int32_t cobaltPort);

/// 1 for each priority that is selected.
inline int32_t iUserMask[8] = {};

/// Selects the priorities of a mask, and returns it.
uint8_t setBitMask(uint8_t mask);
/// The mask of the selected priorities.
uint8_t getBitMask();
void CopyBitMask(std::span<const int32_t, 8> mask);
/// Selects the priorities of a list such as "1,3=5". Returns 0, or -1 for a priority above 7, leaving the selection.
int32_t GetCobaltPauseBitMask(std::string_view priorities);

}  // namespace mgapi
