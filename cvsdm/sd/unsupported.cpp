// The SD functions that this platform does not serve.
#include "cvsdm/sd/frame.hpp"

namespace cvsdm {
namespace {

SD_UINT32 Refuse(const Trace& trace) {
    return Guarded(trace, kSdExceptionResults, kPortExitText, [] { return SD_ERR_NOT_SUPPORTED; });
}

SD_UINT32 RefuseVirtualPort(const Trace& trace) noexcept {
    trace.line(kDebugVirtualPort, "): entered.");
    trace.line(kDebugVirtualPort, "): exiting.");
    return SD_ERR_NOT_SUPPORTED;
}

}  // namespace

#define UNSUPPORTED(function, ...) \
    SD_API SD_UINT32 function(__VA_ARGS__) { return SD_ERR_NOT_SUPPORTED; }

// The parameters named here follow the device handle.
#define UNSUPPORTED_TRACED(function, refuse, ...) \
    SD_API SD_UINT32 function(int Device, __VA_ARGS__) { return refuse(Trace(#function, Device)); }

UNSUPPORTED(SDGetHbaDevicePortLunMask, int, SD_UINT16, const TARGETINFORMATION*, SD_UINT32, SD_PVOID, SD_UINT32)
UNSUPPORTED(SDUpdateHbaDevicePortLunMask, int, SD_UINT16, const TARGETINFORMATION*, SD_UINT32, const void*, SD_UINT32)
UNSUPPORTED(SDMapScsiTargetToVolumes, SD_UINT16, const TARGETINFORMATION*, SD_PVOID, SD_UINT32)
UNSUPPORTED(SDMapVolumeToScsiTarget, const void*, SD_PUINT16, PTARGETINFORMATION)
UNSUPPORTED(SDSwapTargetDevice, int, const DEVICEINFOENTRY*, const DEVICEINFOENTRY*)
UNSUPPORTED(SDSetLunUdevName, int, SD_UINT16, SD_UINT32, SD_UINT32, const char*)
UNSUPPORTED(SDDeleteLunUdevName, int, SD_UINT16, SD_UINT32, SD_UINT32, const char*)
UNSUPPORTED(SDGetLunUdevName, int, SD_UINT16, SD_UINT32, SD_UINT32, char*)
UNSUPPORTED(cva_get_os_device_name_by_handle, int, SD_UINT32, SD_UINT32, char*)
UNSUPPORTED(SDGetPositionalMap, int, SD_UINT16, SD_PVOID, SD_UINT32)
UNSUPPORTED(SDSetMgmtAddress, int, const MANAGEMENTADDRESS*)
UNSUPPORTED(SDGetMgmtAddress, int, SD_PVOID, SD_UINT32)
UNSUPPORTED(SDSendElsRnid, int, const FABRICADDRESS*, SD_UINT8, SD_PVOID, SD_UINT32)
UNSUPPORTED(SDEnableSmartSANFC, int, SD_UINT16)
UNSUPPORTED(SDDisableSmartSANFC, int, SD_UINT16)
UNSUPPORTED(SDGetSmartSANStatusFC, int, SD_UINT16, SD_PUINT32)
UNSUPPORTED(SDGetDriverParameters, int, SD_UINT16, PDRIVERNVRAMPARAMS)
UNSUPPORTED(SDGetFirmwareParameters, int, SD_UINT16, PFIRMWARENVRAMPARAMS)
UNSUPPORTED(SDGetFirmWare, int, SD_UINT16, SD_UINT32, SD_PVOID)
UNSUPPORTED(SDGetFirmWareParameter, int, SD_UINT16, SD_UINT32, SD_PVOID)
UNSUPPORTED(SDGetFirmwareCode, int, SD_UINT16, SD_PVOID, SD_UINT32)
UNSUPPORTED(SDGetFlash, int, SD_UINT16, SD_UINT32, SD_PVOID)
UNSUPPORTED(SDGetOptionRom, int, SD_UINT16, SD_PVOID, SD_UINT32)
UNSUPPORTED(SDUpdateOptionRom, int, SD_UINT16, const void*, SD_UINT32)
UNSUPPORTED(SDGetOptionRomOffset, int, SD_UINT16, SD_PVOID, SD_UINT32, SD_UINT32)
UNSUPPORTED(SDUpdateOptionRomOffset, int, SD_UINT16, const void*, SD_UINT32, SD_UINT32)
UNSUPPORTED(SDEnableDebugTrace, int*, const char*, SD_UINT32)
UNSUPPORTED(SDDiagIO, int, const void*, SD_UINT32, SD_PVOID, SD_UINT32, SD_UINT32, SD_UINT32, SD_UINT32)
UNSUPPORTED(SDRunDportDiag, int, SD_UINT16, SD_PVOID, SD_PUINT32)
UNSUPPORTED(SDVportCreate, int, const SD_UINT8*, const SD_UINT8*, VPORT_OPTIONS, SD_PUINT32)
UNSUPPORTED(SDVportDelete, int, SD_UINT32)
UNSUPPORTED(SDVportModify, int, SD_UINT32, VPORT_OPTIONS)
UNSUPPORTED(SDVsanCreate, int, SD_PUINT32)
UNSUPPORTED(SDVsanDelete, int, SD_UINT32)
UNSUPPORTED(SDVsanBind, int, SD_UINT32, SD_UINT32)
UNSUPPORTED(SDVsanUnbind, int, SD_UINT32, SD_UINT32)
UNSUPPORTED(SDVsanGetinfo, int, SD_UINT32, PVSAN_INFO)

UNSUPPORTED_TRACED(SDGetHbaTargetLunMaskFC, Refuse, SD_UINT16, const DESTINATIONADDRESS*, SD_UINT32, SD_PVOID,
                   SD_UINT32)
UNSUPPORTED_TRACED(SDUpdateHbaTargetLunMaskFC, Refuse, SD_UINT16, const DESTINATIONADDRESS*, SD_UINT32, const void*,
                   SD_UINT32)
UNSUPPORTED_TRACED(SDGetNVMeTargetInfo, Refuse, const DESTINATIONADDRESS*, PNVMETGTINFO)
UNSUPPORTED_TRACED(SDGetNVMeHostInfo, Refuse, SD_UINT16, PNVMEHOSTINFO)
UNSUPPORTED_TRACED(SDVerifyHbaNVRam, Refuse, SD_UINT16)
UNSUPPORTED_TRACED(SDVerifyHbaState, Refuse, SD_UINT16)
UNSUPPORTED_TRACED(SDGetMPIFwDump, Refuse, SD_UINT16, SD_PVOID, SD_PUINT32)

UNSUPPORTED_TRACED(SDCreateVport, RefuseVirtualPort, const SD_UINT8*, const SD_UINT8*, SD_UINT32, SD_PUINT32)
UNSUPPORTED_TRACED(SDDeleteVport, RefuseVirtualPort, SD_UINT32)
UNSUPPORTED_TRACED(SDVportGetinfo, RefuseVirtualPort, SD_UINT32, PVPORT_INFO)

}  // namespace cvsdm
