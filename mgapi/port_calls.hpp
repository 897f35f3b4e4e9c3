// The back ends in port_calls.cpp that have callers besides their exports.
#pragma once

#include <mgapi/port.h>

namespace mgapi {

/// Reads the VPD; returns the device library's status.
MGAPI_STATUS FC_GetVpd(MG_UINT32 deviceHandle, MG_UINT16 portNumber, MG_UINT8* buffer, MG_UINT32* size);

/// Only checks that the port exists and could have such a dump: nothing is read, and no export calls it.
MGAPI_STATUS FC_SDGetMPIFwDump(MG_UINT32 Device, MG_UINT16 HbaDevPortNum, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize);

}  // namespace mgapi
