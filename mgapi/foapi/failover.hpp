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
SD_UINT32 ISDFoSetCurrentPath(int hbaDevice, const FOCURRENTPATH* path, uint16_t mode);

SD_UINT32 ISDFoGetStatistics(int hbaDevice, uint32_t hbaInstance, FOHBASTATINFO* statistics);
SD_UINT32 ISDFoResetStatistics(int hbaDevice, uint32_t hbaInstance);

// These work on the driver's live data with kFoModeLive, and otherwise on the persistent entries of `adapter`.
SD_UINT32 ISDFoGetLunData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter, FOLUNDATALIST* list,
                          uint16_t mode);
SD_UINT32 ISDFoGetTargetData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter,
                             FOPORTSUMMARYLISTBUFFER* list, uint16_t mode);
SD_UINT32 ISDFoSetLunData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter, const FOLUNDATALIST* list,
                          uint16_t mode);
SD_UINT32 ISDFoSetTargetData(int hbaDevice, uint32_t hbaInstance, const FOHBADATA* adapter,
                             const FOPORTSUMMARYLISTBUFFER* list, uint16_t mode);

/// A complete read of the persistent policies ends with SD_ERR_UNKNOWN, not with SD_OK.
SD_UINT32 ISDFoGetLBPolicy(int hbaDevice, uint32_t hbaInstance, FOTGTLBDATALIST* list, uint16_t mode);
SD_UINT32 ISDFoSetLBPolicy(int hbaDevice, uint32_t hbaInstance, const FOTGTLBDATALIST* list, uint16_t mode);

}  // namespace mgapi
