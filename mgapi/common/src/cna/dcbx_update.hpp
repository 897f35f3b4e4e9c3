// Rewriting the DCBX and E-port parameter regions of K4K adapters (0x76 for the first port, 0x85 for the second)
// from a manufacturing data file that holds both.
#pragma once

#include <cstdint>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// The work buffer that the data file of both regions is merged into.
inline constexpr size_t kDcbxWorkBufferSize = 4096;

/// Copies the source MAC address fields of a region image's flash copy into another image of the region.
void PreserveDCBXMACData(support::MutableByteView filedata_ptr, support::ByteView flashdata_ptr);

/// Merges the file's part for the region into the region's image, which keeps its own source MAC address and gets
/// sound checksums, and writes it. Returns 0, kRebootRequired (written, not yet active), kAdapterNotFound,
/// kOutOfMemory (no room for the region's image), the status of the read or the merge, or the device library's status
/// of the write.
int UpdateK4KAdapterDCBXConfigFromFile(SDMDevice* device, const char* fileName, support::MutableByteView work,
                                       uint32_t region, uint32_t regionSize);
/// The same after the checks of the port and the file, which it reports. No port gives kAdapterNotFound, or
/// kAdapterUnsupported when no file was named either.
int UpdateK4KDCBXParametersFromDatFile(SDMDevice* device, const char* fileName, support::MutableByteView work,
                                       uint32_t region);

/// Both regions of one port, whatever the first gave; the first region that failed decides the message and the
/// result, else kRebootRequired when either awaits activation. kDcbxUpdateFailed for a port that is not a physical
/// K4K port or another adapter type; kOutOfMemory, reported, when there is no room for the work buffer.
int XMFGUpdateDCBXParametersFromFileToK4KHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
/// The file check, then the K4K port update for adapter type 2. kAdapterNotFound for no usable port.
int XMFGUpdateDCBXParametersFromFileToHBAPort(SDMDevice* device, const char* fileName, uint32_t hbaType);
/// Every K4K port whose subsystem device id matches (0xFFFF: any) and that may be updated. kDcbxUpdateFailed when a
/// port failed, else the last result, else the file check's 0.
int XMFGUpdateDCBXParametersFromFileToAllK4KHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId);
int XMFGUpdateDCBXParametersFromFileToAllHBAs(const char* fileName, uint32_t hbaType, uint32_t subSysDeviceId);

}  // namespace mgapi
