#include <mgapi/mgapi.h>

MGAPI_STATUS MGAPI_GetSCMRProfile(MGAPISDMDevice*, MGAPI_SCMRProfile*) { return MGAPI_NOT_SUPPORTED; }
MGAPI_STATUS MGAPI_SetSCMRProfile(MGAPISDMDevice*, MGAPI_SCMRProfile*) { return MGAPI_NOT_SUPPORTED; }
