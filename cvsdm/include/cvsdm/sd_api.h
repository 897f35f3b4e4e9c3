/*
 * The SD API of the device-management library. This is the one header that a caller includes.
 *
 * A function returns SD_OK or a code of <cvsdm/sd_status.h>. `Device` is a handle from SDOpenDevice; one that names no
 * open port gives SD_ERR_DEVICE_NOT_FOUND, or SD_ERR_INVALID_HANDLE where a comment says "(invalid handle)". What the
 * chip, the kind of port or the driver cannot do gives SD_ERR_NOT_SUPPORTED, a missing pointer
 * SD_ERR_INVALID_PARAMETER. `HbaDevPortNum` is never used: the handle alone selects the port. The library takes no
 * lock for open and close, so a program with several threads serialises those itself.
 */
#ifndef CVSDM_SD_API_H
#define CVSDM_SD_API_H

#include <cvsdm/sd_constants.h>
#include <cvsdm/sd_nvram.h>
#include <cvsdm/sd_records.h>
#include <cvsdm/sd_status.h>
#include <cvsdm/sd_types.h>
#include <cvsdm/sd_unsupported.h>

/* ---- Library and handles ---- */

/* Copies as much of the version text as fits into pVersion (may be null) and returns SD_API_VERSION. */
SD_API SD_UINT32 SDGetVersion(SD_PINT8 pVersion, SD_UINT32 VersionSize);
/* The number of ports, virtual ones included; 0 when the library cannot be loaded. */
SD_API SD_UINT32 SDGetNumberOfAdapters(void);
/* Opens the port at position Instance, loading the library first when needed. The handle is Instance + 1. */
SD_API SD_UINT32 SDOpenDevice(SD_UINT32 Instance, int* Device);
/* Drops one open of the port. The library unloads when no port stays open. */
SD_API SD_UINT32 SDCloseDevice(int Device);
/* The text of a status. That of an unlisted code lies in one static buffer, which the next such call overwrites. */
SD_API SD_PINT8 SDGetErrorString(SD_UINT32 ErrorCode);
/* The SD code of a driver status; ext_dstat is the SCSI status that comes with driver status 15. */
SD_API SD_UINT32 SDXlateSDMErr(SD_UINT32 ext_stat, SD_UINT32 ext_dstat);

/* ---- Properties ---- */

SD_API SD_UINT32 SDGetHbaDeviceChipProperty(int Device, PCHIPPROPERTY pChipProperty);
/* (invalid handle) */
SD_API SD_UINT32 SDGetHbaDeviceNodeProperty(int Device, PDEVICENODEPROPERTY phba_node_user);
/* (invalid handle) */
SD_API SD_UINT32 SDGetHbaDevicePortProperty(int Device, SD_UINT16 hba_port_num, PDEVICEPORTPROPERTY phba_port_user);
/* GetType is not used. (invalid handle) */
SD_API SD_UINT32 SDGetDiscPortProperty(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 DiscPortNum, SD_UINT32 GetType,
                                       PDISCPORTPROPERTY pDiscPortProperty);
/* A target that has gone gives SD_ERR_DEVICE_NOT_FOUND. GetType is not used. */
SD_API SD_UINT32 SDGetDiscTargetProperty(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 DiscTargetNum,
                                         SD_UINT32 GetType, PDISCTARGETPROPERTY pDiscTargetProperty);
SD_API SD_UINT32 SDGetHbaDeviceDriverProperty(int Device, PDRIVERPROPERTY pDriverProperty);
SD_API SD_UINT32 SDGetHbaDeviceFirmwareProperty(int Device, PFIRMWAREPROPERTY pFWProperty);
/* Fills the entries that fit; SD_ERR_BUFFER_TOO_SMALL when there are more. The driver takes no TypeMode. */
SD_API SD_UINT32 SDGetPortDatabase(int Device, SD_UINT16 TypeMode, PDEVICEINFO pDeviceInfo, SD_UINT32 DeviceInfoSize);

/* ---- Flash regions ---- */

/* Lists the regions. With too few entries: SD_ERR_BUFFER_TOO_SMALL and the number needed in NoOfRegions. */
SD_API SD_UINT32 SDGetOptionRomLayout(int Device, SD_UINT16 HbaDevPortNum, PSDM_OPT_ROM_LAYOUT pLayout);
/* Reads a whole region: SD_ERR_INVALID_REQUEST when there is none, SD_ERR_UNKNOWN when the read fails. */
SD_API SD_UINT32 SDGetOptionRomEx(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pBuffer, SD_UINT32 BufferSize,
                                  SD_UINT32 Region);
/* The older region writer. It carries the BIOS settings in flash over into pBuffer and updates the VPD's versions. */
SD_API SD_UINT32 SDUpdateOptionRomEx(int Device, SD_UINT16 DisableReset, SD_PVOID pBuffer, SD_UINT32 BufferSize,
                                     SD_UINT32 Region);
/* Writes a region and activates it, unless DisableReset is set or an online update is under way. */
SD_API SD_UINT32 SDUpdateOptionRomEx2(int Device, SD_UINT16 DisableReset, const void* pBuffer, SD_UINT32 BufferSize,
                                      SD_UINT32 Region);
SD_API SD_UINT32 SDGetActiveRegions(int Device, SD_UINT16 HbaDevPortNum, PSD_ACTIVE_REGIONS pActiveRegions);

/* ---- Online flash update, in the order of use ---- */

/* ORs SD_CAPABILITY_ONLINE_UPDATE into *pCapabilities and puts the process into online-update mode. */
SD_API SD_UINT32 SDGetFlashUpdateCapabilities(int Device, SD_UINT16 HbaDevPortNum, SD_PUINT64 pCapabilities);
/* Takes the adapter's token for 900 seconds; SD_ERR_SESSION_IN_PROGRESS when somebody holds it. */
SD_API SD_UINT32 SDStartFlashUpdate(int Device, SD_UINT16 HbaDevPortNum, SD_PINT32 pToken);
/* Notes the attributes of the firmware just written. */
SD_API SD_UINT32 SDSendFlashUpdateFWAttributes(int Device, SD_UINT16 HbaDevPortNum, SD_UINT64 Attributes,
                                               SD_UINT32 OutageDuration);
/* Starts the new firmware; SD_ERR_NOT_ACTIVATED when that takes a reboot. */
SD_API SD_UINT32 SDOnlineActivateFlashUpdate(int Device, SD_UINT16 HbaDevPortNum);
/* Returns the token and leaves online-update mode; SD_ERR_SESSION_EXPIRED when no token is valid. */
SD_API SD_UINT32 SDEndFlashUpdate(int Device, SD_UINT16 HbaDevPortNum, SD_INT32 Token);

/* ---- NVRAM and VPD ---- */

/* Reads at most SD_NVRAM_SIZE bytes of the port's NVRAM. */
SD_API SD_UINT32 SDGetNVRam(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 Mode, SD_PVOID pBuffer,
                            SD_UINT32 BufferSize);
/* Writes the NVRAM (on chips with two copies, the inactive one). For flash it sets the last word of pBuffer. */
SD_API SD_UINT32 SDUpdateNVRam(int Device, SD_UINT16 DisableReset, SD_UINT32 Mode, SD_PVOID pBuffer,
                               SD_UINT32 BufferSize);
/* Reads at most *pBufferSize bytes of the VPD; the size is not changed. */
SD_API SD_UINT32 SDGetVpd(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pBuffer, SD_PUINT32 pBufferSize);
/* Writes the VPD of a chip that does not keep it in a flash region. */
SD_API SD_UINT32 SDUpdateVpd(int Device, SD_UINT16 HbaDevPortNum, const void* pBuffer, SD_PUINT32 pBufferSize);
/* Returns the parameter's value in an SD_NVRAM_SIZE image, or SD_ERR_DEVICE_NOT_FOUND in its place. */
SD_API SD_UINT32 SDGetVariableValue(int Device, const void* pNVRam, EnumNVRAMVar parmNumber);
/* Sets the parameter in the image; the adapter is not touched. */
SD_API SD_UINT32 SDSetVariableValue(int Device, SD_PVOID pNVRam, EnumNVRAMVar parmNumber, SD_UINT32 dwSetValue);
/* Restarts the firmware with the stored NVRAM. A failed restart returns the driver's own status. */
SD_API SD_UINT32 SDReloadNvramAndInitFw(int Device, SD_UINT16 HbaDevPortNum);

/*
 * ---- SCSI (invalid handle) ----
 * The FC forms take a port WWN and also reach NVMe targets. When a target refuses REPORT LUNS the list is made by
 * probing, which moves the LUN of the address, and the result is SD_ERR_NOT_FROM_DEVICE.
 */

SD_API SD_UINT32 SDSendScsiPassThru(int Device, const TARGETINFORMATION* pTargetInfo, const void* pCdbBuf,
                                    SD_UINT32 ValidCdbLen, const void* pReqBuf, SD_UINT32 ReqBufSize, SD_PVOID pRespBuf,
                                    SD_UINT32 RespBufSize, SD_PVOID pSenseBuf, SD_UINT32 SenseBufSize);
SD_API SD_UINT32 SDSendScsiInquiryCmd(int Device, const TARGETINFORMATION* pTargetInfo, SD_PVOID pResp,
                                      SD_UINT32 RespSize, SD_PVOID pSense, SD_UINT32 SenseSize);
SD_API SD_UINT32 SDSendScsiReadCapacityCmd(int Device, const TARGETINFORMATION* pTargetInfo, SD_PVOID pResp,
                                           SD_UINT32 RespSize, SD_PVOID pSense, SD_UINT32 SenseSize);
SD_API SD_UINT32 SDSendScsiReportLunsCmd(int Device, PTARGETINFORMATION pTargetInfo, SD_PVOID pRespBuf,
                                         SD_UINT32 RespBufSize, SD_PVOID pSense, SD_UINT32 SenseSize);
SD_API SD_UINT32 SDSendScsiPassThruFC(int Device, const DESTINATIONADDRESS* pDestAddr, const void* pCdbBuf,
                                      SD_UINT32 ValidCdbLen, const void* pReqBuf, SD_UINT32 ReqBufSize,
                                      SD_PVOID pRespBuf, SD_UINT32 RespBufSize, SD_PVOID pSenseBuf,
                                      SD_UINT32 SenseBufSize);
SD_API SD_UINT32 SDSendScsiInquiryCmdFC(int Device, const DESTINATIONADDRESS* pDestAddr, SD_PVOID pResp,
                                        SD_UINT32 RespSize, SD_PVOID pSense, SD_UINT32 SenseSize);
SD_API SD_UINT32 SDSendScsiReadCapacityCmdFC(int Device, const DESTINATIONADDRESS* pDestAddr, SD_PVOID pResp,
                                             SD_UINT32 RespSize, SD_PVOID pSense, SD_UINT32 SenseSize);
SD_API SD_UINT32 SDSendScsiReportLunsCmdFC(int Device, PDESTINATIONADDRESS pDestAddr, SD_PVOID pRespBuf,
                                           SD_UINT32 RespBufSize, SD_PVOID pSense, SD_UINT32 SenseSize);

/* ---- CT and ELS. An LS_RJT gives SD_ERR_ELS_REJECTED, with the reason in response bytes 5 to 7. ---- */

SD_API SD_UINT32 SDSendCTPassThru(int Device, const void* pReqBuffer, SD_UINT32 ReqBufferSize, SD_PVOID pRespBuffer,
                                  SD_UINT32 RespBufferSize);
/* Both sizes must be equal. */
SD_API SD_UINT32 SDSendElsEcho(int Device, SD_UINT16 HbaDevPortNum, const DESTINATIONADDRESS* pTargetAddr,
                               const void* pReqData, SD_UINT32 ReqDataSize, SD_PVOID pRespData,
                               SD_PUINT32 pRespDataSize);
/* Sends Opcode with 1 to 252 bytes; the response is the LS_ACC payload behind its command word. */
SD_API SD_UINT32 SDSendElsPassThru(int Device, SD_UINT16 HbaDevPortNum, const DESTINATIONADDRESS* pTargetAddr,
                                   const void* pReqData, SD_UINT32 ReqDataSize, SD_PVOID pRespData,
                                   SD_PUINT32 pRespDataSize, SD_UINT8 Opcode);

/* ---- Asynchronous events (invalid handle) ---- */

SD_API SD_UINT32 SDEnableAen(int Device);
SD_API SD_UINT32 SDDisableAen(int Device);
/* Hands out the newest queued events that fit into AEventBufSize bytes and drops the older ones. */
SD_API SD_UINT32 SDGetAen(int Device, PASYNCEVENT pAEvents, SD_UINT32 AEventBufSize, SD_PUINT32 pAEventCount);

/* ---- Statistics and congestion management. Remote ports are named by port WWN. ---- */

SD_API SD_UINT32 SDGetStatistics(int Device, SD_UINT16 HbaDevPortNum, PSTATISTICS pStatistics);
SD_API SD_UINT32 SDGetStatisticsFC(int Device, SD_UINT16 HbaDevPortNum, const DESTINATIONADDRESS* pTargetAddr,
                                   PSTATISTICS pStatistics);
/* The same as SDGetStatisticsFC. */
SD_API SD_UINT32 SDGetPortStatisticsFC(int Device, SD_UINT16 HbaDevPortNum, const DESTINATIONADDRESS* pTargetAddr,
                                       PSTATISTICS pStatistics);
SD_API SD_UINT32 SDResetStatistics(int Device, SD_UINT16 HbaDevPortNum);
/* The firmware's own counters; the buffer holds at least SD_PRIV_STATS_SIZE bytes. */
SD_API SD_UINT32 SDGetPrivStats(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pBuffer, SD_UINT32 BufferSize);
SD_API SD_UINT32 SDGetPrivStatsEx(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pBuffer, SD_UINT32 BufferSize,
                                  SD_UINT16 Option);
SD_API SD_UINT32 SDGetSCMStatistics(int Device, SD_UINT16 HbaDevPortNum, PSCMSTATISTICS pSCMStatistics);
SD_API SD_UINT32 SDGetPortSCMStatisticsFC(int Device, SD_UINT16 HbaDevPortNum, const DESTINATIONADDRESS* pTargetAddr,
                                          PSCMSTATISTICS pSCMStatistics);
SD_API SD_UINT32 SDSendSCMMgmt(int Device, SD_UINT16 HbaDevPortNum, PSCMHOSTCONFIG pConfig);

/* ---- Diagnostics and port hardware ---- */

/* Both sizes are at most SD_LOOPBACK_MAX_SIZE. The receive buffer is written even after a failure. (invalid handle) */
SD_API SD_UINT32 SDRunDiagLoopbackEx(int Device, SD_UINT16 HbaDevPortNum, SD_UINT16 TestOptions, const void* pTxBuffer,
                                     SD_UINT32 TxBufferSize, SD_PVOID pRxBuffer, SD_UINT32 RxBufferSize,
                                     SD_UINT32 NumberOfIteration, PLOOPBACKSTATUS pLoopbackStatus);
SD_API SD_UINT32 SDRunDiagLoopback(int Device, SD_UINT16 HbaDevPortNum, SD_UINT16 TestOptions, const void* pTxBuffer,
                                   SD_UINT16 TxBufferSize, SD_PVOID pRxBuffer, SD_UINT16 RxBufferSize,
                                   SD_UINT16 NumberOfIteration, PLOOPBACKSTATUS pLoopbackStatus);
/* Blocks for the 90 seconds that the test takes. */
SD_API SD_UINT32 SDRunDportDiagEx(int Device, SD_UINT16 HbaDevPortNum, PDPORT_DATA pDPortData);
SD_API SD_UINT32 SDGetBoardTemp(int Device, SD_UINT16 HbaDevPortNum, PBOARD_TEMP ptemp, SD_UINT16 size);
SD_API SD_UINT32 SDReadSerdesParams(int Device, SD_PVOID pserdes, SD_UINT32 pserdes_size);
/* With too little room: SD_ERR_BUFFER_TOO_SMALL and the size needed in *size. (invalid handle) */
SD_API SD_UINT32 SDGetTraceBuffer(int Device, SD_PVOID buffer, SD_PUINT32 size);
SD_API SD_UINT32 SDGetBeaconControl(int Device, SD_PUINT32 pUpdateMode);
SD_API SD_UINT32 SDUpdateBeaconControl(int Device, SD_UINT32 UpdateMode);
/* *BufferSize is the room, then the dump's size, also with SD_ERR_BUFFER_TOO_SMALL. (invalid handle) */
SD_API SD_UINT32 SDGetFwDump(int Device, SD_UINT16 HbaDevPortNum, SD_PVOID pBuffer, SD_PUINT32 BufferSize);
SD_API SD_UINT32 SDGetFCSerDesRegister(int Device, SD_UINT16 HbaDevPortNum, SD_UINT16 SerDesRegAddr, SD_PUINT16 pData);
SD_API SD_UINT32 SDSetFCSerDesRegister(int Device, SD_UINT16 HbaDevPortNum, SD_UINT16 SerDesRegAddr, SD_UINT16 Data);
SD_API SD_UINT32 SDGetFCSerDesRegisterEx(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 SerDesRegAddr,
                                         SD_PUINT32 pData);
SD_API SD_UINT32 SDSetFCSerDesRegisterEx(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 SerDesRegAddr, SD_UINT32 Data);
/* Move BufferSize bytes at DataAddr of I2C device DevAddr. pExitParam is not used. */
SD_API SD_UINT32 SDReadSFPData(int Device, SD_UINT16 HbaDevPortNum, SD_UINT16 DevAddr, SD_PVOID pBuffer,
                               SD_UINT32 BufferSize, SD_UINT16 DataAddr, SD_UINT16 Options, SD_PVOID pExitParam);
SD_API SD_UINT32 SDWriteSFPData(int Device, SD_UINT16 HbaDevPortNum, SD_UINT16 DevAddr, const void* pBuffer,
                                SD_UINT32 BufferSize, SD_UINT16 DataAddr, SD_UINT16 Options, SD_PVOID pExitParam);
/* Reads both transceiver pages; writes nothing unless both can be read. */
SD_API SD_UINT32 SDGetSFPData(int Device, SD_UINT16 HbaDevPortNum, PSD_SFP_DATA pBuffer, SD_UINT32 BufferSize);

/* ---- Target link speed and quality of service ---- */

/* An answer that is no SD_SPEED_* code leaves *pTSDMALinkSpeed alone. */
SD_API SD_UINT32 SDGetTargetTSDMALinkSpeed(int Device, SD_UINT16 HbaDevPortNum, const DESTINATIONADDRESS* pTargetAddr,
                                           SD_PUINT32 pTSDMALinkSpeed);
SD_API SD_UINT32 SDSetTargetTSDMALinkSpeed(int Device, SD_UINT16 HbaDevPortNum, SD_UINT32 Mode,
                                           const DESTINATIONADDRESS* pTargetAddr, SD_UINT32 tsDMALinkSpeed);
/* NumEntries is the room, then the number of entries, also with SD_ERR_BUFFER_TOO_SMALL. */
SD_API SD_UINT32 SDGetQoS(int Device, PSDM_QOS_CONFIG pQoS);
/* Stores the table in flash and activates it. */
SD_API SD_UINT32 SDSetQoS(int Device, const SDM_QOS_CONFIG* pQoS);
SD_API SD_UINT32 SDGetLunQosEnable(int Device, SD_UINT16 HbaDevPortNum, SD_PUINT8 pEnable);
SD_API SD_UINT32 SDGetLunQos(int Device, SD_UINT16 HbaDevPortNum, PSD_LUN_QOS pLunQos);
SD_API SD_UINT32 SDSetLunQos(int Device, SD_UINT16 HbaDevPortNum, const SD_LUN_QOS* pLunQos);

/* ---- Converged adapters. SD_ERR_INVALID_REQUEST when the driver has no interface for them. ---- */

/* Operation is an SD_CNA_* code. */
SD_API SD_UINT32 SDGetCnaPortData(int Device, SD_UINT16 CnaDevPortNum, SD_UINT32 Operation, SD_PVOID pCnaPortData,
                                  SD_PUINT32 pCnaPortDataSize);
/* Serves the MAC statistics of Ethernet port 0; any other request is an invalid parameter. */
SD_API SD_UINT32 SDCobaltMgt(int Device, SD_UINT16 Operation, PSD_COBALT_MGT pParameters);

/* ---- Firmware state ---- */

SD_API SD_UINT32 SDGetBBCRData(int Device, SD_UINT16 HbaDevPortNum, PBBCRDATA pBbcr);
SD_API SD_UINT32 SDGetAdapterLockdownState(int Device, SD_UINT16 HbaDevPortNum,
                                           PSYSTEM_LOCKDOWN_INFO pSystemLockdownInfo);
/* With too few entries: SD_ERR_BUFFER_TOO_SMALL and the number needed in PortCount. (invalid handle) */
SD_API SD_UINT32 SDGetSecurePortInfo(int Device, PSECUREPORTINFO pPortInfo, SD_UINT32 PortInfoSize);
/* At most 32 words each way. Commands that would disturb the port give SD_ERR_INVALID_REQUEST. (invalid handle) */
SD_API SD_UINT32 SDMailboxPassthru(int Device, SD_UINT16 HbaDevPortNum, const SD_UINT16* pMbxIn, SD_UINT16 NumOfInputs,
                                   SD_PUINT16 pMbxOut, SD_UINT16 NumOfOutputs);

#endif
