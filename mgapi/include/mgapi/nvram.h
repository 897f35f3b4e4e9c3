/* NVRAM, HBA parameters, boot settings, and the flash areas that are exchanged as files. */
#ifndef MGAPI_NVRAM_H
#define MGAPI_NVRAM_H

#include <mgapi/model.h>
#include <mgapi/status.h>

MGAPI_BEGIN_DECLS

/*
 * A port's NVRAM settings. A name holds one WWN byte in each element. Where a field has two
 * names, the first is the API's traditional one and the second says what a nonzero value means.
 */
typedef struct _MGAPI_HBAParameters {
    MG_INT32 DataRate;
    MG_INT32 ConnectionOptions;
    MG_INT32 EnableFibreChannelTapeSupport;
    MG_INT32 MaxLunsPerTarget;
    MG_INT32 EnableHardLoopId;
    MG_INT32 HardLoopId;
    MG_INT32 FrameSize;
    MG_INT32 EnableLipReset;
    MG_INT32 EnableLipFullLogin;
    MG_INT32 EnableTargetReset;
    MG_INT32 EnableExtendedLogging;
    MG_INT32 LoopResetDelay;
    MG_INT32 LoginRetryCount;
    MG_INT32 PortDownRetryCount;
    MG_INT32 ExecutionThrottle;
    MG_INT32 LinkDownError;
    MG_INT32 FastErrorReporting;
    MG_INT32 OperationMode;
    MG_INT32 InterruptDelayTimer;
    MG_INT32 LinkDownTimeout;
    MG_INT32 EnableFibreChannelConfirm;
    MG_INT32 HbaBind;
    MG_INT32 Enable64BitsAddressing;
    MG_INT32 EnableFastCommandPosting;
    MG_INT32 RIOMode;
    MG_INT32 DisableBIOS;
    MG_INT32 EnableSelectableBoot;
    MG_UINT32 BootNodeName[MGAPI_WWN_SIZE];
    MG_UINT32 BootPortName[MGAPI_WWN_SIZE];
    MG_INT32 BootLunNumber;
    MG_INT32 BootTargetID;
    MG_INT32 EnableSelectiveLogin;
    MG_INT32 EnableAltBootDevice;
    MG_INT32 EnableBootOrderList;
    MG_INT32 EnableSelectiveLUN;
    MG_INT32 ForceWorldLogin;
    MG_INT32 RecvOutOfOrderDataBit;
    MG_INT32 SubSystemVendorID0;
    MG_INT32 SubSystemDeviceID0;
    MG_INT32 SubSystemVendorID1;
    MG_INT32 SubSystemDeviceID1;
    MG_UINT32 Alt1BootPortName[MGAPI_WWN_SIZE];
    MG_INT32 Alt1BootLunNumber;
    MG_UINT32 Alt2BootPortName[MGAPI_WWN_SIZE];
    MG_INT32 Alt2BootLunNumber;
    MG_UINT32 Alt3BootPortName[MGAPI_WWN_SIZE];
    MG_INT32 Alt3BootLunNumber;
    MG_INT32 DescendingLoopIDSearch;
    MG_INT32 EnableLRBit;
    union {
        MG_INT32 DisableFabricAssignWWN;
        MG_INT32 EnableFabricAssignWWN;
    };
    union {
        MG_INT32 DisableFabricAssignBootLun;
        MG_INT32 EnableFabricAssignBootLun;
    };
    union {
        MG_INT32 EnableDPort;
        MG_INT32 EnableDport;
    };
    MG_INT32 EnableDistanceSupport;
    MG_INT32 MinSpeed;
    MG_INT32 PreferFCP;
    MG_INT32 DisableSCM;
    MG_INT32 Reserved[37];
} MGAPI_HBAParameters;

typedef struct _MGAPI_HBAParamsStructErrorFlags {
    MG_INT32 ConnectionOptionsErrorFlag;
    MG_INT32 FrameSizeErrorFlag;
    MG_INT32 LoopResetDelayErrorFlag;
    MG_INT32 PortDownRetryCountErrorFlag;
    MG_INT32 ExecThrottleErrorFlag;
    MG_INT32 EnableFibreChannelTapeSupportErrorFlag;
    MG_INT32 EnableFibreChannelConfirmErrorFlag;
    MG_INT32 DataRateErrorFlag;
    MG_INT32 HbaBindErrorFlag;
    MG_INT32 FastErrorReportingErrorFlag;
    MG_INT32 LinkDownErrorErrorFlag;
    MG_INT32 LinkDownTimeoutErrorFlag;
    MG_INT32 MaxLunsPerTargetErrorFlag;
    MG_INT32 Enable4gbAddressingErrorFlag;
    MG_INT32 EnableFastCommandPostingErrorFlag;
    MG_INT32 EnableTargetResetErrorFlag;
    MG_INT32 EnableExtendedLoggingErrorFlag;
    MG_INT32 EnableHardLoopIdErrorFlag;
    MG_INT32 Enable_LipFullLoginErrorFlag;
    MG_INT32 HardLoopIdErrorFlag;
    MG_INT32 LoginRetryCountErrorFlag;
    MG_INT32 InterruptDelayTimerErrorFlag;
    MG_INT32 RIOModeErrorFlag;
    MG_INT32 EnableLipResetErrorFlag;
} MGAPI_HBAParamsStructErrorFlags;

/* Which of the library's two images of a port's NVRAM a read goes through. */
typedef enum { MGAPI_INITIAL_MODE = 0, MGAPI_CURRENT_MODE = 1 } MGAPI_NVRAMUPDATETYPE;

/* Copies the adapter's description; an unknown handle leaves the buffer alone and gives MGAPI_NO_SUCH_DEVICE. */
MGAPI_STATUS MGAPI_GetFCAdapterDecription(MGAPISDMDevice* device, MG_INT8* Description, MG_UINT32 DescSize);

/* HBA parameters and boot settings. Every failure is MGAPI_OPERATION_FAILED. */
MGAPI_STATUS MGAPI_GetHBAParamsInfo(MGAPISDMDevice* device, MGAPI_HBAParameters* hbaParams,
                                    MGAPI_HBAParamsStructErrorFlags* errorFlags, MGAPI_NVRAMUPDATETYPE mode);
MGAPI_STATUS MGAPI_UpdateHBAParameters(MGAPISDMDevice* device, MGAPI_HBAParameters* hbaParams);
MGAPI_STATUS MGAPI_GetBootDeviceInfo(MGAPISDMDevice* device, MGAPI_HBAParameters* hbaParams,
                                     MGAPI_NVRAMUPDATETYPE mode);
MGAPI_STATUS MGAPI_SetBootDeviceInfo(MGAPISDMDevice* device, MGAPI_HBAParameters* hbaParams);
MGAPI_STATUS MGAPI_LoadHBAParametersFromTemplateFile(MGAPISDMDevice* device, MG_UINT32 oemType);
MGAPI_STATUS MGAPI_PostVerifyHBAParameter(MGAPISDMDevice* device);

/* The whole NVRAM of a port, as a definition text file. */
MGAPI_STATUS MGAPI_UpdateAdapterNVRAMFromFile(MGAPISDMDevice* device, const MG_INT8* fileName);
MGAPI_STATUS MGAPI_SaveSingleAdapterNVRAMToFile(MGAPISDMDevice* device, const MG_INT8* fileName);
MGAPI_STATUS MGAPI_RestoreDefaultNVRAM(MGAPISDMDevice* device);

/* Configuration areas of the flash, as data files. A missing file is MGAPI_FILE_NOT_FOUND. */
MGAPI_STATUS MGAPI_UpdateAdapterFirmwareTableFromFile(MGAPISDMDevice* device, const MG_INT8* fileName);
MGAPI_STATUS MGAPI_UpdateSpecificFlashRegionFromFile(MGAPISDMDevice* device, const MG_INT8* fileName);
MGAPI_STATUS MGAPI_UpdateAdapterMpiCfgFromDatFile(MGAPISDMDevice* device, const MG_INT8* fileName);
MGAPI_STATUS MGAPI_UpdateAdapterPEPCfgFromFile(MGAPISDMDevice* device, const MG_INT8* fileName);
MGAPI_STATUS MGAPI_SaveAdapterSerdesRegionToFile(MGAPISDMDevice* device, const MG_INT8* fileName);
MGAPI_STATUS MGAPI_SaveAdapterFirmwareTableToFile(MGAPISDMDevice* device, const MG_INT8* fileName);
MGAPI_STATUS MGAPI_SaveAdapterMpiCfgToDatFile(MGAPISDMDevice* device, const MG_INT8* fileName);

MGAPI_END_DECLS

#endif
