/* SD functions that this platform does not serve: each returns SD_ERR_NOT_SUPPORTED and touches no argument. */
#ifndef CVSDM_SD_UNSUPPORTED_H
#define CVSDM_SD_UNSUPPORTED_H

#include <cvsdm/sd_records.h>

/* LUN masks and device names */
SD_API SD_UINT32 SDGetHbaDevicePortLunMask(int Device, SD_UINT16 HbaDevPortNum, const TARGETINFORMATION* pTargetInfo,
                                           SD_UINT32 Size, SD_PVOID pBuffer, SD_UINT32 Action);
SD_API SD_UINT32 SDUpdateHbaDevicePortLunMask(int Device, SD_UINT16 HbaDevPortNum, const TARGETINFORMATION* pTargetInfo,
                                              SD_UINT32 Size, const void* pBuffer, SD_UINT32 Action);
SD_API SD_UINT32 SDGetHbaTargetLunMaskFC(int Device, SD_UINT16 HbaDevPortNum, const DESTINATIONADDRESS* pTargetAddr,
                                         SD_UINT32 Mode, SD_PVOID pBuffer, SD_UINT32 BufferSize);
SD_API SD_UINT32 SDUpdateHbaTargetLunMaskFC(int Device, SD_UINT16 HbaDevPortNum, const DESTINATIONADDRESS* pTargetAddr,
                                            SD_UINT32 Mode, const void* pBuffer, SD_UINT32 BufferSize);
SD_API SD_UINT32 SDMapScsiTargetToVolumes(SD_UINT16 HbaDevPortNum, const TARGETINFORMATION* pTargetInfo,
                                          SD_PVOID pVolumes, SD_UINT32 VolumeSize);
SD_API SD_UINT32 SDMapVolumeToScsiTarget(const void* pVolume, SD_PUINT16 pHbaDevPortNum,
                                         PTARGETINFORMATION pTargetInfo);
SD_API SD_UINT32 SDSwapTargetDevice(int Device, const DEVICEINFOENTRY* pExistDeviceEntryInfo,
                                    const DEVICEINFOENTRY* pNewDeviceEntryInfo);
SD_API SD_UINT32 SDSetLunUdevName(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 TargetId, SD_UINT32 LunId,
                                  const char* pUdevName);
SD_API SD_UINT32 SDDeleteLunUdevName(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 TargetId, SD_UINT32 LunId,
                                     const char* pUdevName);
SD_API SD_UINT32 SDGetLunUdevName(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 TargetId, SD_UINT32 LunId,
                                  char* pUdevName);
SD_API SD_UINT32 cva_get_os_device_name_by_handle(int Device, SD_UINT32 tgtid, SD_UINT32 lunid, char* devname);

/* Fabric and NVMe */
SD_API SD_UINT32 SDGetPositionalMap(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pPositionalMap, SD_UINT32 MapSize);
SD_API SD_UINT32 SDSetMgmtAddress(int Device, const MANAGEMENTADDRESS* pMgmtAddr);
SD_API SD_UINT32 SDGetMgmtAddress(int Device, SD_PVOID pRespBuffer, SD_UINT32 RespBufferSize);
SD_API SD_UINT32 SDSendElsRnid(int Device, const FABRICADDRESS* pFabricAddress, SD_UINT8 NIDFormat, SD_PVOID pRspBuffer,
                               SD_UINT32 RspBufferSize);
SD_API SD_UINT32 SDEnableSmartSANFC(int Device, SD_UINT16 HbaDevPortNum);
SD_API SD_UINT32 SDDisableSmartSANFC(int Device, SD_UINT16 HbaDevPortNum);
SD_API SD_UINT32 SDGetSmartSANStatusFC(int Device, SD_UINT16 HbaDevPortNum, SD_PUINT32 pSmartSANStatus);
SD_API SD_UINT32 SDGetNVMeTargetInfo(int Device, const DESTINATIONADDRESS* pTargetAddr, PNVMETGTINFO pNvmeTgt);
SD_API SD_UINT32 SDGetNVMeHostInfo(int Device, SD_UINT16 HbaDevPortNum, PNVMEHOSTINFO pNvmeHost);

/* Firmware, NVRAM, and flash access without regions */
SD_API SD_UINT32 SDGetDriverParameters(int Device, SD_UINT16 HbaDevPortNum, PDRIVERNVRAMPARAMS pBuffer);
SD_API SD_UINT32 SDGetFirmwareParameters(int Device, SD_UINT16 HbaDevPortNum, PFIRMWARENVRAMPARAMS pFirmwareNVRam);
SD_API SD_UINT32 SDGetFirmWare(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 Size, SD_PVOID pBuffer);
SD_API SD_UINT32 SDGetFirmWareParameter(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 Size, SD_PVOID pBuffer);
SD_API SD_UINT32 SDGetFirmwareCode(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pBuffer, SD_UINT32 BufferSize);
SD_API SD_UINT32 SDGetFlash(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 Size, SD_PVOID pBuffer);
SD_API SD_UINT32 SDGetOptionRom(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pBuffer, SD_UINT32 BufferSize);
SD_API SD_UINT32 SDUpdateOptionRom(int Device, SD_UINT16 HbaDevPortNum, const void* pBuffer, SD_UINT32 BufferSize);
SD_API SD_UINT32 SDGetOptionRomOffset(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pBuffer, SD_UINT32 BufferSize,
                                      SD_UINT32 Offset);
SD_API SD_UINT32 SDUpdateOptionRomOffset(int Device, SD_UINT16 HbaDevPortNum, const void* pBuffer, SD_UINT32 BufferSize,
                                         SD_UINT32 Offset);

/* Diagnostics */
SD_API SD_UINT32 SDEnableDebugTrace(int* pDevice, const char* pFileName, SD_UINT32 TraceFlags);
SD_API SD_UINT32 SDDiagIO(int Device, const void* pdata, SD_UINT32 Size, SD_PVOID presp, SD_UINT32 Resp_size,
                          SD_UINT32 Threads, SD_UINT32 Iterations, SD_UINT32 DataCheckFlag);
SD_API SD_UINT32 SDRunDportDiag(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pResultBuf, SD_PUINT32 pResultBufSize);
SD_API SD_UINT32 SDVerifyHbaNVRam(int Device, SD_UINT16 HbaDevPortNum);
SD_API SD_UINT32 SDVerifyHbaState(int Device, SD_UINT16 HbaDevPortNum);
SD_API SD_UINT32 SDGetMPIFwDump(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pBuffer, SD_PUINT32 BufferSize);

/* Virtual ports and virtual SANs */
SD_API SD_UINT32 SDCreateVport(int Device, const SD_UINT8* vp_wwnn, const SD_UINT8* vp_wwpn, SD_UINT32 options,
                               SD_PUINT32 vport_handle);
SD_API SD_UINT32 SDDeleteVport(int Device, SD_UINT32 vp_id);
SD_API SD_UINT32 SDVportGetinfo(int Device, SD_UINT32 vp_id, PVPORT_INFO vport_info);
SD_API SD_UINT32 SDVportCreate(int Device, const SD_UINT8* wwnn, const SD_UINT8* wwpn, VPORT_OPTIONS options,
                               SD_PUINT32 vp_id);
SD_API SD_UINT32 SDVportDelete(int Device, SD_UINT32 vp_id);
SD_API SD_UINT32 SDVportModify(int Device, SD_UINT32 vp_id, VPORT_OPTIONS options);
SD_API SD_UINT32 SDVsanCreate(int Device, SD_PUINT32 vsan_id);
SD_API SD_UINT32 SDVsanDelete(int Device, SD_UINT32 vsan_id);
SD_API SD_UINT32 SDVsanBind(int Device, SD_UINT32 vsan_id, SD_UINT32 vp_id);
SD_API SD_UINT32 SDVsanUnbind(int Device, SD_UINT32 vsan_id, SD_UINT32 vp_id);
SD_API SD_UINT32 SDVsanGetinfo(int Device, SD_UINT32 instance, PVSAN_INFO vsan_info);

#endif
