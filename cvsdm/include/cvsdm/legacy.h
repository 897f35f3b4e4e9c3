/* What is left of the ioctl interface to older drivers. The failover code still links against it. */
#ifndef CVSDM_LEGACY_H
#define CVSDM_LEGACY_H

#include <cvsdm/sd_types.h>

#define CVAPI_MAX_PORTS 32

/* cvapi_priv_db_t.drvr_attr */
#define CVAPI_DRIVER_FAILOVER 0x01u

/* cvapi_priv_db_t.features */
#define CVAPI_FEATURE_NEW_IOCTL 0x02u
#define CVAPI_FEATURE_NEW_OPTION_STORE 0x08u
#define CVAPI_FEATURE_NO_FAILOVER 0x20u
#define CVAPI_FEATURE_LARGE_LUNS 0x40u
#define CVAPI_FEATURE_COMPACT_LUN_MASKS 0x100u

typedef struct cvapi_priv_db_t {
    SD_INT8 phys_path[80];
    SD_INT8 model[16];
    SD_INT32 oshandle;
    SD_UINT32 apihandle;
    SD_UINT32 open_cnt;
    SD_UINT16 drvr_inst;
    SD_UINT16 host_no;
    SD_UINT32 drvr_attr;
    SD_UINT8 wwnn[8];
    SD_UINT8 wwpn[8];
    SD_UINT8 port_id[4];
    SD_UINT32 port_cnt;
    SD_UINT32 features;
    SD_UINT16 vendor_id;
    SD_UINT16 device_id;
    SD_UINT16 ssvendor_id;
    SD_UINT16 ssdevice_id;
    SD_INT8 serial_num[32];
} cvapi_priv_db_t;

/* All zero, but for the first record's features once the library has loaded. */
SD_API cvapi_priv_db_t api_priv_data[CVAPI_MAX_PORTS];

/* Always null; the index is not written. */
SD_API cvapi_priv_db_t* check_handle(SD_INT32 instance, SD_PUINT16 index);

/* These do nothing and return 1. */
SD_API SD_INT32 cvapi_init_ext_ioctl_n(SD_UINT16 subCommand, SD_UINT16 instance, SD_PVOID request,
                                       SD_UINT32 requestLength, SD_PVOID reply, SD_UINT32 replyLength,
                                       cvapi_priv_db_t* record, SD_PVOID block);
SD_API SD_INT32 cvapi_init_ext_ioctl_o(SD_UINT16 subCommand, SD_UINT16 instance, SD_PVOID request,
                                       SD_UINT32 requestLength, SD_PVOID reply, SD_UINT32 replyLength,
                                       cvapi_priv_db_t* record, SD_PVOID block);
SD_API SD_INT32 sdm_ioctl(SD_INT32 descriptor, SD_UINT32 request, SD_PVOID block, SD_UINT16 instance);
SD_API SD_INT32 cvapi_get_api_inst_by_handle(SD_INT32 handle, SD_PUINT16 index);
SD_API SD_INT32 cvapi_get_driver_specifics(SD_INT32 handle, cvapi_priv_db_t* record, SD_PVOID data,
                                           SD_PUINT32 extendedStatus);

#endif
