#include <mgapi/mgapi.h>

MGAPI_STATUS MGAPI_UpdateAdapterNVRAMFromFile(MGAPISDMDevice*, const MG_INT8*) { return MGAPI_NOT_SUPPORTED; }
