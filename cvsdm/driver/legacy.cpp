#include <cvsdm/legacy.h>

#include "cvsdm/driver/trace.hpp"

using cvsdm::kDriverFailed;

cvapi_priv_db_t api_priv_data[CVAPI_MAX_PORTS]{};

cvapi_priv_db_t* check_handle(SD_INT32 instance, SD_PUINT16) {
    const cvsdm::TraceScope trace(__func__, instance);
    return nullptr;
}

SD_INT32 cvapi_init_ext_ioctl_n(SD_UINT16, SD_UINT16, SD_PVOID, SD_UINT32, SD_PVOID, SD_UINT32, cvapi_priv_db_t*,
                                SD_PVOID) {
    return kDriverFailed;
}

SD_INT32 cvapi_init_ext_ioctl_o(SD_UINT16, SD_UINT16, SD_PVOID, SD_UINT32, SD_PVOID, SD_UINT32, cvapi_priv_db_t*,
                                SD_PVOID) {
    return kDriverFailed;
}

SD_INT32 sdm_ioctl(SD_INT32, SD_UINT32, SD_PVOID, SD_UINT16) { return kDriverFailed; }

SD_INT32 cvapi_get_api_inst_by_handle(SD_INT32, SD_PUINT16) { return kDriverFailed; }

SD_INT32 cvapi_get_driver_specifics(SD_INT32, cvapi_priv_db_t*, SD_PVOID, SD_PUINT32) { return kDriverFailed; }
