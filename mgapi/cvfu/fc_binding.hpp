// Binds the flash-update engine to the converged adapters that this library manages.
#pragma once

#include <mgapi/cvfu.h>
#include <mgapi/status.h>

namespace mgapi {

/// Registers the callbacks for their device ids. A second call changes nothing.
void fcCVFUInit();

MGAPI_STATUS fcCVFUStatusToCNAStatus(CVFU_STATUS status);

// The callbacks. `portID` is an MGAPISDMDevice; they return 0 or CVFU_FAILURE.
CVFU_STATUS fcCVFUReadFlashRegion(void* portID, int region, int bufsize, unsigned char* buffer);
/// Asks for no reset. A write that the driver reports as not activated counts as failed.
CVFU_STATUS fcCVFUWriteFlashRegion(void* portID, int region, int bufsize, unsigned char* buffer);
CVFU_STATUS fcCVFUGetFlashLayoutTable(void* portID, CVFU_FLASH_LAYOUT_TABLE** pflt, int* size);
CVFU_STATUS fcCVFUGetRunningFirmwareVersion(void* portID, unsigned* major, unsigned* minor, unsigned* sub);
void fcCVFULogMsg(int loglevel, char* message);

}  // namespace mgapi
