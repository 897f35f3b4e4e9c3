/* The adapter model: adapters, their physical ports, each port's functions, targets and LUNs. */
#ifndef MGAPI_MODEL_H
#define MGAPI_MODEL_H

#include <cvsdm/sd_api.h>
#include <mgapi/types.h>

MGAPI_BEGIN_DECLS

/* Records of the device library that the API hands on unchanged. */
typedef CHIPPROPERTY MGAPI_CHIPPROPERTY;
typedef DRIVERPROPERTY MGAPI_DRIVERPROPERTY;
typedef DEVICENODEPROPERTY MGAPI_DEVICENODEPROPERTY;
typedef DEVICEPORTPROPERTY MGAPI_DEVICEPORTPROPERTY;
typedef STATISTICS MGAPI_STATISTICS;

/* A remote port for a pass-through request; laid out as the device library's DESTINATIONADDRESS. */
typedef struct _MGAPIDESTINATIONADDRESS {
    MG_UINT16 AddressType; /* SD_ADDRESS_* */
    union {
        MG_UINT8 NodeWWN[8];
        MG_UINT8 PortWWN[8];
        MG_UINT8 PortID[3];
        struct {
            MG_UINT16 BusNumber;
            MG_UINT16 TargetID;
        } ScsiTarget;
    } AddressUsing;
    MG_UINT16 LunNumber;
} MGAPI_DESTINATIONADDRESS;

/* A discovered target's names and congestion state; laid out as the device library's DISCTARGETPROPERTY. */
typedef struct _MGAPI_DISCTARGETPROPERTY {
    MG_UINT8 NodeWWN[8];
    MG_UINT8 PortWWN[8];
    MG_UINT8 PortID[3];
    MG_UINT16 BusNumber;
    MG_UINT16 TargetID;
    MG_UINT8 PortType;
    MG_UINT8 PortState;
    MG_UINT8 Local;
    MG_UINT8 ReservedByte;
    MG_UINT16 LoopID;
    MG_UINT16 ScmCurrentEvents;
    MG_UINT16 ScmLinkEventType;
    MG_UINT32 ScmLinkEventThreshold;
    MG_UINT16 ScmDeliveryReason;
    MG_UINT16 ScmPeerCongestionEventType;
    MG_UINT32 ScmPeerCongestionEventPeriod;
    MG_UINT8 ScmCurrentState;
    MG_UINT8 Reserved0[3];
    MG_UINT32 ScmSecsSinceLastEvent;
    MG_UINT32 Reserved[25];
} MGAPI_DISCTARGETPROPERTY;

/* A target's encrypted link; laid out as the device library's SECUREPORTENTRY. */
typedef struct _MGAPI_EDIFPORTENTRY {
    MG_UINT8 RemotePID[4]; /* the address is in bytes 0 to 2 */
    MG_UINT8 RemoteWWPN[8];
    MG_UINT8 RemoteType;
    MG_UINT8 RemoteState;
    MG_UINT8 AuthState;
    MG_UINT8 RekeyMode;
    MG_INT64 RekeyCount;
    MG_INT64 RekeyConfigValue;
    MG_INT64 RekeyConsumedValue;
    MG_UINT8 Reserved[32];
} MGAPI_EDIFPORTENTRY;

#define MGAPI_WWN_SIZE 8
#define MGAPI_PORT_ID_SIZE 3
#define MGAPI_NVRAM_SIZE 512

/* One LUN of a target. The inquiry texts are padded with blanks and not terminated. */
typedef struct _tagMGAPI_SDMLun {
    MG_UINT16 LunID;
    MG_UINT8 LunData;
    MG_UINT8 LunNewData;
    MG_UINT8 LunHasPhysicalPath;
    MG_UINT8 LunPhysicalPath;
    MG_UINT8 LunInquiryHeader[8];
    MG_UINT8 LunVendorID[8];
    MG_UINT8 LunProductID[16];
    MG_UINT8 LunRevision[4];
    MG_UINT8 LunIsCurrentPath;
    MG_UINT8 WWULN[32];
    MG_UINT8 LunWWULNSize;
    MG_UINT64 LunMaxLogicalBlockAddress;
    MG_UINT32 LunBytesPerBlock;
    MG_UINT32 LunOSSDeviceNumber;
    MG_UINT8 LunOSSDeviceName[256];
    MG_UINT32 LunOSSRaidType;
    MG_UINT32 LunOSSNumberOfPartitions;
    MG_INT32 LunOnPassivePath;
    struct _tagMGAPI_SDMLun* next;
    struct _tagMGAPI_SDMLun* prev;
} MGAPI_SDMLun;

typedef struct _tagMGAPI_SDMLunList {
    MG_UINT32 count;
    MGAPI_SDMLun* firstLun;
    MGAPI_SDMLun* lastLun;
} MGAPI_SDMLunList;

/* The bit of TargetFlags that marks an NVMe target. */
#define MGAPI_TARGET_FLAG_NVME 0x800U

/* One discovered target port. */
typedef struct _tagMGAPI_SDMTarget {
    MGAPI_DISCTARGETPROPERTY DiscTargetProperty;
    MG_UINT8 TargetInquiryHeader[8];
    MG_UINT8 TargetVendorID[8];
    MG_UINT8 TargetProductID[16];
    MG_UINT8 TargetRevision[4];
    MG_UINT8 TargetMultipathControl;
    MG_UINT8 TargetNewMultipathControl;
    MG_UINT16 TargetAgentFlags;
    MG_UINT32 TargetFlags;
    MG_UINT32 TargetBindFlags;
    MG_UINT16 TargetLoopID;
    MG_UINT16 TargetBaseLunNumber;
    MG_UINT32 TargetAbilityFlags;
    MG_UINT32 TargetWWULNOffset;
    MG_UINT16 lunNumberForInquiry;
    MGAPI_SDMLunList LunList;
    MG_UINT32 TargetType; /* SCSI peripheral device type, 999 when unknown */
    MG_UINT32 BeaconControlFlags;
    MG_UINT32 TargetSerialOffset;
    MG_UINT8 SerialNumber[64];
    MG_UINT32 SerialSize;
    MGAPI_EDIFPORTENTRY TargetSecurePortInfo;
    struct _tagMGAPI_SDMTarget* next;
    struct _tagMGAPI_SDMTarget* prev;
} MGAPI_SDMTarget;

typedef struct _tagMGAPI_SDMTargetList {
    MG_UINT32 count;
    MGAPI_SDMTarget* firstTarget;
    MGAPI_SDMTarget* lastTarget;
} MGAPI_SDMTargetList;

/* Data-centre bridging settings of a converged port. */
typedef struct _MGAPI_DataCenterBridgingParams {
    MG_UINT32 PortAccessNo;
    MG_UINT32 DCBXEnable;
    MG_UINT32 SANPriorityCoS;
    MG_UINT32 FCPriorityCoS;
    MG_UINT32 PortPauseType;
    MG_UINT32 FrameSize;
    MG_UINT32 AddressingMode;
    MG_UINT32 PriorityTxtMode;
    MG_UINT32 SANBandwidthPerc;
    MG_UINT32 SANUnusedBwToLAN;
    MG_UINT32 LANUnusedBwToSAN;
    MG_UINT32 Willing;
    MG_UINT8 BwPercDcbxGroup0;
    MG_UINT8 BwPercDcbxGroup1;
    MG_UINT8 BwPercDcbxGroup2;
    MG_UINT8 BwPercDcbxGroup3;
    MG_UINT8 BwPercDcbxGroup4;
    MG_UINT8 BwPercDcbxGroup5;
    MG_UINT8 BwPercDcbxGroup6;
    MG_UINT8 BwPercDcbxGroup7;
    MG_UINT8 iSCSIPriorityCoS;
    MG_UINT8 Reserved[55];
} MGAPI_DataCenterBridgingParams, *PMGAPI_DataCenterBridgingParams;

/* A snapshot of one port. Its node and port WWNs name the port in every call. */
typedef struct _tagMGAPISDMDevice {
    MG_INT32 DeviceStatus;
    MG_UINT32 DeviceHandle; /* the device library's handle */
    MG_UINT32 DeviceNumber;
    MGAPI_CHIPPROPERTY DeviceChipProperty;
    MGAPI_DRIVERPROPERTY DeviceDriverProperty;
    MGAPI_DEVICENODEPROPERTY DeviceNodeProperty;
    MGAPI_DEVICEPORTPROPERTY DevicePortProperty;
    MGAPI_STATISTICS DeviceStatistics;
    MG_UINT32 LastIOCount;
    MG_UINT32 LastMegabyteCount;
    MG_UINT32 LastPollTime;
    MG_INT32 DeviceFlashSequenceNumber; /* the physical port number */
    MG_INT32 DeviceNVRAMSequenceNumber;
    MG_INT32 DeviceVPDSequenceNumber;
    MG_INT32 DeviceLBSequenceNumber;
    MG_UINT8 DeviceInitialNVRAM[MGAPI_NVRAM_SIZE];
    MG_UINT8 DeviceCurrentNVRAM[MGAPI_NVRAM_SIZE];
    MG_UINT32 DeviceAbilityFlags;
    MGAPI_SDMTargetList TargetList;
    MG_UINT32 BeaconControlFlags;
    MG_UINT32 QoS;
    MG_UINT32 QoSType;
    MG_UINT8 ImageSetUpdatingInProgress;
    MG_UINT8 FlashUpdateInProgress;
    MG_UINT64 nFlashCapabilities;
    MG_INT32 nFlashUpdateToken;
    MG_UINT8 NicMpiParamsInitialized; /* MGAPI_GetMpiConfigTableParams caches its answer here */
    MGAPI_DataCenterBridgingParams NicMpiParams;
} MGAPISDMDevice;

/*
 * The network and iSCSI functions and NIC partitioning. This library manages Fibre Channel only
 * and leaves them zero.
 */
typedef struct _MGAPI_ADAPTER_PROPERTIES {
    MG_UINT8 NodeWWN[MGAPI_WWN_SIZE];
    MG_INT8 Manufacturer[64];
    MG_INT8 Model[32];
    MG_INT8 SerialNumber[32];
    MG_INT8 DriverDescription[128];
    MG_INT8 DriverName[32];
    MG_INT8 DriverVersion[32];
    MG_INT8 FirmwareVersion[32];
} MGAPI_ADAPTER_PROPERTIES;

typedef struct _MGAPI_VPD_ENTRY {
    MG_INT8 Tag[4];
    MG_INT8 FieldData[128];
    MG_INT8 Description[81];
} MGAPI_VPD_ENTRY;

typedef struct _MGAPI_VPD_INFO {
    MG_UINT32 NumEntries;
    MGAPI_VPD_ENTRY Entries[30];
} MGAPI_VPD_INFO;

typedef struct _MGAPI_UNUSED_RECORD {
    MG_UINT32 Reserved;
} MGAPI_UNUSED_RECORD;

typedef struct _MGAPI_NIC_INFO {
    MG_UINT32 AdapterIndex;
    MGAPI_ADAPTER_PROPERTIES AdapterProps;
    MGAPI_VPD_INFO VPDInfo;
    MGAPI_UNUSED_RECORD PortProps;
    MGAPI_UNUSED_RECORD LinkProps;
    MGAPI_UNUSED_RECORD Statistics;
    MGAPI_UNUSED_RECORD NicStatistics;
    MGAPI_UNUSED_RECORD IfResources;
} MGAPI_NIC_INFO;

typedef struct _MGAPI_ISCSI_INFO {
    MG_INT32 DeviceInstance;
    MG_INT8 MACAddress[32];
    MGAPI_UNUSED_RECORD ChipInfo;
    MGAPI_UNUSED_RECORD DriverInfo;
    MGAPI_UNUSED_RECORD HbaIscsiNode;
    MGAPI_UNUSED_RECORD HbaIscsiPortal;
    void* TgtTbl;
    MG_UINT32 ValidFields;
} MGAPI_ISCSI_INFO;

#define MGAPI_NPAR_FUNCTIONS 16

/* NIC partitioning: one record of each kind, and for each partition its MAC address and counters. */
typedef struct _NPAR_Mgmt2 {
    MG_BOOLEAN Capable;
    MG_INT8 ManagementFunctionName[64];
    MGAPI_UNUSED_RECORD Version;
    MGAPI_UNUSED_RECORD PM;
    MGAPI_UNUSED_RECORD Config;
    MGAPI_UNUSED_RECORD PCI;
    MGAPI_UNUSED_RECORD Switch;
    MGAPI_UNUSED_RECORD RomSetting;
    MG_INT8 PciBusId[32];
    MG_UINT8 MACAddresses[MGAPI_NPAR_FUNCTIONS][6];
    MGAPI_UNUSED_RECORD Statistics[MGAPI_NPAR_FUNCTIONS];
    MG_UINT32* FunctionCapabilityMask; /* an array of FunctionCapabilityMaskCount masks */
    MG_UINT32 FunctionCapabilityMaskCount;
    MG_UINT32 ExclusionMask;
    MG_UINT32 FeatureMask;
    MG_UINT32 ValidFields;
} NPAR_Mgmt2;

typedef struct _MGAPI_FC_INFO {
    MG_UINT8 WWNN[MGAPI_WWN_SIZE];
    MG_UINT8 WWPN[MGAPI_WWN_SIZE];
    MGAPISDMDevice mSDMDevice;
} MGAPI_FC_INFO;

typedef enum {
    FCProtocolType = 0,
    FCoEProtocolType = 1,
    NicProtocolType = 2,
    iSCSIProtocolType = 3
} MGAPI_PROTOCOL_TYPE;

/* One function of a port; a virtual port is a further entry of its physical port. */
typedef struct _mgapi_protocol_t {
    union {
        MGAPI_FC_INFO FCInfo; /* FCProtocolType and FCoEProtocolType */
        MGAPI_NIC_INFO NICInfo;
        MGAPI_ISCSI_INFO iSCSIInfo;
    };
    MG_UINT8 BusNumber;
    MG_UINT8 DeviceNumber;
    MG_UINT8 FunctionNumber;
    MGAPI_PROTOCOL_TYPE ProtocolType;
    struct _mgapi_protocol_t* pNext;
} MGAPI_PROTOCOL;

typedef struct _MGAPI_ProtocolList {
    MG_UINT32 count;
    MGAPI_PROTOCOL* pFirst;
    MGAPI_PROTOCOL* pLast;
} MGAPI_ProtocolList;

typedef struct _mgapi_phy_port_t {
    MG_UINT8 PortNumber;
    MG_UINT8 BusNumber;
    MG_UINT8 DeviceNumber;
    MGAPI_ProtocolList* pProtocolList;
    struct _mgapi_phy_port_t* pNext;
} MGAPI_PHYPORT;

typedef struct _MGAPI_PhyPortList {
    MG_UINT32 count;
    MGAPI_PHYPORT* pFirst;
    MGAPI_PHYPORT* pLast;
} MGAPI_PhyPortList;

typedef enum {
    CORE_NIC_HBA_TYPE = 1,
    CORE_FC_HBA_TYPE = 2,
    CORE_ISCSI_HBA_TYPE = 3,
    CORE_SAFFRON_CNA_TYPE = 4,
    CORE_NIC_CNA_TYPE = 5,
    CORE_FCOE_CNA_TYPE = 6,
    CORE_ISCSI_CNA_TYPE = 7,
    CORE_RDMA_CNA_TYPE = 8
} MGAPI_ADAPTER_TYPE;

/* One card. Its identity and versions are those of its first port. */
typedef struct _mgapi_adapter_t {
    MG_UINT8 SerialNumber[32]; /* the key, compared without regard to case */
    MGAPI_ADAPTER_TYPE AdapterType;
    MG_INT8 Manufacturer[80];
    MG_UINT16 VendorID;
    MG_UINT16 SubVendorID;
    MG_UINT16 SubSystemID;
    MG_UINT16 PciBusNumber;
    MG_INT8 FirmwareVersion[32];
    MG_INT8 AdapterModel[32];
    MG_INT8 FlashBIOSVersion[32];
    MG_INT8 FCodeVersion[32];
    MG_INT8 EFIVersion[32];
    MG_INT8 FlashFirmwareVersion[32];
    MG_INT8 FlashMultiBootVersion[32];
    MG_UINT32 ChipRevision;
    MG_UINT8 PXEVersion[32];
    NPAR_Mgmt2 npar_mgmt;
    MGAPI_PhyPortList* pPhyPortList;
    struct _mgapi_adapter_t* pNext;
} MGAPI_ADAPTER;

typedef struct _MGAPI_AdapterEntryList {
    MG_UINT32 count;
    MGAPI_ADAPTER* pFirst;
    MGAPI_ADAPTER* pLast;
} MGAPI_AdapterEntryList;

/* The number of adapters; 0 before initialisation. */
MG_UINT32 MGAPI_GetAdapterCount(void);

/*
 * The library's own model, or null before initialisation. Read it in place and never free it. It
 * is valid until the next initialisation, refresh, swap or uninitialisation.
 */
MGAPI_AdapterEntryList* MGAPI_GetAdapterList(void);

MGAPI_END_DECLS

#endif
