/*
 * The handlers that this library registers with the SNIA Common HBA API library, which loads it through /etc/hba.conf.
 * Arguments and results are the standard's. An adapter is one Fibre Channel port, physical or virtual, so a port index
 * is never used; handles and open counts are shared with the SD API.
 */
#ifndef CVSDM_HBA_VENDOR_H
#define CVSDM_HBA_VENDOR_H

#include <time.h> /* hbaapi.h uses struct tm without including it */

#include <cvsdm/sd_types.h>
#include <hbaapi.h>

/* ---- Library and adapters ---- */

SD_API HBA_UINT32 cvhba_GetVersion(void);
SD_API HBA_STATUS cvhba_LoadLibrary(void);
/* Unloads the library, whatever is still open. */
SD_API HBA_STATUS cvhba_FreeLibrary(void);
SD_API HBA_UINT32 cvhba_GetNumberOfAdapters(void);
/* Writes "corvan-<model>-<index>" into the standard's 256-byte name buffer. */
SD_API HBA_STATUS cvhba_GetAdapterName(HBA_UINT32 adapterindex, char* adaptername);
SD_API HBA_HANDLE cvhba_OpenAdapter(char* adaptername);
SD_API void cvhba_CloseAdapter(HBA_HANDLE handle);

/* ---- Attributes, statistics and events. Port ids are the driver's four bytes, not host-order numbers. ---- */

SD_API HBA_STATUS cvhba_GetAdapterAttributes(HBA_HANDLE handle, HBA_ADAPTERATTRIBUTES* attributes);
SD_API HBA_STATUS cvhba_GetAdapterPortAttributes(HBA_HANDLE handle, HBA_UINT32 portindex,
                                                 HBA_PORTATTRIBUTES* attributes);
SD_API HBA_STATUS cvhba_GetDiscoveredPortAttributes(HBA_HANDLE handle, HBA_UINT32 portindex,
                                                    HBA_UINT32 discoveredportindex, HBA_PORTATTRIBUTES* attributes);
SD_API HBA_STATUS cvhba_GetPortAttributesByWWN(HBA_HANDLE handle, HBA_WWN PortWWN, HBA_PORTATTRIBUTES* attributes);
SD_API HBA_STATUS cvhba_GetPortStatistics(HBA_HANDLE handle, HBA_UINT32 portindex, HBA_PORTSTATISTICS* statistics);
/* FC4type must be 1. */
SD_API HBA_STATUS cvhba_GetFC4Statistics(HBA_HANDLE handle, HBA_WWN portWWN, HBA_UINT8 FC4type,
                                         HBA_FC4STATISTICS* statistics);
/* Hands out the newest queued events that fit and drops the older ones. */
SD_API HBA_STATUS cvhba_GetEventBuffer(HBA_HANDLE handle, HBA_EVENTINFO* EventBuffer, HBA_UINT32* EventCount);

/* ---- CT and link services ---- */

SD_API HBA_STATUS cvhba_SendCTPassThru(HBA_HANDLE handle, void* pReqBuffer, HBA_UINT32 ReqBufferSize, void* pRspBuffer,
                                       HBA_UINT32 RspBufferSize);
SD_API HBA_STATUS cvhba_SendCTPassThruV2(HBA_HANDLE handle, HBA_WWN hbaPortWWN, void* pReqBuffer,
                                         HBA_UINT32 ReqBufferSize, void* pRspBuffer, HBA_UINT32* pRspBufferSize);
SD_API HBA_STATUS cvhba_SendRNID(HBA_HANDLE handle, HBA_WWN wwn, HBA_WWNTYPE wwntype, void* pRspBuffer,
                                 HBA_UINT32* pRspBufferSize);
SD_API HBA_STATUS cvhba_SetRNIDMgmtInfo(HBA_HANDLE handle, HBA_MGMTINFO* pinfo);
SD_API HBA_STATUS cvhba_GetRNIDMgmtInfo(HBA_HANDLE handle, HBA_MGMTINFO* pinfo);
/* The counters are big-endian for the port itself, and as the driver returned them for a remote port. */
SD_API HBA_STATUS cvhba_SendRLS(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN destWWN, void* pRspBuffer,
                                HBA_UINT32* pRspBufferSize);

/* ---- SCSI. Only cvhba_ScsiInquiryV2 hands back the sizes and the SCSI status. ---- */

SD_API HBA_STATUS cvhba_SendScsiInquiry(HBA_HANDLE handle, HBA_WWN PortWWN, HBA_UINT64 fcLUN, HBA_UINT8 EVPD,
                                        HBA_UINT32 PageCode, void* pRspBuffer, HBA_UINT32 RspBufferSize,
                                        void* pSenseBuffer, HBA_UINT32 SenseBufferSize);
SD_API HBA_STATUS cvhba_SendReportLUNs(HBA_HANDLE handle, HBA_WWN PortWWN, void* pRspBuffer, HBA_UINT32 RspBufferSize,
                                       void* pSenseBuffer, HBA_UINT32 SenseBufferSize);
SD_API HBA_STATUS cvhba_SendReadCapacity(HBA_HANDLE handle, HBA_WWN PortWWN, HBA_UINT64 fcLUN, void* pRspBuffer,
                                         HBA_UINT32 RspBufferSize, void* pSenseBuffer, HBA_UINT32 SenseBufferSize);
SD_API HBA_STATUS cvhba_ScsiInquiryV2(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN discoveredPortWWN,
                                      HBA_UINT64 fcLUN, HBA_UINT8 CDB_Byte1, HBA_UINT8 CDB_Byte2, void* pRspBuffer,
                                      HBA_UINT32* pRspBufferSize, HBA_UINT8* pScsiStatus, void* pSenseBuffer,
                                      HBA_UINT32* pSenseBufferSize);
SD_API HBA_STATUS cvhba_ScsiReportLUNsV2(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN discoveredPortWWN,
                                         void* pRspBuffer, HBA_UINT32* pRspBufferSize, HBA_UINT8* pScsiStatus,
                                         void* pSenseBuffer, HBA_UINT32* pSenseBufferSize);
SD_API HBA_STATUS cvhba_ScsiReadCapacityV2(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN discoveredPortWWN,
                                           HBA_UINT64 fcLUN, void* pRspBuffer, HBA_UINT32* pRspBufferSize,
                                           HBA_UINT8* pScsiStatus, void* pSenseBuffer, HBA_UINT32* pSenseBufferSize);
/* NumberOfEntries is the room, then the total. Too little room, and none at all, give HBA_STATUS_ERROR_MORE_DATA. */
SD_API HBA_STATUS cvhba_GetFcpTargetMapping(HBA_HANDLE handle, HBA_FCPTARGETMAPPING* mapping);
SD_API HBA_STATUS cvhba_FcpTargetMappingV2(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_FCPTARGETMAPPINGV2* pmapping);

/* ---- These do nothing ---- */

SD_API void cvhba_RefreshInformation(HBA_HANDLE handle);
SD_API void cvhba_ResetStatistics(HBA_HANDLE handle, HBA_UINT32 portindex);
SD_API void cvhba_RefreshAdapterConfiguration(void);

/* ---- These return HBA_STATUS_ERROR_NOT_SUPPORTED and touch no argument ---- */

SD_API HBA_STATUS cvhba_GetFcpPersistentBinding(HBA_HANDLE handle, HBA_FCPBINDING* binding);
SD_API HBA_STATUS cvhba_OpenAdapterByWWN(HBA_HANDLE* handle, HBA_WWN wwn);
SD_API HBA_STATUS cvhba_GetBindingCapability(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_BIND_CAPABILITY* flags);
SD_API HBA_STATUS cvhba_GetBindingSupport(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_BIND_CAPABILITY* flags);
SD_API HBA_STATUS cvhba_SetBindingSupport(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_BIND_CAPABILITY flags);
SD_API HBA_STATUS cvhba_SetPersistentBindingV2(HBA_HANDLE handle, HBA_WWN hbaPortWWN, const HBA_FCPBINDING2* binding);
SD_API HBA_STATUS cvhba_GetPersistentBindingV2(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_FCPBINDING2* binding);
SD_API HBA_STATUS cvhba_RemovePersistentBinding(HBA_HANDLE handle, HBA_WWN hbaPortWWN, const HBA_FCPBINDING2* binding);
SD_API HBA_STATUS cvhba_RemoveAllPersistentBindings(HBA_HANDLE handle, HBA_WWN hbaPortWWN);
SD_API HBA_STATUS cvhba_SendRNIDV2(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN destWWN, HBA_UINT32 destFCID,
                                   HBA_UINT32 NodeIdDataFormat, void* pRspBuffer, HBA_UINT32* pRspBufferSize);
SD_API HBA_STATUS cvhba_GetVendorLibraryAttributes(HBA_LIBRARYATTRIBUTES* attributes);
SD_API HBA_STATUS cvhba_RegisterForAdapterAddEvents(void (*callback)(void*, HBA_WWN, HBA_UINT32), void* userData,
                                                    HBA_CALLBACKHANDLE* callbackHandle);
SD_API HBA_STATUS cvhba_RegisterForAdapterEvents(void (*callback)(void*, HBA_WWN, HBA_UINT32), void* userData,
                                                 HBA_HANDLE handle, HBA_CALLBACKHANDLE* callbackHandle);
SD_API HBA_STATUS cvhba_RegisterForAdapterPortStatEvents(void (*callback)(void*, HBA_WWN, HBA_UINT32), void* userData,
                                                         HBA_HANDLE handle, HBA_WWN PortWWN, HBA_PORTSTATISTICS stats,
                                                         HBA_UINT32 statType, HBA_CALLBACKHANDLE* callbackHandle);
SD_API HBA_STATUS cvhba_RegisterForTargetEvents(void (*callback)(void*, HBA_WWN, HBA_WWN, HBA_UINT32), void* userData,
                                                HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN discoveredPortWWN,
                                                HBA_CALLBACKHANDLE* callbackHandle, HBA_UINT32 allTargets);
SD_API HBA_STATUS cvhba_RegisterForLinkEvents(void (*callback)(void*, HBA_WWN, HBA_UINT32, void*, HBA_UINT32),
                                              void* userData, void* pRLIRBuffer, HBA_UINT32 RLIRBufferSize,
                                              HBA_HANDLE handle, HBA_CALLBACKHANDLE* callbackHandle);
SD_API HBA_STATUS cvhba_SendRPL(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN agent_wwn, HBA_UINT32 agent_domain,
                                HBA_UINT32 portindex, void* pRspBuffer, HBA_UINT32* pRspBufferSize);
SD_API HBA_STATUS cvhba_SendRPS(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN agent_wwn, HBA_UINT32 agent_domain,
                                HBA_WWN object_wwn, HBA_UINT32 object_port_number, void* pRspBuffer,
                                HBA_UINT32* pRspBufferSize);
SD_API HBA_STATUS cvhba_SendSRL(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN wwn, HBA_UINT32 domain, void* pRspBuffer,
                                HBA_UINT32* pRspBufferSize);
SD_API HBA_STATUS cvhba_SendLIRR(HBA_HANDLE handle, HBA_WWN hbaPortWWN, HBA_WWN destWWN, HBA_UINT8 function,
                                 HBA_UINT8 type, void* pRspBuffer, HBA_UINT32* pRspBufferSize);
SD_API HBA_STATUS cvhba_GetFCPStatistics(HBA_HANDLE handle, const HBA_SCSIID* lunit, HBA_FC4STATISTICS* statistics);

#endif
