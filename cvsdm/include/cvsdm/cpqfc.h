/* The HP/Compaq management API. Adapter names, handles and statuses are those of <cvsdm/hba_vendor.h>. */
#ifndef CVSDM_CPQFC_H
#define CVSDM_CPQFC_H

#include <cvsdm/hba_vendor.h>

/* Further results of CPQFC_SendScsiCommand */
#define CPQFC_STATUS_UNDERRUN 0x1001u
#define CPQFC_STATUS_OVERRUN 0x1002u

typedef struct CPQFC_ADAPTERATTRIBUTES {
    char Manufacturer[64];
    char SerialNumber[64];
    char Model[256];
    char ModelDescription[256];
    HBA_WWN NodeWWN;
    char NodeSymbolicName[256];
    char HardwareVersion[256];
    char DriverVersion[256];
    char OptionROMVersion[256];
    char FirmwareVersion[256];
    HBA_UINT32 VendorSpecificID; /* PCI device id above the vendor id */
    HBA_UINT32 NumberOfPorts;
    char DriverName[256];
    HBA_UINT32 SubsystemID; /* PCI subsystem id above the subsystem vendor id */
    HBA_UINT8 BusID, DevFuncID, DomainID;
} CPQFC_ADAPTERATTRIBUTES;

typedef HBA_PORTATTRIBUTES CPQFC_PORTATTRIBUTES;

/* The data direction, in FCP_CMD.FcpCntl[3] */
#define FCP_CNTL_WRITE 0x01u
#define FCP_CNTL_READ 0x02u

typedef struct FCP_CMD {
    HBA_UINT32 FcpLunHigh; /* the LUN is its upper 16 bits */
    HBA_UINT32 FcpLunLow;
    HBA_UINT8 FcpCntl[4];
    HBA_UINT8 FcpCdb[16];
    HBA_UINT32 fcpDl;
} FCP_CMD;

/* Flags in FCP_RSP.rspStatus[2]; rspStatus[3] is the SCSI status. */
#define FCP_RSP_SENSE_VALID 0x02u
#define FCP_RSP_RESIDUAL_OVER 0x04u
#define FCP_RSP_RESIDUAL_UNDER 0x08u

typedef struct FCP_RSP {
    HBA_UINT32 rspReserved[2];
    HBA_UINT8 rspStatus[4];
    HBA_UINT32 rspResid; /* always 0: the driver does not report it */
    HBA_UINT32 rspSenseLen;
    HBA_UINT32 rspResponseLen;
    HBA_UINT8 rspInfo[8];
    HBA_UINT8 snsInfo[128];
} FCP_RSP;

#define HP_QOS_SIGNATURE "HQOS"
#define HP_NPIV_QOS_SIGNATURE "HQVP"
#define HP_QOS_VERSION 1u
#define HP_QOS_MAX_SIZE 0x8000u
/* HP_QOS_CONFIG.Attributes: the request is for the copy in flash. */
#define HP_QOS_ATTRIBUTE_FLASH 0x02u

typedef struct HP_QOS_ENTRY {
    HBA_UINT16 Flags;
    HBA_UINT8 Tag, Reserved;
    HBA_UINT32 SrcPid, DstPid;
    HBA_UINT16 LunBeg, LunEnd;
    HBA_UINT8 SrcWWPN[8], DstWWPN[8];
} HP_QOS_ENTRY;

typedef struct HP_QOS_CONFIG {
    char Signature[4];
    HBA_UINT16 Version;
    HBA_UINT16 Length; /* the 16-bit words of this many bytes sum to 0 */
    HBA_UINT16 Checksum, NumEntries, SizeOfEntry;
    HBA_UINT8 Attributes, Reserved;
    HP_QOS_ENTRY Entry[1];
} HP_QOS_CONFIG;

typedef struct HP_NPIV_QOS_PROP {
    char Signature[4];
    HBA_UINT16 Version, ErrorCode, CompType, VendorId, DeviceId;
    HBA_UINT16 Reserved[4];
} HP_NPIV_QOS_PROP;

typedef struct HP_NPIV_QOS_CAP {
    char Signature[4];
    HBA_UINT16 Version, ErrorCode, NumOfVps, NumOfQosVps, NumOfCap;
    HBA_UINT16 Cap[16];
    HBA_UINT16 Reserved[4];
} HP_NPIV_QOS_CAP;

typedef struct HP_NPIV_QOS_PARAM {
    char Signature[4];
    HBA_UINT16 Version, ErrorCode;
    HBA_UINT8 WWPN[8], WWNN[8];
    HBA_UINT16 SloType, SloValue;
    HBA_UINT16 Reserved[4];
} HP_NPIV_QOS_PARAM;

typedef struct HP_NPIV_QOS_PERF {
    char Signature[4];
    HBA_UINT16 Version, ErrorCode;
    HBA_UINT8 WWPN[8], WWNN[8];
    HBA_UINT64 InputMegaBytes, OutputMegaBytes;
    HBA_UINT16 Reserved[4];
} HP_NPIV_QOS_PERF;

typedef struct HP_NPIV_QOS_VP {
    HBA_UINT8 WWPN[8], WWNN[8];
    HBA_UINT16 Reserved[8];
} HP_NPIV_QOS_VP;

typedef struct HP_NPIV_QOS_LIST {
    char Signature[4];
    HBA_UINT16 Version, NumOfEntries;
    HP_NPIV_QOS_VP Vp[1];
} HP_NPIV_QOS_LIST;

SD_API HBA_UINT32 CPQFC_GetVersion(void);
SD_API HBA_STATUS CPQFC_LoadLibrary(void);
SD_API HBA_STATUS CPQFC_FreeLibrary(void);
SD_API HBA_UINT32 CPQFC_GetNumberOfAdapters(void);
SD_API HBA_STATUS CPQFC_GetAdapterName(HBA_UINT32 adapterindex, char* adaptername);
SD_API HBA_HANDLE CPQFC_OpenAdapter(char* adaptername);
SD_API void CPQFC_CloseAdapter(HBA_HANDLE handle);
SD_API HBA_STATUS CPQFC_GetAdapterAttributes(HBA_HANDLE handle, CPQFC_ADAPTERATTRIBUTES* attributes);
SD_API HBA_STATUS CPQFC_GetAdapterPortAttributes(HBA_HANDLE handle, HBA_UINT32 portindex,
                                                 CPQFC_PORTATTRIBUTES* attributes);
SD_API HBA_STATUS CPQFC_GetDiscoveredPortAttributes(HBA_HANDLE handle, HBA_UINT32 portindex,
                                                    HBA_UINT32 discoveredportindex, CPQFC_PORTATTRIBUTES* attributes);
/* The same as CPQFC_GetAdapterAttributes. */
SD_API HBA_STATUS CPQFC_GetAdapterAttributes2(HBA_HANDLE handle, CPQFC_ADAPTERATTRIBUTES* attributes);
/* A command that ends with a SCSI status succeeds; the status and the sense data are in the response. */
SD_API HBA_STATUS CPQFC_SendScsiCommand(HBA_HANDLE handle, HBA_WWN wwpn, FCP_CMD* command, void* data_buf,
                                        HBA_UINT32* data_buf_len, FCP_RSP* response);
/* FCP priorities of a physical port. A configuration is at most HP_QOS_MAX_SIZE bytes. */
SD_API HBA_STATUS CPQFC_QosEnable(HBA_HANDLE handle);
SD_API HBA_STATUS CPQFC_QosDisable(HBA_HANDLE handle);
SD_API HBA_STATUS CPQFC_QosGetConfig(HBA_HANDLE handle, HBA_UINT32 qos_config_size, HP_QOS_CONFIG* qos_config);
SD_API HBA_STATUS CPQFC_QosSetConfig(HBA_HANDLE handle, HBA_UINT32 qos_config_size, HP_QOS_CONFIG* qos_config);
/* NPIV quality of service, on the two oldest chip groups only. These two take a virtual port's handle... */
SD_API HBA_STATUS CPQFC_NpivQosCompRegister(HBA_HANDLE handle, HP_NPIV_QOS_PROP* properties);
SD_API HBA_STATUS CPQFC_NpivQosGetCap(HBA_HANDLE handle, HP_NPIV_QOS_CAP* capabilities);
/* ...and the rest the physical port's, with the virtual port named in the record. */
SD_API HBA_STATUS CPQFC_NpivSetQos(HBA_HANDLE handle, HP_NPIV_QOS_PARAM* parameters);
SD_API HBA_STATUS CPQFC_NpivGetQos(HBA_HANDLE handle, HP_NPIV_QOS_PARAM* parameters);
SD_API HBA_STATUS CPQFC_NpivEnableQos(HBA_HANDLE handle);
SD_API HBA_STATUS CPQFC_NpivDisableQos(HBA_HANDLE handle);
SD_API HBA_STATUS CPQFC_NpivQosGetPerf(HBA_HANDLE handle, HP_NPIV_QOS_PERF* performance);
SD_API HBA_STATUS CPQFC_NpivQosTuneSlo(HBA_HANDLE handle, HP_NPIV_QOS_PARAM* parameters);
SD_API HBA_STATUS CPQFC_NpivQosGetList(HBA_HANDLE handle, HP_NPIV_QOS_LIST* list);

typedef struct CPQFC_EntryPoints {
    HBA_UINT32 (*GetVersionHandler)(void);
    HBA_STATUS (*LoadLibraryHandler)(void);
    HBA_STATUS (*FreeLibraryHandler)(void);
    HBA_UINT32 (*GetNumberOfAdaptersHandler)(void);
    HBA_STATUS (*GetAdapterNameHandler)(HBA_UINT32, char*);
    HBA_HANDLE (*OpenAdapterHandler)(char*);
    void (*CloseAdapterHandler)(HBA_HANDLE);
    HBA_STATUS (*GetAdapterAttributesHandler)(HBA_HANDLE, CPQFC_ADAPTERATTRIBUTES*);
    HBA_STATUS (*GetAdapterPortAttributesHandler)(HBA_HANDLE, HBA_UINT32, CPQFC_PORTATTRIBUTES*);
    HBA_STATUS (*GetDiscoveredPortAttributesHandler)(HBA_HANDLE, HBA_UINT32, HBA_UINT32, CPQFC_PORTATTRIBUTES*);
    HBA_STATUS (*GetAdapterAttributes2Handler)(HBA_HANDLE, CPQFC_ADAPTERATTRIBUTES*);
    HBA_STATUS (*SendScsiCommandHandler)(HBA_HANDLE, HBA_WWN, FCP_CMD*, void*, HBA_UINT32*, FCP_RSP*);
    HBA_STATUS (*QosEnableHandler)(HBA_HANDLE);
    HBA_STATUS (*QosDisableHandler)(HBA_HANDLE);
    HBA_STATUS (*QosGetConfigHandler)(HBA_HANDLE, HBA_UINT32, HP_QOS_CONFIG*);
    HBA_STATUS (*QosSetConfigHandler)(HBA_HANDLE, HBA_UINT32, HP_QOS_CONFIG*);
    HBA_STATUS (*NpivQosCompRegisterHandler)(HBA_HANDLE, HP_NPIV_QOS_PROP*);
    HBA_STATUS (*NpivQosGetCapHandler)(HBA_HANDLE, HP_NPIV_QOS_CAP*);
    HBA_STATUS (*NpivSetQosHandler)(HBA_HANDLE, HP_NPIV_QOS_PARAM*);
    HBA_STATUS (*NpivGetQosHandler)(HBA_HANDLE, HP_NPIV_QOS_PARAM*);
    HBA_STATUS (*NpivEnableQosHandler)(HBA_HANDLE);
    HBA_STATUS (*NpivDisableQosHandler)(HBA_HANDLE);
    HBA_STATUS (*NpivQosGetPerfHandler)(HBA_HANDLE, HP_NPIV_QOS_PERF*);
    HBA_STATUS (*NpivQosTuneSloHandler)(HBA_HANDLE, HP_NPIV_QOS_PARAM*);
    HBA_STATUS (*NpivQosGetListHandler)(HBA_HANDLE, HP_NPIV_QOS_LIST*);
} CPQFC_EntryPoints;

/* Fills the table with the functions above. */
SD_API HBA_STATUS CPQFC_RegisterLibrary(CPQFC_EntryPoints* entrypoints);

/* The version text of this API. */
SD_API char Lynth_Version[80];

#endif
