/*
 * Records of the SD API. The caller owns them, and the library writes only the fields that it has an answer for.
 * World-wide names are most significant byte first, port ids domain byte first.
 */
#ifndef CVSDM_SD_RECORDS_H
#define CVSDM_SD_RECORDS_H

#include <cvsdm/sd_types.h>

/* ---- Addressing ---- */

typedef struct DESTINATIONADDRESS {
    SD_UINT16 AddressType; /* SD_ADDRESS_* */
    union {
        SD_UINT8 NodeWWN[8];
        SD_UINT8 PortWWN[8];
        SD_UINT8 PortID[3];
        struct {
            SD_UINT16 BusNumber;
            SD_UINT16 TargetID;
        } ScsiTarget;
    } AddressUsing;
    SD_UINT16 LunNumber;
} DESTINATIONADDRESS, *PDESTINATIONADDRESS;

typedef struct TARGETINFORMATION {
    SD_UINT16 BusNumber, TargetID, LUN;
    SD_UINT32 Reserved[32];
} TARGETINFORMATION, *PTARGETINFORMATION;

typedef struct FABRICADDRESS {
    SD_UINT16 RequestType;
    union {
        SD_UINT8 NodeWWN[8];
        SD_UINT8 PortWWN[8];
    } FabricAddressUsing;
} FABRICADDRESS, *PFABRICADDRESS;

typedef struct MANAGEMENTADDRESS {
    SD_UINT8 IPVersion[2], UDPPort[2], IPAddress[16];
    SD_UINT32 Reserved[32];
} MANAGEMENTADDRESS, *PMANAGEMENTADDRESS;

/* ---- Port and adapter properties ---- */

typedef struct CHIPPROPERTY {
    SD_UINT16 VendorID, DeviceID, SubVendorID, SubSystemID;
    SD_UINT16 PciBusNumber;
    SD_UINT16 PciSlotNumber;                                                  /* PCI device * 8 + function */
    SD_UINT32 IoAddress, IoAddressLength, MemoryAddress, MemoryAddressLength; /* always 0 */
    SD_UINT16 ChipType;                                                       /* chip revision */
    SD_UINT16 InterruptLevel;
    SD_UINT16 OutMbx[8];
    SD_UINT16 DomainNr;
    SD_UINT16 PcieLinkCap, PcieLinkStat;
    SD_UINT8 PortNumber;
    SD_UINT8 Reserved1;
    SD_UINT32 Reserved[6];
} CHIPPROPERTY, *PCHIPPROPERTY;

typedef struct DEVICENODEPROPERTY {
    SD_UINT8 WWN[8];
    SD_INT8 Manufacturer[80];
    SD_INT8 Model[32]; /* at most 15 characters */
    SD_INT8 SerialNumber[32];
    SD_INT8 DriverVersion[32];
    SD_INT8 FirmwareVersion[32];
    SD_INT8 OptionRomVersion[32];
    SD_UINT16 NumberOfPorts; /* of a virtual port: its id */
    SD_UINT16 InterfaceType; /* SD_INTERFACE_* */
    SD_UINT32 DriverAttributes, FirmwareAttributes;
    SD_UINT32 BIValid; /* SD_BI_VALID_*; the BI versions are those in flash */
    SD_UINT8 BIFwVersion[4], BIEfiVersion[4], BIFCodeVersion[4];
    SD_UINT8 MpiFwVersion[4], PepFwVersion[4];
    SD_UINT8 BIMpiFwVersion[4], BIPepFwVersion[4];
    SD_UINT32 Reserved[24];
} DEVICENODEPROPERTY, *PDEVICENODEPROPERTY;

typedef struct DEVICEPORTPROPERTY {
    SD_UINT8 WWN[8];
    SD_UINT8 PortID[3];
    SD_UINT8 PortType;       /* SD_PORT_TYPE_* */
    SD_UINT8 PortState;      /* SD_PORT_STATE_* */
    SD_UINT8 ConnectionMode; /* SD_CONNECTION_* */
    SD_UINT16 DiscPortCount, DiscTargetCount;
    SD_INT8 DeviceName[32]; /* not written */
    SD_UINT32 PortSpeed;    /* SD_SPEED_* */
    SD_UINT16 LinkState1, LinkState2, LinkState3, LinkState6;
    SD_UINT8 SupportedSpeed;
    SD_UINT8 Reserved1[3];
    SD_UINT8 PrincipalFabricWWN[8], AdjacentFabricWWN[8]; /* not written */
    SD_UINT16 ScmCurrentEvents;                           /* SD_SCM_EVENT_* */
    SD_UINT16 ScmLinkEventType;
    SD_UINT32 ScmLinkEventThreshold;
    SD_UINT16 ScmDeliveryReason;
    SD_UINT16 ScmCongestionEventType;
    SD_UINT32 ScmCongestionEventPeriod;
    SD_UINT8 ScmCongestionSeverity;
    SD_UINT8 ScmFabricConnectionFlags;
    SD_UINT8 ScmCurrentState; /* SD_SCM_STATE_* */
    SD_UINT8 Reserved3;
    SD_UINT32 ScmSecsSinceLastEvent;
    SD_UINT32 Reserved2[10];
} DEVICEPORTPROPERTY, *PDEVICEPORTPROPERTY;

typedef struct DISCPORTPROPERTY {
    SD_UINT8 NodeWWN[8], PortWWN[8], PortID[3];
    SD_UINT16 BusNumber, TargetID;
    SD_UINT8 PortType, PortState, Local, ReservedByte;
    SD_UINT16 LoopID;
    SD_UINT32 Reserved[31];
} DISCPORTPROPERTY, *PDISCPORTPROPERTY;

typedef struct DISCTARGETPROPERTY {
    SD_UINT8 NodeWWN[8], PortWWN[8], PortID[3];
    SD_UINT16 BusNumber, TargetID;
    SD_UINT8 PortType, PortState, Local, ReservedByte;
    SD_UINT16 LoopID;
    SD_UINT16 ScmCurrentEvents, ScmLinkEventType;
    SD_UINT32 ScmLinkEventThreshold;
    SD_UINT16 ScmDeliveryReason, ScmPeerCongestionEventType;
    SD_UINT32 ScmPeerCongestionEventPeriod;
    SD_UINT8 ScmCurrentState;
    SD_UINT8 Reserved0[3];
    SD_UINT32 ScmSecsSinceLastEvent;
    SD_UINT32 Reserved[25];
} DISCTARGETPROPERTY, *PDISCTARGETPROPERTY;

typedef struct DRIVERPROPERTY {
    SD_INT8 Version[32];
    SD_UINT16 NumberOfBus, TargetsPerBus, LunsPerTarget;
    SD_UINT32 MaximumTransferLen, MaximumDataSegments;
    SD_UINT16 DmaBitAddresses, IoMapType;
    SD_UINT32 Attributes;
    SD_UINT32 InternalFlags[4];
    SD_UINT32 Reserved[8];
} DRIVERPROPERTY, *PDRIVERPROPERTY;

typedef struct FIRMWAREPROPERTY {
    SD_UINT8 Version[32];                     /* bytes 0 to 2: the three version numbers */
    SD_UINT32 Attributes, AttributesExtended; /* low and high half of the attribute word */
    SD_UINT16 Reserved[31];
} FIRMWAREPROPERTY, *PFIRMWAREPROPERTY;

typedef struct DEVICEINFOENTRY {
    SD_UINT8 NodeWWN[8], PortWWN[8], PortID[3];
    SD_UINT8 ControlFlags;
    TARGETINFORMATION TargetAddress;
    SD_UINT32 DeviceFlags;
    SD_UINT16 LoopID, BaseLunNumber;
    SD_UINT32 Reserved[32];
} DEVICEINFOENTRY, *PDEVICEINFOENTRY;

typedef struct DEVICEINFO {
    SD_UINT32 TotalDevices, ReturnListEntryCount;
    DEVICEINFOENTRY EntryList[1]; /* as many as the caller has made room for */
} DEVICEINFO, *PDEVICEINFO;

typedef struct CNAPORTPROPERTY {
    SD_UINT16 VLanId;
    SD_UINT8 VNPortMACAddress[6];
    SD_UINT16 FabricParam;
    SD_UINT16 Reserved0;
    SD_UINT32 Reserved[29];
} CNAPORTPROPERTY, *PCNAPORTPROPERTY;

typedef struct REGIONVERSION {
    SD_UINT16 Region, SubRegion;
    SD_UINT16 Location; /* SD_VERSION_LOCATION_* */
    SD_UINT16 VersionLength;
    SD_UINT8 Version[8];
    SD_UINT8 Reserved[8];
} REGIONVERSION, *PREGIONVERSION;

typedef struct ADAPTERREGIONVERSION {
    SD_UINT32 Length; /* number of entries */
    SD_UINT32 Reserved;
    REGIONVERSION RegionVersion[1];
} ADAPTERREGIONVERSION, *PADAPTERREGIONVERSION;

/* ---- Statistics and events ---- */

typedef struct STATISTICS {
    SD_UINT32 ControllerErrorCount, DeviceErrorCount, IOCount, MegabyteCount, LipResetCount;
    SD_UINT32 InterruptCount; /* not written */
    SD_UINT32 LinkFailureCount, LossOfSyncCount, LossOfSignalCount;
    SD_UINT32 PrimitiveSeqProtocolErrorCount, InvalidTransmissionWordCount, InvalidCRCCount;
    /* Remote ports only. */
    SD_UINT32 DeliveryFailureUnknown, DeliveryTimeout, DeliveryUnableToRoute, DeliveryFailureDeviceSpecific;
    SD_UINT32 PeerCongestionClear, PeerCongestionLostCredit, PeerCongestionCreditStall;
    SD_UINT32 PeerCongestionOversubscription, PeerCongestionDeviceSpecific;
    /* The adapter's own port only. */
    SD_UINT64 CongestionAlarm, CongestionWarning;
    /* Remote ports only. */
    SD_UINT32 LinkUnknownEvent, LinkDeviceSpecificEvent;
    SD_UINT32 Reserved[17];
} STATISTICS, *PSTATISTICS;

typedef struct SCMSTATISTICS {
    SD_UINT64 CongestionAlarm, CongestionWarning; /* the adapter's own port only */
    SD_UINT64 ClearedCongestion, ThrottledDown, ThrottledUp, ReturnedBusy, BottomedOut;
    SD_UINT64 LinkFailureCount, LinkUnknownEvent, LossOfSyncCount, LossOfSignalCount;
    SD_UINT64 PrimitiveSeqProtocolErrorCount, InvalidTransmissionWordCount, InvalidCRCCount, LinkDeviceSpecificEvent;
    SD_UINT64 DeliveryFailureUnknown, DeliveryTimeout, DeliveryUnableToRoute, DeliveryFailureDeviceSpecific;
    SD_UINT64 PeerCongestionClear, PeerCongestionLostCredit, PeerCongestionCreditStall;
    SD_UINT64 PeerCongestionOversubscription, PeerCongestionDeviceSpecific;
    SD_UINT64 PUNClear, PUNCount;
    SD_UINT64 Reserved[38];
} SCMSTATISTICS, *PSCMSTATISTICS;

typedef struct SCMRPORTPROFILE {
    SD_UINT8 SCMRControlFlags, SCMRProfile;
    SD_UINT8 Reserved[6];
} SCMRPORTPROFILE, *PSCMRPORTPROFILE;

typedef struct SCMHOSTCONFIG {
    SD_UINT8 Controls; /* SD_SCM_*_PROFILE, or another control of the driver */
    SCMRPORTPROFILE Profile;
    SD_UINT8 Reserved[15];
} SCMHOSTCONFIG, *PSCMHOSTCONFIG;

typedef struct ASYNCEVENT {
    SD_UINT32 EventCode; /* SD_EVENT_* */
    SD_UINT32 Reserved[3];
} ASYNCEVENT, *PASYNCEVENT;

/* ---- Diagnostics and port hardware ---- */

typedef struct LOOPBACKSTATUS {
    SD_UINT16 TestResult; /* SD_LOOPBACK_* */
    SD_UINT16 CRCErrorCount, DisparityErrorCount, FrameLengthErrorCount;
    SD_UINT16 LastError1, LastError2; /* low and high half of the iteration of the last error */
    SD_UINT8 CommandSent;
    SD_UINT8 Reserved1;
    SD_UINT16 Reserved2;
    SD_UINT32 Reserved[31];
} LOOPBACKSTATUS, *PLOOPBACKSTATUS;

typedef struct BOARD_TEMP {
    SD_UINT16 IntTemp, FracTemp;
    SD_UINT32 Reserved[15];
} BOARD_TEMP, *PBOARD_TEMP;

typedef struct DPORT_DATA {
    SD_UINT16 Mbx1, Mbx2;
    SD_UINT16 Reserved[2];
    SD_UINT8 Data[64];
} DPORT_DATA, *PDPORT_DATA;

typedef struct SD_SFP_DATA {
    SD_UINT8 SFPDataA0[256], SFPDataA2[256];
} SD_SFP_DATA, *PSD_SFP_DATA;

/* Buffer-to-buffer credit recovery. */
typedef struct BBCRDATA {
    SD_UINT8 Status, State; /* SD_BBCR_* */
    SD_UINT8 ConfiguredBBSCN, NegotiatedBBSCN, OfflineReasonCode;
    SD_UINT8 Reserved[11];
} BBCRDATA, *PBBCRDATA;

/* ---- Flash ---- */

typedef struct SDM_OPT_ROM_REGION {
    SD_UINT32 Region; /* the region code with its SD_REGION_* attribute bits */
    SD_UINT32 Size;
} SDM_OPT_ROM_REGION, *PSDM_OPT_ROM_REGION;

typedef struct SDM_OPT_ROM_LAYOUT {
    SD_UINT32 Size;        /* bytes of the adapter's layout table */
    SD_UINT32 NoOfRegions; /* in: entries provided; out: entries filled or needed */
    SDM_OPT_ROM_REGION Region[1];
} SDM_OPT_ROM_LAYOUT, *PSDM_OPT_ROM_LAYOUT;

/* Which copy of each region group is in use: SD_ACTIVE_*. */
typedef struct SD_ACTIVE_REGIONS {
    SD_UINT8 ActiveGlobalRegions, ActiveBoardConfig, ActiveVpdNvram, ActiveNpivConfig01, ActiveNpivConfig23;
    SD_UINT8 Reserved[32];
} SD_ACTIVE_REGIONS, *PSD_ACTIVE_REGIONS;

/* ---- Quality of service ---- */

typedef struct SDM_QOS_ENTRY {
    SD_UINT8 Type, Val, Status, Reserved;
    SD_UINT8 WWPN[8];
    SD_UINT8 Reserved1[20];
} SDM_QOS_ENTRY, *PSDM_QOS_ENTRY;

typedef struct SDM_QOS_CONFIG {
    SD_UINT16 NumEntries, QoSVendor;
    SDM_QOS_ENTRY Entry[1];
} SDM_QOS_CONFIG, *PSDM_QOS_CONFIG;

typedef struct _SD_LUN_QOS {
    SD_UINT8 WWPN[8];
    SD_UINT8 Reserved[8];
    SD_UINT8 LunQosData[256];
} SD_LUN_QOS, *PSD_LUN_QOS;

/* ---- Security ---- */

typedef struct SECUREPORTENTRY {
    SD_UINT8 RemotePID[4]; /* the address is in bytes 0 to 2 */
    SD_UINT8 RemoteWWPN[8];
    SD_UINT8 RemoteType, RemoteState, AuthState, RekeyMode;
    SD_INT64 RekeyCount, RekeyConfigValue, RekeyConsumedValue;
    SD_UINT8 Reserved[32];
} SECUREPORTENTRY, *PSECUREPORTENTRY;

typedef struct SECUREPORTINFO {
    SD_UINT8 PortCount; /* in: entries provided; out: entries filled or needed */
    SD_UINT8 Reserved[32];
    __extension__ SECUREPORTENTRY Ports[0];
} SECUREPORTINFO, *PSECUREPORTINFO;

typedef struct SYSTEM_MPI_LOCKDOWN_INFO {
    SD_UINT32 ConfigDisableFlags, FwUpdateDisableFlags, MpiDisableFlags, LockdownSupport;
} SYSTEM_MPI_LOCKDOWN_INFO, *PSYSTEM_MPI_LOCKDOWN_INFO;

typedef struct SYSTEM_LOCKDOWN_INFO {
    SD_UINT8 Signature[4];
    SYSTEM_MPI_LOCKDOWN_INFO MPIFwLockdown;
    SD_UINT32 HCPFwLockdown;
    SD_UINT8 Reserved[40];
} SYSTEM_LOCKDOWN_INFO, *PSYSTEM_LOCKDOWN_INFO;

/* ---- NVMe ---- */

typedef struct NVMETGTINFO {
    SD_UINT16 VendorId, SubvendorId;
    SD_UINT8 Serial[20], Model[40], FWRevision[8], IEEE_OUI[3];
    SD_UINT8 Reserved0;
    SD_UINT16 Reserved1;
    SD_UINT16 ControllerNumber;
    SD_UINT8 FruGUID[16], NQN[256];
    SD_UINT8 Reserved[672];
} NVMETGTINFO, *PNVMETGTINFO;

typedef struct NVMEHOSTINFO {
    SD_UINT8 HostId[16], HostNQN[256];
    SD_UINT8 Reserved[240];
} NVMEHOSTINFO, *PNVMEHOSTINFO;

/* ---- Virtual ports and virtual SANs ---- */

typedef enum VPORT_OPTIONS {
    VPO_LOGIN_RETRY_ENABLE = 0,
    VPO_INITIATOR_DISABLE = 1,
    VPO_TARGET_ENABLE = 2,
    VPO_VPORT_DISABLE = 3
} VPORT_OPTIONS;

typedef struct VPORT_INFO {
    SD_UINT32 free, used, id, state, bound;
    SD_UINT8 wwnn[8], wwpn[8];
} VPORT_INFO, *PVPORT_INFO;

typedef struct VSAN_INFO {
    SD_UINT32 free, used, handle, id, vp_count, reserved;
    SD_UINT32 vp_id[126];
} VSAN_INFO, *PVSAN_INFO;

/* ---- The Cobalt management processor ---- */

typedef struct COBALT_RESET {
    SD_UINT16 Flags, Reserved;
} COBALT_RESET, *PCOBALT_RESET;

typedef struct COBALT_GET_FW_VERSION {
    SD_UINT32 FwVersion;
} COBALT_GET_FW_VERSION, *PCOBALT_GET_FW_VERSION;

typedef struct COBALT_UPDATE_FW {
    SD_UINT16 Flags, Reserved;
    SD_UINT32 TotalByteCount;
    SD_PUINT8 pFwDataBytes;
} COBALT_UPDATE_FW, *PCOBALT_UPDATE_FW;

typedef struct COBALT_ACCESS_PARAMETERS {
    union {
        struct {
            SD_UINT32 StartingAddr, Reserved2, Reserved3;
        } CobaltMemory;
        struct {
            SD_UINT32 ConfigParamID, ConfigParamData0, ConfigParamData1;
        } CobaltConfig;
        struct {
            SD_UINT32 InfoDataType, InfoContext, Reserved;
        } CobaltInfo;
    } ap;
} COBALT_ACCESS_PARAMETERS, *PCOBALT_ACCESS_PARAMETERS;

typedef struct COBALT_MANAGE_INFO {
    SD_UINT16 Operation, Reserved;
    COBALT_ACCESS_PARAMETERS Parameters;
    SD_UINT32 TotalByteCount;
    SD_PUINT8 pDataBytes;
} COBALT_MANAGE_INFO, *PCOBALT_MANAGE_INFO;

typedef struct _SD_COBALT_MGT {
    union {
        COBALT_RESET CobaltReset;
        COBALT_GET_FW_VERSION CobaltGetFwVer;
        COBALT_UPDATE_FW CobaltUpdateFw;
        COBALT_MANAGE_INFO CobaltManageInfo;
    } sp;
} SD_COBALT_MGT, *PSD_COBALT_MGT;

/* ---- NVRAM parameter blocks of SDGetDriverParameters and SDGetFirmwareParameters ---- */

typedef struct DRIVERNVRAMPARAMS {
    SD_UINT16 UnusedBit0 : 1, DisableBios : 1, DisableLuns : 1, EnableSelectableBoot : 1, DisableRiscCodeLoad : 1,
        SetCacheLineSizeOne : 1, EnableClearPciSysErr : 1, EnableExtendedLogging : 1, Enable64BitAddressing : 1,
        EnableLipReset : 1, EnableLipFullLogin : 1, EnableTargetReset : 1, EnableDatabaseUpdates : 1,
        EnableReadFlushCache : 1, DisableDatabaseLoad : 1, AltWWN : 1;
    SD_UINT8 BootNodeName[8];
    SD_UINT8 BootLunNumber, ResetDelay, PortDownRetryCount, Reserved1;
    SD_UINT16 MaxLunsPerTarget;
} DRIVERNVRAMPARAMS, *PDRIVERNVRAMPARAMS;

typedef struct FIRMWARENVRAMPARAMS {
    SD_UINT8 Version, Reserved1;
    SD_UINT16 EnableHardLoopId : 1, EnableFairness : 1, EnableFullDuplex : 1, EnableFastPosting : 1,
        EnableTargetMode : 1, DisableInitiatorMode : 1, EnableAddressDiscovery : 1, EnableLunResponse : 1,
        EnablePortUpdateEvent : 1, NonPartLip : 1, DescendingLoopIdSearch : 1, AcquireLoopIdInLIPA : 1,
        StopPortQOnFullStatus : 1, EnableFullLoginOnLip : 1, NodeNameOption : 1, ExpandedIFWCB : 1;
    SD_UINT16 MaxFrameLength, MaxIocbAllocation, ExecutionThrottle;
    SD_UINT8 RetryCount, RetryDelay;
    SD_UINT8 PortName[8];
    SD_UINT16 AdapterHardLoopId;
    SD_UINT8 InquiryData, LoginTimeout;
    SD_UINT8 NodeName[8];
    SD_UINT16 TimerOperationMode : 4, P2P : 3, LIHAFailGoNonPart : 1, EnableClass2 : 1, EnableACK0 : 1, UnusedBits1 : 2,
        EnableFCTape : 1, EnableFCConfirm : 1, EnableCRN : 1, NoLogoOnLinkDwn : 1;
    SD_UINT8 RespAccumulationTimer, IntrDelayTimer;
    SD_UINT16 EnableReadXferRdy : 1, UnusedBits3 : 15;
    SD_UINT8 UnusedBytes[26];
} FIRMWARENVRAMPARAMS, *PFIRMWARENVRAMPARAMS;

#endif
