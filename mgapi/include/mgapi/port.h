/* A port's data: statistics, VPD, transceiver, memo block, dumps and virtual ports. */
#ifndef MGAPI_PORT_H
#define MGAPI_PORT_H

#include <mgapi/model.h>
#include <mgapi/status.h>

MGAPI_BEGIN_DECLS

typedef struct _MG_SBigVersion {
    MG_UINT8 major;
    MG_UINT8 minor;
    MG_UINT8 sub;
    MG_UINT8 build;
} MG_SBigVersion;

typedef struct _MG_STimeStamp {
    MG_UINT16 year;
    MG_UINT8 month;
    MG_UINT8 day;
    MG_UINT8 hour;
    MG_UINT8 minute;
    MG_UINT8 second;
    MG_UINT8 reserved;
} MG_STimeStamp;

/* The 48 bytes in flash that tell which image was last written, when and by which tool. */
typedef struct _MG_SFlashMemoBlock {
    MG_UINT8 signature[4]; /* "FMBS" */
    MG_UINT32 length;
    MG_UINT32 version;
    MG_UINT32 checksum;
    MG_SBigVersion ffv_ver; /* family firmware */
    MG_SBigVersion mbi_ver; /* multi-boot image */
    MG_UINT8 bld_time[8];   /* YYYYMMDD, not terminated */
    MG_UINT8 tool_id[4];
    MG_STimeStamp upd_time;
    MG_SBigVersion tool_version;
} MG_SFlashMemoBlock;

/* The transceiver's two pages; laid out as the device library's SD_SFP_DATA. */
typedef struct _MGAPI_SFP_DATA {
    MG_UINT8 SFPDataA0[256];
    MG_UINT8 SFPDataA2[256];
} MGAPI_SFP_DATA;

/* Calls by the device library's handle (DeviceHandle); they return its status unchanged. */
MGAPI_STATUS MGAPI_GetVpd(MG_UINT32 Device, MG_UINT32 HbaDevPortNum, MG_UINT8* pBuffer, MG_UINT32* pBufferSize);
MGAPI_STATUS MGAPI_GetPortStatisticsFC(MG_UINT32 Device, MG_UINT32 HbaDevPortNum, MGAPI_DESTINATIONADDRESS* pTgtAddr,
                                       MGAPI_STATISTICS* pTgtStats);
MGAPI_STATUS MGAPI_GetHbaDevicePortProperty(MG_UINT32 Device, MG_UINT32 HbaDevPortNum,
                                            MGAPI_DEVICEPORTPROPERTY* pProperty);
MGAPI_STATUS MGAPI_SDGetFwDump(MG_UINT32 Device, MG_UINT32 HbaDevPortNum, MG_UINT8* pBuffer, MG_UINT32* pBufferSize);

/* The firmware's trace, in a buffer for MGAPI_FreeMem. *pBufferSize is the size to try first. */
MGAPI_STATUS MGAPI_SDGetTraceBuffer(MG_UINT32 Device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize);

/* A firmware dump, in a buffer for MGAPI_FreeMem; null after a failure. */
MGAPI_STATUS MGAPI_SDGetFwDump2(MG_UINT32 Device, MG_UINT32 HbaDevPortNum, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize);

/* Always MGAPI_FUNCTION_NOT_APPLICABLE. */
MGAPI_STATUS MGAPI_SDGetMPIFwDump(MG_UINT32 Device, MG_UINT32 HbaDevPortNum, MG_UINT8** ppBuffer,
                                  MG_UINT32* pBufferSize);

/* The calls below give MGAPI_DEVICE_NOT_FOUND for a port that the library does not know. */
MGAPI_STATUS MGAPI_GetAdapterFlashMemoBlock(MGAPISDMDevice* device, MG_SFlashMemoBlock* memoBlock);
MGAPI_STATUS MGAPI_GetSFPData(MGAPISDMDevice* device, MGAPI_SFP_DATA* sfpData);

/*
 * Reads the port's statistics and renews the whole device copy. In a copy that the model holds,
 * the former targets and LUNs are freed.
 */
MGAPI_STATUS MGAPI_RefreshDeviceStats(MGAPISDMDevice* device);
MGAPI_STATUS MGAPI_ResetDeviceStats(MGAPISDMDevice* device);

/* Virtual ports; the model shows a change after a refresh. Fewer are made when fewer fit. */
MGAPI_STATUS MGAPI_GetNumberofVirtualPortsSupported(MGAPISDMDevice* device, MG_UINT32* NoOfVPortsAvailable);
MGAPI_STATUS MGAPI_CreateVirtualPort(MGAPISDMDevice* device, MG_UINT32 NoOfVPorts);
MGAPI_STATUS MGAPI_DeleteVirtualPort(MGAPISDMDevice* device, const MG_INT8* WWPN);

MGAPI_END_DECLS

#endif
