// The handlers that have nothing to do, and those that this library does not serve.
#include <cvsdm/hba_vendor.h>

// Every query asks the driver afresh, so there is nothing to refresh.
void cvhba_RefreshInformation(HBA_HANDLE) {}
void cvhba_RefreshAdapterConfiguration() {}

void cvhba_ResetStatistics(HBA_HANDLE, HBA_UINT32) {}

#define UNSUPPORTED(handler, ...) \
    SD_API HBA_STATUS handler(__VA_ARGS__) { return HBA_STATUS_ERROR_NOT_SUPPORTED; }

UNSUPPORTED(cvhba_GetFcpPersistentBinding, HBA_HANDLE, HBA_FCPBINDING*)
UNSUPPORTED(cvhba_OpenAdapterByWWN, HBA_HANDLE*, HBA_WWN)
UNSUPPORTED(cvhba_GetBindingCapability, HBA_HANDLE, HBA_WWN, HBA_BIND_CAPABILITY*)
UNSUPPORTED(cvhba_GetBindingSupport, HBA_HANDLE, HBA_WWN, HBA_BIND_CAPABILITY*)
UNSUPPORTED(cvhba_SetBindingSupport, HBA_HANDLE, HBA_WWN, HBA_BIND_CAPABILITY)
UNSUPPORTED(cvhba_SetPersistentBindingV2, HBA_HANDLE, HBA_WWN, const HBA_FCPBINDING2*)
UNSUPPORTED(cvhba_GetPersistentBindingV2, HBA_HANDLE, HBA_WWN, HBA_FCPBINDING2*)
UNSUPPORTED(cvhba_RemovePersistentBinding, HBA_HANDLE, HBA_WWN, const HBA_FCPBINDING2*)
UNSUPPORTED(cvhba_RemoveAllPersistentBindings, HBA_HANDLE, HBA_WWN)
UNSUPPORTED(cvhba_SendRNIDV2, HBA_HANDLE, HBA_WWN, HBA_WWN, HBA_UINT32, HBA_UINT32, void*, HBA_UINT32*)
UNSUPPORTED(cvhba_GetVendorLibraryAttributes, HBA_LIBRARYATTRIBUTES*)
UNSUPPORTED(cvhba_RegisterForAdapterAddEvents, void (*)(void*, HBA_WWN, HBA_UINT32), void*, HBA_CALLBACKHANDLE*)
UNSUPPORTED(cvhba_RegisterForAdapterEvents, void (*)(void*, HBA_WWN, HBA_UINT32), void*, HBA_HANDLE,
            HBA_CALLBACKHANDLE*)
UNSUPPORTED(cvhba_RegisterForAdapterPortStatEvents, void (*)(void*, HBA_WWN, HBA_UINT32), void*, HBA_HANDLE, HBA_WWN,
            HBA_PORTSTATISTICS, HBA_UINT32, HBA_CALLBACKHANDLE*)
UNSUPPORTED(cvhba_RegisterForTargetEvents, void (*)(void*, HBA_WWN, HBA_WWN, HBA_UINT32), void*, HBA_HANDLE, HBA_WWN,
            HBA_WWN, HBA_CALLBACKHANDLE*, HBA_UINT32)
UNSUPPORTED(cvhba_RegisterForLinkEvents, void (*)(void*, HBA_WWN, HBA_UINT32, void*, HBA_UINT32), void*, void*,
            HBA_UINT32, HBA_HANDLE, HBA_CALLBACKHANDLE*)
UNSUPPORTED(cvhba_SendRPL, HBA_HANDLE, HBA_WWN, HBA_WWN, HBA_UINT32, HBA_UINT32, void*, HBA_UINT32*)
UNSUPPORTED(cvhba_SendRPS, HBA_HANDLE, HBA_WWN, HBA_WWN, HBA_UINT32, HBA_WWN, HBA_UINT32, void*, HBA_UINT32*)
UNSUPPORTED(cvhba_SendSRL, HBA_HANDLE, HBA_WWN, HBA_WWN, HBA_UINT32, void*, HBA_UINT32*)
UNSUPPORTED(cvhba_SendLIRR, HBA_HANDLE, HBA_WWN, HBA_WWN, HBA_UINT8, HBA_UINT8, void*, HBA_UINT32*)
UNSUPPORTED(cvhba_GetFCPStatistics, HBA_HANDLE, const HBA_SCSIID*, HBA_FC4STATISTICS*)
