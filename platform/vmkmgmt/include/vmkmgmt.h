/* The user side of the kernel-management channel: as much of it as the device library uses. */
#ifndef VMKMGMT_H
#define VMKMGMT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the channel itself. What the driver made of a request is in the request's record. */
#define VMK_OK 0
#define VMK_FAILURE 195887105
#define VMK_NOT_FOUND 195887107
#define VMK_BAD_PARAM 195887111
#define VMK_INVALID_MEMMAP 195887123

#define VMK_MISC_NAME_MAX 32
#define VMK_MGMT_MAX_CALLBACK_PARMS 4

typedef enum vmk_MgmtCallbackLocation {
    VMK_MGMT_CALLBACK_USER = 0,
    VMK_MGMT_CALLBACK_KERNEL = 1
} vmk_MgmtCallbackLocation;

typedef enum vmk_MgmtCallbackParmType {
    VMK_MGMT_PARMTYPE_IN = 0,
    VMK_MGMT_PARMTYPE_OUT = 1,
    VMK_MGMT_PARMTYPE_INOUT = 2
} vmk_MgmtCallbackParmType;

typedef struct vmk_Name {
    char string[VMK_MISC_NAME_MAX];
} vmk_Name;

typedef struct vmk_MgmtCallbackInfo {
    vmk_MgmtCallbackLocation location;
    void* callback; /* null for a callback that runs in the driver */
    uint8_t synchronous;
    uint8_t numParms;
    uint32_t parmSizes[VMK_MGMT_MAX_CALLBACK_PARMS];
    vmk_MgmtCallbackParmType parmTypes[VMK_MGMT_MAX_CALLBACK_PARMS];
    uint64_t callbackId;
} vmk_MgmtCallbackInfo;

typedef struct vmk_MgmtApiSignature {
    uint32_t version;
    vmk_Name name;
    vmk_Name vendor;
    uint32_t numCallbacks;
    vmk_MgmtCallbackInfo* callbacks;
} vmk_MgmtApiSignature;

typedef struct vmk_MgmtUserHandleInt* vmk_MgmtUserHandle;

#pragma GCC visibility push(default)

/* Opens the interface that a driver registered under the same signature. */
int vmk_MgmtUserInit(vmk_MgmtApiSignature* signature, uint64_t cookie, vmk_MgmtUserHandle* handle);

/* Runs a callback and waits for it. `argCount` pointers follow, one per declared parameter. */
int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, uint64_t instanceId, uint64_t callbackId,
                                  uint32_t argCount, ...);

/* Closes an interface; the handle is void afterwards. */
int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
