// The failover (multipath) side of the driver. Every call returns an SD status.
#pragma once

#include <cvsdm/sd_types.h>

#include "mgapi/foapi/records.hpp"

namespace mgapi {

/// Stores the version text, unless `version` is null, and returns the version code instead of a status.
SD_UINT32 ISDFoGetApiVersion(char* version, uint32_t size);
SD_UINT32 ISDFoGetFoDriverVersion(int hbaDevice, FODRIVERVERSION* version);
SD_UINT32 ISDFoGetFoCapability(int hbaDevice, uint32_t* capability);

SD_UINT32 ISDFoGetSysParams(int hbaDevice, FOPARAMS* parameters, uint16_t mode);
SD_UINT32 ISDFoSetSysParams(int hbaDevice, const FOPARAMS* parameters, uint16_t mode);

SD_UINT32 ISDFoGetPaths(int hbaDevice, const FOGETPATHS* request, FOPATHSINFO* paths, uint16_t mode);

SD_UINT32 ISDFoGetLunData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter, FOLUNDATALIST* list,
                          uint16_t mode);
SD_UINT32 ISDFoGetTargetData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter,
                             FOPORTSUMMARYLISTBUFFER* list, uint16_t mode);

}  // namespace mgapi
