#include <mgapi/mgapi.h>

MGAPI_STATUS MGAPI_GetLockdownStatus(MGAPISDMDevice*, MGAPI_LOCKDOWNINFO*) { return MGAPI_NOT_SUPPORTED; }
