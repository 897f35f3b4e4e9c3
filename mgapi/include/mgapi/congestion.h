/* SAN congestion management, and the link speed of single targets. */
#ifndef MGAPI_CONGESTION_H
#define MGAPI_CONGESTION_H

#include <mgapi/model.h>
#include <mgapi/status.h>

MGAPI_BEGIN_DECLS

/* The congestion, link, delivery, peer-congestion and PUN counters of a port or a target; laid out as the device
 * library's SCMSTATISTICS. */
typedef struct _MGAPI_SCMSTATISTICS {
    MG_UINT64 CongestionAlarm, CongestionWarning; /* the adapter's own port only */
    MG_UINT64 ClearedCongestion, ThrottledDown, ThrottledUp, ReturnedBusy, BottomedOut;
    MG_UINT64 LinkFailureCount, LinkUnknownEvent, LossOfSyncCount, LossOfSignalCount;
    MG_UINT64 PrimitiveSeqProtocolErrorCount, InvalidTransmissionWordCount, InvalidCRCCount, LinkDeviceSpecificEvent;
    MG_UINT64 DeliveryFailureUnknown, DeliveryTimeout, DeliveryUnableToRoute, DeliveryFailureDeviceSpecific;
    MG_UINT64 PeerCongestionClear, PeerCongestionLostCredit, PeerCongestionCreditStall;
    MG_UINT64 PeerCongestionOversubscription, PeerCongestionDeviceSpecific;
    MG_UINT64 PUNClear, PUNCount;
    MG_UINT64 Reserved[38];
} MGAPI_SCMSTATISTICS;

/* The congestion counters of the port itself (the first record of a list) or of one target. */
typedef struct _MGAPI_SANCONGTMGMTV2 {
    MG_UINT8 NodeWWN[MGAPI_WWN_SIZE];
    MG_UINT8 PortWWN[MGAPI_WWN_SIZE];
    MG_UINT32 LoopID;
    MG_UINT8 PortID[MGAPI_PORT_ID_SIZE];
    MG_UINT8 Version;
    MG_UINT32 DeviceIdx;
    MG_INT8 DeviceType[16];
    MGAPI_SCMSTATISTICS Statistics;
    MG_INT32 Result;
    MG_INT8 Message[256]; /* explains a nonzero Result */
    MG_INT8 TimeStamp[32];
    MG_UINT32 Reserved[28];
    struct _MGAPI_SANCONGTMGMTV2* next;
} MGAPI_SANCONGMGMTV2;

typedef struct _MGAPI_SCMRProfile {
    MG_UINT8 DisableScm;
    MG_UINT8 ControlFlag; /* where the profile comes from: 0 the driver, 1 the NVRAM */
    MG_UINT8 Profile;     /* 0 monitor only, 1 conservative, 2 moderate, 3 aggressive, 4 defensive */
    MG_UINT8 Reserved[13];
} MGAPI_SCMRProfile;

MGAPI_STATUS MGAPI_GetSCMRStatisticsList(MGAPISDMDevice* device, MGAPI_SANCONGMGMTV2** list);
MGAPI_STATUS MGAPI_FreeSCMRStatisticsList(MGAPI_SANCONGMGMTV2* list);
MGAPI_STATUS MGAPI_SANCongMgmtResetStatistics(MGAPISDMDevice* device);

/* Setting a profile does not apply DisableScm. */
MGAPI_STATUS MGAPI_GetSCMRProfile(MGAPISDMDevice* device, MGAPI_SCMRProfile* profile);
MGAPI_STATUS MGAPI_SetSCMRProfile(MGAPISDMDevice* device, MGAPI_SCMRProfile* profile);

/* Renew a property record in the device copy. targetnum is a position in its list, from 0. */
MGAPI_STATUS MGAPI_UpdatePortProperty(MGAPISDMDevice* device);
MGAPI_STATUS MGAPI_UpdateDiscTargetProperty(MGAPISDMDevice* device, MG_UINT16 targetnum);

/* A speed is a code whose hexadecimal digits spell Gb/s: 0x16 is 16 Gb/s. */
MGAPI_STATUS MGAPI_GetTargetLinkSpeed(MGAPISDMDevice* device, MG_UINT16 targetnum, MG_UINT32* targetLinkSpeed);
MGAPI_STATUS MGAPI_SetTargetLinkSpeed(MGAPISDMDevice* device, MG_UINT16 targetnum, MG_UINT32 targetLinkSpeed);

/* Stops at the first target that refuses, and stores the eight bytes of its port name. */
MGAPI_STATUS MGAPI_SetTargetLinkSpeedToAlltargets(MGAPISDMDevice* device, MG_UINT32 targetLinkSpeed,
                                                  MG_UINT8* failedTargetWWPN, MG_UINT32 sizeofwwpn);

/* The port's number on its adapter, from 1. */
MGAPI_STATUS MGAPI_GetPortIndex(MGAPISDMDevice* device, MG_UINT32* portIndex);

MGAPI_END_DECLS

#endif
