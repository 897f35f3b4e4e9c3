/* Flash updates, the versions in flash or in an image, and the lockdown state. */
#ifndef MGAPI_FLASH_H
#define MGAPI_FLASH_H

#include <mgapi/model.h>
#include <mgapi/status.h>

MGAPI_BEGIN_DECLS

/* Version texts of the components of an image or of the flash. */
typedef struct _mgapi_imageversions {
    MG_INT8 ImageVersionF2[24];
    MG_INT8 ImageVersion[24];
    MG_INT8 FCFirmwareVersion[24];
    MG_INT8 FCoEFirmwareVersions[24];
    MG_INT8 NICFirmwareVersion[24];
    MG_INT8 NicBiosBoot[24];
    MG_INT8 NicFCodeBoot[24];
    MG_INT8 NicEFIBoot[24];
    MG_INT8 FCBiosBoot[24];
    MG_INT8 FCFCodeBoot[24];
    MG_INT8 FCEFIBoot[24];
    MG_INT8 FCoEBiosBoot[24];
    MG_INT8 FCoEFCodeBoot[24];
    MG_INT8 FCoEEFIBoot[24];
    MG_INT8 iSCSIBiosBoot[24];
    MG_INT8 iSCSIFCodeBoot[24];
    MG_INT8 iSCSIEFIBoot[24];
    MG_INT8 CRBInit[24];
    MG_INT8 PegTune[24];
    MG_INT8 BootLoader[24];
} MGAPI_IMAGEVERSIONS;

typedef struct _MGAPI_IMAGE_SUPPORTED_ADAPTER_ENTRY {
    MG_UINT32 deviceID;
    MG_UINT32 vendorID;
    MG_UINT32 subsystemDeviceID;
    MG_UINT32 subsystemVendorID;
} MGAPI_IMAGE_SUPPORTED_ADAPTER_ENTRY;

/* What is locked down (configuration, firmware, management processor), and each query's status. */
typedef struct _MGAPI_LOCKDOWNINFO {
    MG_BOOLEAN bConfig;
    MG_BOOLEAN bFW;
    MG_BOOLEAN bMPI;
    MG_UINT32 bConfigRetVal;
    MG_UINT32 bFWRetVal;
    MG_UINT32 bMPIRetVal;
    MG_UINT8 Reserved[17];
} MGAPI_LOCKDOWNINFO;

/* The image's own versions, then one group of fields for each component. */
typedef struct _MGAPI_FlashComponentVersion {
    MG_UINT8 ImageMajorVersion;
    MG_UINT8 ImageMinorVersion;
    MG_UINT8 ImageSubMinorVersion;
    MG_UINT8 FFVMajorVersion;
    MG_UINT8 FFVMinorVersion;
    MG_UINT8 FFVSubMinorVersion;
    MG_UINT8 FFVBuildVersion;
    MG_UINT8 ImageBuildMonth;
    MG_UINT8 ImageBuildDay;
    MG_UINT16 ImageBuildYear;
    MG_UINT8 ImageStatusMajorVersion;
    MG_UINT8 ImageStatusMinorVersion;
    MG_UINT8 ImageStatusSubminorVersion;
    MG_UINT8 AuxImageStatusMajorVersion;
    MG_UINT8 AuxImageStatusMinorVersion;
    MG_UINT8 AuxImageStatusSubminorVersion;

    MG_UINT8 PEPRegionType;
    MG_UINT8 PEPFwMajorVersion;
    MG_UINT8 PEPFwMinorVersion;
    MG_UINT8 PEPFwSubminorVersion;
    MG_UINT8 PEPFwTestVersion;
    MG_UINT8 SwapModeCardTypePEPFw;

    MG_UINT8 PEPSoftROMRegionType;
    MG_UINT8 PEPSoftROMMajorVersion;
    MG_UINT8 PEPSoftROMMinorVersion;
    MG_UINT8 PEPSoftROMSubminorVersion;
    MG_UINT8 PEPSoftROMTestVersion;
    MG_UINT8 SwapModeCardTypePEPSoftROM;

    MG_UINT8 PEPBoardCfgRegionType;
    MG_UINT8 PEPBoardCfgMajorVersion;
    MG_UINT8 PEPBoardCfgMinorVersion;
    MG_UINT8 PEPBoardCfgSubminorVersion;
    MG_UINT8 PEPBoardCfgTestVersion;
    MG_UINT8 SwapModeCardTypePEPBrdCfg;

    MG_UINT8 FwAreaRegionType;
    MG_UINT8 FwAreaMajorVersion;
    MG_UINT8 FwAreaMinorVersion;
    MG_UINT8 FwAreaSubminorVersion;
    MG_UINT8 FwAreaTestVersion;
    MG_UINT8 SwapModeCardTypeFwArea;

    MG_UINT8 FCBoardCfgRegionType;
    MG_UINT8 FCBoardCfgMajorVersion;
    MG_UINT8 FCBoardCfgMinorVersion;
    MG_UINT8 FCBoardCfgSubminorVersion;
    MG_UINT8 FCBoardCfgTestVersion;
    MG_UINT8 SwapModeCardTypeFCBrdCfg;

    MG_UINT8 MPIFwRegionType;
    MG_UINT8 MPIFwMajorVersion;
    MG_UINT8 MPIFwMinorVersion;
    MG_UINT8 MPIFwSubminorVersion;
    MG_UINT8 MPIFwTestVersion;
    MG_UINT8 SwapModeCardTypeMPIFw;

    MG_UINT8 MPISoftROMRegionType;
    MG_UINT8 MPISoftROMMajorVersion;
    MG_UINT8 MPISoftROMMinorVersion;
    MG_UINT8 MPISoftROMSubminorVersion;
    MG_UINT8 MPISoftROMTestVersion;
    MG_UINT8 SwapModeCardTypeMPISoftROM;

    MG_UINT8 PCIeSerdesRegionType;
    MG_UINT8 PCIeSerdesMajorVersion;
    MG_UINT8 PCIeSerdesMinorVersion;
    MG_UINT8 PCIeSerdesSubminorVersion;
    MG_UINT8 PCIeSerdesTestVersion;
    MG_UINT8 SwapModeCardTypePCIeSerdes;

    MG_UINT8 FCSoftROMRegionType;
    MG_UINT8 FCSoftROMMajorVersion;
    MG_UINT8 FCSoftROMMinorVersion;
    MG_UINT8 FCSoftROMSubminorVersion;
    MG_UINT8 FCSoftROMTestVersion;
    MG_UINT8 SwapModeCardTypeFCSoftROM;

    MG_UINT8 FCFwRegionType;
    MG_UINT8 FCFwMajorVersion;
    MG_UINT8 FCFwMinorVersion;
    MG_UINT8 FCFwSubminorVersion;
    MG_UINT8 SwapModeCardTypeFCFw;

    MG_UINT8 BiosRegionType;
    MG_UINT8 BiosMajorVersion;
    MG_UINT8 BiosMinorVersion;
    MG_UINT8 BiosSubminorVersion;
    MG_UINT8 SwapModeCardTypeBios;

    MG_UINT8 FCodeRegionType;
    MG_UINT8 FCodeMajorVersion;
    MG_UINT8 FCodeMinorVersion;
    MG_UINT8 FCodeSubminorVersion;
    MG_UINT8 SwapModeCardTypeFCode;

    MG_UINT8 EFIRegionType;
    MG_UINT8 EFIMajorVersion;
    MG_UINT8 EFIMinorVersion;
    MG_UINT8 EFISubminorVersion;
    MG_UINT8 SwapModeCardTypeEFI;

    MG_UINT8 BiosExpRegionType;
    MG_UINT8 BiosExpMajorVersion;
    MG_UINT8 BiosExpMinorVersion;
    MG_UINT8 BiosExpSubminorVersion;
    MG_UINT8 SwapModeCardTypeBiosExp;

    MG_UINT8 FCodeExpRegionType;
    MG_UINT8 FCodeExpMajorVersion;
    MG_UINT8 FCodeExpMinorVersion;
    MG_UINT8 FCodeExpSubminorVersion;
    MG_UINT8 SwapModeCardTypeFCodeExp;

    MG_UINT8 EFIExpRegionType;
    MG_UINT8 EFIExpMajorVersion;
    MG_UINT8 EFIExpMinorVersion;
    MG_UINT8 EFIExpSubminorVersion;
    MG_UINT8 SwapModeCardTypeEFIExp;

    MG_UINT8 SktRegionType;
    MG_UINT8 SktMajorVersion;
    MG_UINT8 SktMinorVersion;
    MG_UINT8 SktSubminorVersion;
    MG_UINT8 SwapModeCardTypeSkt;

    MG_UINT8 CrbInitRegionType;
    MG_UINT8 CrbinitMajorVersion;
    MG_UINT8 CrbinitMinorVersion;
    MG_UINT8 CrbinitSubMinorVersion;

    MG_UINT8 PegtuneRegionType;
    MG_UINT8 PegtuneMajorVersion;
    MG_UINT8 PegtuneMinorVersion;
    MG_UINT8 PegtuneSubMinorVersion;

    MG_UINT8 Reserved[131];
} MGAPI_FlashComponentVersion;

/*
 * Writes an image file to the flash of the port's adapter. Failures are MGAPI_FIRMWARE_LOCKED_DOWN,
 * MGAPI_UPDATE_ERROR_VALIDATE_FLASH_IMAGE_COMPONENTS and MGAPI_OPERATION_FAILED.
 */
MGAPI_STATUS MGAPI_doOptionROMUpdate(MGAPISDMDevice* device, const MG_INT8* ROMFileName, MG_BOOLEAN needChipReset);

/* Version texts in a buffer for MGAPI_FreeMem. */
MGAPI_STATUS MGAPI_GetFwPreloadTablesVersion(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize);
MGAPI_STATUS MGAPI_GetMBIVersionString(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize);

/* What an image in memory holds. *cardList and *chipIDs are for MGAPI_FreeMem. */
MGAPI_STATUS MGAPI_FCGetFlashImageVersion(MGAPI_IMAGEVERSIONS* versions, const MG_UINT8* imageBuffer,
                                          MG_UINT32 imageBufferSize);
MGAPI_STATUS MGAPI_FCGetFlashImageSupportedAdapters(MGAPI_IMAGE_SUPPORTED_ADAPTER_ENTRY** cardList,
                                                    MG_UINT32* cardCount, MG_INT8** chipIDs,
                                                    const MG_UINT8* imageBuffer, MG_UINT32 imageBufferSize);

/* What the adapter's flash holds. */
MGAPI_STATUS MGAPI_FCGetAdapterVersions(MGAPISDMDevice* device, MGAPI_IMAGEVERSIONS* versions);
MGAPI_STATUS MGAPI_GetFlashComponentVersion(MGAPISDMDevice* device, MGAPI_FlashComponentVersion* version);

MGAPI_STATUS MGAPI_GetLockdownStatus(MGAPISDMDevice* device, MGAPI_LOCKDOWNINFO* info);

MGAPI_END_DECLS

#endif
