#include "mgapi/foapi/failover.hpp"

#include <cvsdm/sd_status.h>

#include "mgapi/foapi/features.hpp"

namespace mgapi {

SD_UINT32 ISDFoGetApiVersion(char*, uint32_t) { return 0; }
SD_UINT32 ISDFoGetFoDriverVersion(int, FODRIVERVERSION*) { return SD_ERR_NOT_SUPPORTED; }
SD_UINT32 ISDFoGetFoCapability(int, uint32_t*) { return SD_ERR_NOT_SUPPORTED; }
SD_UINT32 ISDFoGetSysParams(int, FOPARAMS*, uint16_t) { return SD_ERR_NOT_SUPPORTED; }
SD_UINT32 ISDFoSetSysParams(int, const FOPARAMS*, uint16_t) { return SD_ERR_NOT_SUPPORTED; }
SD_UINT32 ISDFoGetPaths(int, const FOGETPATHS*, FOPATHSINFO*, uint16_t) { return SD_ERR_NOT_SUPPORTED; }
SD_UINT32 ISDFoGetLunData(int, uint32_t, const FOHBADATA*, FOLUNDATALIST*, uint16_t) { return SD_ERR_NOT_SUPPORTED; }
SD_UINT32 ISDFoGetTargetData(int, uint32_t, const FOHBADATA*, FOPORTSUMMARYLISTBUFFER*, uint16_t) {
    return SD_ERR_NOT_SUPPORTED;
}
SD_UINT32 SDGetHbaSupportedFeatureList(int, FEATURE_GET_LIST*) { return SD_ERR_INVALID_PARAMETER; }

SD_UINT32 SDSetHbaFeatureList(int, const FEATURE_SET_LIST*) { return SD_ERR_INVALID_PARAMETER; }

}  // namespace mgapi
