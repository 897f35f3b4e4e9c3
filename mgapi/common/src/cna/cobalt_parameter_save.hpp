// Saving the Cobalt parameters that the user gave on the older front end's command line.
#pragma once

#include <cstdint>

#include "mgapi/common/src/cna/cobalt_parameters.hpp"

namespace mgapi {

struct SDMDevice;

/// Checks the first `pSize` rows of User_CobaltParam_Entry and copies the given values into the record. Returns 0,
/// kCobaltValueOutOfRange or kCobaltParameterUnsupported (a value switched off by the configuration file, or a row
/// that is not known), with its message printed.
int32_t UpdateUserCobaltParamsConfig(SDMDevice* pDevice, PCOBALT_PARAMS pCobaltParamsStruct, int16_t pSize);
/// Reads the port's parameters, merges the user's values, writes them and reports. Returns 0, kCobaltNoDevice,
/// kCobaltUnsupported, kCobaltParametersUnreadable, kCobaltParametersNotWritten or the merge's status.
int32_t SetCobaltParameters(SDMDevice* pDevice, int32_t cobaltPort);
/// 1 when a value that the user gave differs from the record (a given FC-MAP always does), else 0.
uint32_t IsCobaltConfigChanged(SDMDevice* pDevice, const COBALT_PARAMS* pCobaltParams);

}  // namespace mgapi
