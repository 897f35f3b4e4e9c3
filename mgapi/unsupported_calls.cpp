// The iSCSI and network calls of the management API, which this Fibre Channel library refuses.
#include "mgapi/api_call.hpp"
#include "mgapi/lifecycle.hpp"

namespace {

MGAPI_STATUS NotSupported(const char* name = __builtin_FUNCTION()) {
    return mgapi::Export([] { return MGAPI_NOT_SUPPORTED; }, name);
}

}  // namespace

MGAPI_STATUS MGAPI_UpdateiSCSIFW(...) {
    mgapi::gFlashUpdateInProgress = false;
    return NotSupported();
}

MGAPI_STATUS MGAPI_GetHbaDevicePortalPropertyiSCSI(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SDGetCoreDump(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_iSCSIGetVpd(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_GetiSCSIHBAParams(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SetiSCSIHBAParams(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_GetiSCSIBiosBootParams(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SetiSCSIBiosBootParams(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_GetiSCSIBootcodeDataFlags(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_GetiSCSITCPOptions(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_IsBootCodeSupported(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_GetiSCSIHBAVersionCheckBootcodeDhcp(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_GetiSCSIPortConfig(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SetiSCSIPortConfig(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SetBeaconing(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_PerformLoopBackTest(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SDGetiDCBXData(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SDGetiDCBXConfig(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SDSetiDCBXConfig(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SDIGetMiniDumpConfig(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SDISetMiniDumpConfig(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_ConvertIPAddressToString(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_GetiSCSIStatistics(...) { return NotSupported(); }
MGAPI_STATUS MGAPI_SDDiagPing(...) { return NotSupported(); }
