#include "mgapi/api_call.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"

MGAPI_STATUS MGAPI_GetFlashComponentVersion(MGAPISDMDevice* device, MGAPI_FlashComponentVersion* version) {
    if (!version) return MGAPI_INVALID_PARAMETER;
    mgapi::GetAdapterFlashComponentsVersion(mgapi::GetSDMDevice(device), *version);
    return MGAPI_SUCCESS;
}
