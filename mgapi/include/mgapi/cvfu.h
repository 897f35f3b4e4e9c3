/* The flash-update engine for converged adapters, which reaches an adapter only through its host's callbacks. */
#ifndef MGAPI_CVFU_H
#define MGAPI_CVFU_H

#include <mgapi/types.h>

MGAPI_BEGIN_DECLS

typedef int CVFU_STATUS;

enum {
    CVFU_OK = 0,
    CVFU_FAILURE = 1,
    CVFU_UNSUPPORTED_DEVICE = 2, /* not registered, or of a family that the operation does not handle */
    CVFU_UNSUPPORTED_CHIP_REVISION = 3,
    CVFU_OUT_OF_MEMORY = 4,
    CVFU_WRONG_IMAGE = 5, /* too small, or for another adapter */
    CVFU_LAYOUT_SIGNATURE_MISMATCH = 6,
    CVFU_NO_ROM_SIGNATURE = 7,
    CVFU_COMPONENTS_NOT_COMBINED = 8,
    CVFU_INVALID_DATA = 9,
    CVFU_BIOS_DOES_NOT_FIT = 10,
    CVFU_IMAGE_FOR_OTHER_CHIP = 11, /* EFI or FCode */
    CVFU_PEGTUNE_UPDATE_FAILED = 11,
    CVFU_BIOS_CHECKSUM_WRONG = 12,
    CVFU_VPD_INVALID = 13,
    CVFU_VPD_BLANK = 14,
    CVFU_VPD_NOT_UPDATED = 15, /* also: no keyword carries the family firmware version */
    CVFU_VPD_KEYWORD_MISSING = 16,
    CVFU_VPD_REGION_MISSING = 18, /* only logged */
    CVFU_BOOT_LOADER_UPDATE_FAILED = 19,
    CVFU_CRBINIT_UPDATE_FAILED = 20,
    CVFU_NIC_BOOT_CODE_UPDATE_FAILED = 21,
    CVFU_ISCSI_BOOT_CODE_UPDATE_FAILED = 22,
    CVFU_FCOE_BOOT_CODE_UPDATE_FAILED = 23,
    CVFU_FIRMWARE_UPDATE_FAILED = 24,
    CVFU_LAYOUT_INVALID = 25,
    CVFU_CHIP_REVISION_NOT_IN_IMAGE = 26,
    CVFU_NULL_ARGUMENT = 27,
    CVFU_REGION_NOT_FOUND = 28,
    CVFU_FC_BOOT_CODE_UPDATE_FAILED = 29,
    CVFU_FC_FIRMWARE_UPDATE_FAILED = 30,
    CVFU_FCOE_FIRMWARE_UPDATE_FAILED = 31,
    CVFU_VPD_UPDATE_FAILED = 33,
    CVFU_MINIDUMP_TEMPLATE_UPDATE_FAILED = 34,
    CVFU_RESET_SEQUENCE_UPDATE_FAILED = 35,
    CVFU_NOT_A_VPD_REGION = 36,
    CVFU_FLASH_LAYOUT_EMPTY = 37,
    CVFU_NIC_VPD_NOT_RESTORED = 39,
    CVFU_FC_VPD0_NOT_RESTORED = 40,
    CVFU_FC_VPD1_NOT_RESTORED = 41
};

enum { CVFU_LOG_DEBUG = 0, CVFU_LOG_INFO = 1, CVFU_LOG_WARNING = 2, CVFU_LOG_ERROR = 3 };

/* Receives every log line of the engine. */
typedef void (*CVFU_LOG_HANDLER)(int loglevel, char* message);

/* ---- Registration */

typedef uint8_t CVFU_UINT8;
typedef uint16_t CVFU_UINT16;
typedef uint32_t CVFU_UINT32;

typedef struct cvfu_flash_layout_table_region {
    CVFU_UINT32 Region;
    CVFU_UINT32 Size;
} cvfu_flash_layout_table_region;

typedef struct _cvfu_flash_layout_table {
    CVFU_UINT32 Size; /* of the adapter's own table */
    CVFU_UINT32 NoOfRegions;
    cvfu_flash_layout_table_region Region[1]; /* NoOfRegions of them */
} CVFU_FLASH_LAYOUT_TABLE;

/* How the engine reaches the adapters with one PCI device id. portID is the host's own handle of a port. */
typedef struct deviceUpdateFunctions {
    CVFU_UINT32 deviceID;
    CVFU_STATUS (*cvfuReadFlashRegion)(void* portID, int region, int bufsize, unsigned char* buffer);
    CVFU_STATUS (*cvfuWriteFlashRegion)(void* portID, int region, int bufsize, unsigned char* buffer);
    /* The engine releases the table with free. */
    CVFU_STATUS (*cvfuGetFlashLayoutTable)(void* portID, CVFU_FLASH_LAYOUT_TABLE** pflt, int* size);
    CVFU_LOG_HANDLER cvfuLogMsg;
    /* May be null. */
    CVFU_STATUS(*cvfuGetRunningFirmwareVersion)
    (void* portID, unsigned int* major_version, unsigned int* minor_version, unsigned int* sub_version);
} DEVICE_UPDATE_FUNCTIONS;

enum { CVFU_MAX_DEVICE_UPDATE_FUNCTIONS = 100 };

/* A host appends one row for each device id before it calls an entry that takes that id. Nothing here is locked. */
extern DEVICE_UPDATE_FUNCTIONS gDeviceUpdateFunctions[CVFU_MAX_DEVICE_UPDATE_FUNCTIONS];
extern int gDeviceUpdateFunctionCount;

/* ---- Updates */

enum {
    CVFU_STEP_VALIDATION = 1,
    CVFU_STEP_FCOE_BOOT_CODE = 2,
    CVFU_STEP_ISCSI_BOOT_CODE = 3,
    CVFU_STEP_NIC_BOOT_CODE = 4,
    CVFU_STEP_CRBINIT = 5,
    CVFU_STEP_BOOT_LOADER = 6,
    CVFU_STEP_PEGTUNE = 7,
    CVFU_STEP_FIRMWARE = 8,
    CVFU_STEP_VPD = 9,
    CVFU_STEP_DONE = 10,
    CVFU_STEP_FC_BOOT_CODE = 11,
    CVFU_STEP_FCOE_FIRMWARE = 12,
    CVFU_STEP_FC_FIRMWARE = 13,
    CVFU_STEP_FC_VPD0 = 14,
    CVFU_STEP_FC_VPD1 = 15,
    CVFU_STEP_MINIDUMP_TEMPLATE = 16,
    CVFU_STEP_RESET_SEQUENCE = 17
};

/* Hears of each step as it starts. */
typedef void (*CVFU_UPDATE_STATUS_HANDLER)(CVFU_UINT32 step);

/* Whether an update of such an adapter would accept the image. Needs no registration. */
CVFU_STATUS cvfuValidateFirmwareImage(unsigned int deviceID, unsigned int ssDeviceID, unsigned int ssVendorID,
                                      unsigned int chipVersion, int imageBufSize, unsigned char* imageBuf);

/* Nothing is written unless every component is sound and fits. There is no way back from a write that fails. */
CVFU_STATUS cvfuUpdateFirmwareImage(void* portID, int deviceID, int chipVersion, int subsysDeviceID, int subsysVendorID,
                                    unsigned char* acAdapterModel, int bufSize, unsigned char* imageBuf);
CVFU_STATUS cvfuUpdateFirmwareImage2(void* portID, int deviceID, int chipVersion, int subsysDeviceID,
                                     int subsysVendorID, unsigned char* acAdapterModel, int bufSize,
                                     unsigned char* imageBuf, CVFU_UPDATE_STATUS_HANDLER callback);

/* Applies the text of a board-configuration file that names the adapter's ids. Its ids and MAC addresses stay. */
CVFU_STATUS cvfuUpdateBoardConfigData(void* portID, int deviceID, int subsysDeviceID, int subsysVendorID, int bufSize,
                                      unsigned char* datBuf);
/* The same for a file of 32-bit items, whichever adapter it names. */
CVFU_STATUS cvfuReplaceBoardConfigData(void* portID, int deviceID, int bufSize, unsigned char* datBuf);

/* ---- Queries. The caller releases what they allocate with free. */

/* A text that cannot be had is empty. */
typedef struct cvfu_fw_image_versions {
    char MultiBootVersion[24];
    char MultiBootVersionF2[24];
    char FCFirmwareVersion[24];
    char FCoEFirmwareVersion[24];
    char NICFirmwareVersion[24];
    char NicBiosBoot[24];
    char NicFCodeBoot[24];
    char NicEFIBoot[24];
    char FCBiosBoot[24];
    char FCFCodeBoot[24];
    char FCEFIBoot[24];
    char FCoEBiosBoot[24];
    char FCoEFCodeBoot[24];
    char FCoEEFIBoot[24];
    char iSCSIBiosBoot[24];
    char iSCSIFCodeBoot[24];
    char iSCSIEFIBoot[24];
    char CRBInit[24];
    char PegTune[24];
    char BootLoader[24];
} CVFU_FW_IMAGE_VERSIONS;

/* 0xFFFF stands for any value. */
typedef struct cvfu_image_supported_adapter_entry {
    CVFU_UINT32 deviceID;
    CVFU_UINT32 vendorID;
    CVFU_UINT32 subsystemDeviceID;
    CVFU_UINT32 subsystemVendorID;
} CVFU_IMAGE_SUPPORTED_ADAPTER_ENTRY;

typedef struct cvfu_bootinfo_s {
    CVFU_UINT32 ISCSIFlags;
    CVFU_UINT8 ISCSIMode;
    CVFU_UINT8 FCBFSEnabled; /* boot from SAN; told only by K4K adapters */
    CVFU_UINT8 reserved[128];
} CVFU_BOOTINFO_T;

CVFU_STATUS cvfuGetFirmwareImageVersion(CVFU_FW_IMAGE_VERSIONS* pVersions, int bufSize, unsigned char* imageBuf);
/* After a failure the record keeps what was read before it. */
CVFU_STATUS cvfuGetFlashVersions(void* portID, unsigned int deviceID, unsigned int chipVersion,
                                 CVFU_FW_IMAGE_VERSIONS* pVersions);
CVFU_STATUS cvfuGetPortBootInfo(void* portID, unsigned int deviceID, CVFU_UINT32 physicalPort,
                                CVFU_BOOTINFO_T* pBootInfo);

/* The adapters that an image is for. */
CVFU_STATUS cvfuGetFirmwareImageSupportedAdapters(CVFU_IMAGE_SUPPORTED_ADAPTER_ENTRY** cardList, CVFU_UINT32* cardCount,
                                                  unsigned char* imageBuffer, CVFU_UINT32 imageBufferSize);
/* Also its chip revisions, such as "B0, C0". The text is the caller's after a failure too. */
CVFU_STATUS cvfuGetFirmwareImageSupportedAdaptersV2(CVFU_IMAGE_SUPPORTED_ADAPTER_ENTRY** cardList,
                                                    CVFU_UINT32* cardCount, char** chipIDs, unsigned char* imageBuffer,
                                                    CVFU_UINT32 imageBufferSize);
/* Also knows the bare firmware of 4 Gb and 8 Gb adapters. */
CVFU_STATUS cvfuGetFirmwareImageSupportedAdaptersV3(CVFU_IMAGE_SUPPORTED_ADAPTER_ENTRY** cardList,
                                                    CVFU_UINT32* cardCount, char** chipIDs, unsigned char* imageBuffer,
                                                    CVFU_UINT32 imageBufferSize);

/* A cleared buffer of the region's size. */
CVFU_STATUS cvfuMakeFlashRegionBuffer(void* portID, unsigned int deviceID, unsigned int region, unsigned int* pBufLen,
                                      unsigned char** ppBuf);

MGAPI_END_DECLS

#endif
