/* A port's live condition: link status, beacon, temperature, the EDC chip, private counters. */
#ifndef MGAPI_SENSORS_H
#define MGAPI_SENSORS_H

#include <mgapi/diagnostics.h>
#include <mgapi/model.h>
#include <mgapi/status.h>
#include <stddef.h>

MGAPI_BEGIN_DECLS

/* The link counters of the port itself (the first record of a list) or of one of its targets. */
typedef struct _MGAPI_LinkStatus {
    MG_INT32 iLinkStatus;
    MG_INT8 acLinkStatusMessage[64];
    MG_INT32 iLoopID;
    MG_UINT8 acPortID[MGAPI_PORT_ID_SIZE];
    MG_UINT8 acNodeWWN[MGAPI_WWN_SIZE];
    MG_UINT8 acPortWWN[MGAPI_WWN_SIZE];
    MG_INT8 acDevType[16];
    MG_UINT32 lControllerErrorCount;
    MG_UINT32 lDeviceErrorCount;
    MG_UINT32 lIOCount;
    MG_UINT32 lMegabyteCount;
    MG_UINT32 lLipResetCount;
    MG_UINT32 lInterruptCount;
    MG_UINT32 lLinkFailureCount;
    MG_UINT32 lLossOfSyncCount;
    MG_UINT32 lLossOfSignalCount;
    MG_UINT32 lPrimitiveSeqProtocolErrorCount;
    MG_UINT32 lInvalidTranmissionWordCount;
    MG_UINT32 lInvalidCRCCount;
    MGAPI_DIAG_STATUS status;
    int iReserved;
    union {
        MG_INT8 acReserved[56];
        MG_INT8 acTimeStamp[32]; /* the time of the read */
    };
    struct _MGAPI_LinkStatus* next;
} MGAPI_LinkStat, *PMGAPI_LinkStatList;
/* The core hands its own records to the caller, so the two sides must agree on every field's place. */
MGAPI_LAYOUT_CHECK(offsetof(MGAPI_LinkStat, acPortID) == 72 && offsetof(MGAPI_LinkStat, acDevType) == 91 &&
                       offsetof(MGAPI_LinkStat, lControllerErrorCount) == 108 &&
                       offsetof(MGAPI_LinkStat, status) == 156 && offsetof(MGAPI_LinkStat, acTimeStamp) == 488 &&
                       offsetof(MGAPI_LinkStat, next) == 544,
                   "MGAPI_LinkStat fields");

typedef enum { OFFBeaconType = 0, ONBeaconType = 1, QueryBeaconType = 2 } MGAPI_BEACON_TYPE;

/* Temperatures are in degrees Celsius. */
typedef struct _MGAPI_BoardThermalTemp {
    MG_INT16 IntTemp;
    MG_INT16 FracTemp;
    MG_INT16 TempStatus;
    MG_INT16 MinThreshold;
    MG_INT16 MaxThreshold;
    MG_INT16 Status;
    MG_INT16 Reserve;
    MG_INT8 TimeStamp[16];
    MG_UINT8 WWPN[MGAPI_WWN_SIZE];
    MG_INT32 Reserved[6];
} MGAPI_BoardThermalTemp;

typedef struct _MGAPI_EDCSettings {
    MG_UINT8 Signature[4];
    MG_UINT16 Version;
    MG_UINT16 Reserved;
    MG_UINT8 FlashEDC1;
    MG_UINT8 FlashEDC2;
    MG_UINT8 FlashReserved1;
    MG_UINT8 FlashReserved2;
    MG_UINT8 StatusEDC1;
    MG_UINT8 StatusEDC2;
    MG_UINT8 StatusReserved_1;
    MG_UINT8 StatusReserved_2;
    MG_UINT8 Reserved2[4];
} MGAPI_sEDCSettings;

typedef struct _MGAPI_FWPRIVATESTATSEntry {
    MG_INT8 Name[256];
    MG_UINT64 Value;
} MGAPI_FWPRIVATESTATSEntry, *PMGAPI_FWPRIVATESTATSEntry;

/* A list for MGAPI_FreeLinkStatusResultList, or null. */
PMGAPI_LinkStatList MGAPI_GetLinkStatus(MGAPISDMDevice* device);
void MGAPI_FreeLinkStatusResultList(PMGAPI_LinkStatList list);

MGAPI_STATUS MGAPI_UpdateAdapterBeaconStatus(MGAPISDMDevice* device, MGAPI_BEACON_TYPE beaconType);
MGAPI_STATUS MGAPI_GetAdapterBeaconStatus(MGAPISDMDevice* device, MGAPI_BEACON_TYPE* beaconType);

/* These two return the core routine's status unchanged. */
MGAPI_STATUS MGAPI_GetAdapterAsicBoardTemperature(MGAPISDMDevice* device, MGAPI_BoardThermalTemp* temperature);
MGAPI_STATUS MGAPI_GetAdapterEDCSettings(MGAPISDMDevice* device, MGAPI_sEDCSettings* settings);

/*
 * The calls below allocate buffers for MGAPI_FreeMem. The two EDC calls hand theirs over whatever
 * the result, and the UUID call also when the read fails.
 */
MGAPI_STATUS MGAPI_GetUUIDFromI2CVPD(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize);
MGAPI_STATUS MGAPI_GetEDCChipsetVersion(MGAPISDMDevice* device, MG_UINT16 uDevAddr, MG_UINT8** ppVersionABuffer,
                                        MG_UINT32* pVersionABufferSize, MG_UINT8** ppVersionBBuffer,
                                        MG_UINT32* pVersionBBufferSize);
MGAPI_STATUS MGAPI_GetAdapterEDCChipsetStatus(MGAPISDMDevice* device, MG_UINT16 uDevAddr, MG_UINT8** ppBuffer,
                                              MG_UINT32* pBufferSize);

/* The forward error correction counters "FECCorrErr" and "FECUncorrErr"; *puSize counts them. */
MGAPI_STATUS MGAPI_GetFWPrivateStats(MGAPISDMDevice* device, PMGAPI_FWPRIVATESTATSEntry* entries, MG_UINT32* puSize);

MGAPI_END_DECLS

#endif
