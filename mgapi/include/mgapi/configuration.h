/* Converged ports, the personality, quality of service, error correction and credit recovery. */
#ifndef MGAPI_CONFIGURATION_H
#define MGAPI_CONFIGURATION_H

#include <mgapi/model.h>
#include <mgapi/status.h>

MGAPI_BEGIN_DECLS

typedef struct _MGAPI_DCEStatisticsEntry {
    MG_INT8 Name[256];
    MG_UINT64 Value;
} MGAPI_DCEStatisticsEntry, *PMGAPI_DCEStatisticsEntry;

typedef struct _MGAPI_FCoEGeneralInfo {
    MG_UINT32 vLanId;
    MG_UINT32 addressMode;
    MG_UINT8 vnPortMacAddr[6];
    MG_UINT16 mpiVersion[3];
    MG_UINT16 edcVersion[3];
} MGAPI_FCoEGeneralInfo;

/* Quality of service of one virtual port; laid out as the device library's SDM_QOS_ENTRY. */
typedef struct _MGAPI_SDM_QOS_ENTRY {
    MG_UINT8 Type, Val, Status, Reserved;
    MG_UINT8 WWPN[8];
    MG_UINT8 Reserved1[20];
} MGAPI_SDM_QOS_ENTRY;

/* A header and NumEntries entries, of which the record declares the first; laid out as the device library's
 * SDM_QOS_CONFIG. */
typedef struct _MGAPI_SDM_QOS_CONFIG {
    MG_UINT16 NumEntries, QoSVendor;
    MGAPI_SDM_QOS_ENTRY Entry[1];
} MGAPI_SDM_QOS_CONFIG;

/* Applies an NVRAM definition file to every port. */
MGAPI_STATUS MGAPI_DoGlobalNVRAMUpdateAll(const MG_INT8* fileName);

/* 1 when the personality may be changed, 0 when not, MGAPI_NOT_FOR_VIRTUAL_PORT. */
MG_UINT8 MGAPI_CheckTundraPersonalityChangeOption(MGAPISDMDevice* device);
MGAPI_STATUS MGAPI_GetPersonalityType(MGAPISDMDevice* device, MG_UINT8* uPersonalityType);
MGAPI_STATUS MGAPI_ChangePersonalityType(MGAPISDMDevice* device, MG_UINT8 uPersonalityType);

/* Converged ports. *ppBuffer and *entries are for MGAPI_FreeMem. */
MGAPI_STATUS MGAPI_GetDCBXParams(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize);
MGAPI_STATUS MGAPI_GetMpiConfigTableParams(MGAPISDMDevice* device, PMGAPI_DataCenterBridgingParams params);
MGAPI_STATUS MGAPI_GetDCEStatistics(MGAPISDMDevice* device, PMGAPI_DCEStatisticsEntry* entries, MG_UINT32* pSize);
MGAPI_STATUS MGAPI_GetFCFPrimVLANConfig(MGAPISDMDevice* device, MG_UINT32* curVLanId, MG_UINT32* primFCFFlags);
MGAPI_STATUS MGAPI_SetFCFPrimVLANConfig(MGAPISDMDevice* device, MG_UINT32 curVLanId, MG_UINT32 primFCFFlags);
MGAPI_STATUS MGAPI_GetFCoEGeneralInfo(MGAPISDMDevice* device, MGAPI_FCoEGeneralInfo* info);

/* Quality of service of a physical port's virtual ports; the caller sizes the table. */
MGAPI_STATUS MGAPI_SDGetQoS(MGAPISDMDevice* device, MGAPI_SDM_QOS_CONFIG* config);
MGAPI_STATUS MGAPI_SDSetQoS(MGAPISDMDevice* device, MGAPI_SDM_QOS_CONFIG* config);

MGAPI_STATUS MGAPI_FCIsConfigureToBootFromSAN(MGAPISDMDevice* device, MG_BOOLEAN* pbIsBootFromSAN);
MGAPI_STATUS MGAPI_IsMezzAdapter(MGAPISDMDevice* device, MG_BOOLEAN* pbIsMezz);

/* Forward error correction; a nonzero option is on. */
MGAPI_STATUS MGAPI_FCGetFECSupportInfo(MGAPISDMDevice* device, MG_UINT32* puOption);
MGAPI_STATUS MGAPI_FCSetFECSupportInfo(MGAPISDMDevice* device, MG_UINT32 uOption);
MGAPI_STATUS MGAPI_ResetFECCounters(MGAPISDMDevice* device);

/* Buffer-to-buffer credit recovery. pBuffer receives the reason while the link is offline. */
MGAPI_STATUS MGAPI_FCGetBBCSupportInfo(MGAPISDMDevice* device, MG_UINT8* puOption, MG_UINT8* puConfigured);
MGAPI_STATUS MGAPI_FCGetBBCSupportInfoEx(MGAPISDMDevice* device, MG_UINT8* puOption, MG_UINT8* puConfigured,
                                         MG_UINT8* puStatus, MG_UINT8* puNegotiatedSCN, MG_INT8* pBuffer,
                                         MG_UINT32 BufSize);
MGAPI_STATUS MGAPI_FCSetBBCSupportInfo(MGAPISDMDevice* device, MG_UINT8 uOption, MG_UINT8 uConfigured);

MGAPI_END_DECLS

#endif
