#include <mgapi/mgapi.h>

MGAPI_STATUS MGAPI_GetFlashComponentVersion(MGAPISDMDevice*, MGAPI_FlashComponentVersion*) {
    return MGAPI_NOT_SUPPORTED;
}
