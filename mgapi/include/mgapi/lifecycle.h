/* Bringing the library up and down, renewing the model, and learning of changes. */
#ifndef MGAPI_LIFECYCLE_H
#define MGAPI_LIFECYCLE_H

#include <mgapi/status.h>

MGAPI_BEGIN_DECLS

/* Bits of the trace level. */
#define MGAPI_TRACE_NEW_LOG 0x1U  /* start a new /var/tmp/mgapi.log */
#define MGAPI_TRACE_CORE_LOG 0x8U /* send the core's lines to the same file */

/*
 * Finds the adapters and builds the model; ends the process unless it runs as root.
 * pInstallationPath names the directory of the library's data files; null stands for the directory
 * of the device library. Returns 0, also when there is no adapter.
 */
MG_UINT32 MGAPI_Initialize(MG_UINT32 uTraceLevel, const MG_UINT8* pInstallationPath);

/* Closes the adapters and frees the model, but not a backup model. */
MG_UINT32 MGAPI_Uninitialize(void);

/* Uninitialises and initialises in one locked step. */
MG_UINT32 MGAPI_RefreshData(void);

/* Builds a fresh model beside the current one, which stays readable. */
MG_UINT32 MGAPI_UpdateBackupAdapterList(void);

/* Frees the current model and puts the backup model in its place; without one, does nothing. */
MG_UINT32 MGAPI_SwapBackupToMainAdapterList(void);

/* Polls the adapters: 1 when the model is out of date, until a refresh or a reset. */
MG_UINT32 MGAPI_DidConfigChange(void);
MG_UINT32 MGAPI_ResetConfigChange(void);

/* The calling program's identity, which flash updates record in the memo block. */
MGAPI_STATUS MGAPI_SetToolID(MG_UINT8 ToolID);
MGAPI_STATUS MGAPI_SetToolVersion(MG_UINT8 Major, MG_UINT8 Minor, MG_UINT8 Sub, MG_UINT8 Build);

/* Does nothing on this platform. */
void MGAPI_COMInitByAnotherModule(void);

/* Releases a buffer that a call allocated for its caller. Null is ignored. */
void MGAPI_FreeMem(void* p);

/* Called on the thread that polls, for each alarm; text may be null and the result is ignored. */
typedef MG_INT32 (*PALARMCALLBACK)(MG_UINT32 deviceNumber, MG_INT32 alarmType, MG_INT32 resultParameter,
                                   const MG_INT8* text);

/* Up to 32 callbacks, each held once; they survive a refresh. */
MGAPI_STATUS MGAPI_RegisterAlarmNotificationCallback(PALARMCALLBACK callback);
MGAPI_STATUS MGAPI_UnRegisterAlarmNotificationCallback(PALARMCALLBACK callback);

MGAPI_END_DECLS

#endif
