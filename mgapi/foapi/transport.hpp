// The road to a failover driver: the device library's table of ports and its ioctl entry points.
#pragma once

#include <cvsdm/legacy.h>

#include <cvsdm/sd_status.h>

#include <string>

#include "support/bytes.hpp"
#include "support/memory.hpp"

namespace mgapi {

/// The last byte of each request number.
enum class FailoverRequest : uint8_t {
    GetParameters = 0xC8,
    SetParameters,
    GetPaths,
    SetCurrentPath,
    GetStatistics,
    ResetStatistics,
    GetLunData,
    SetLunData,
    GetTargetData,
    SetTargetData,
    GetDriverVersion,
    GetLoadBalancing,
    SetLoadBalancing,
};

/// Sends one request and returns an SD status, or errno when the ioctl itself fails.
SD_UINT32 CvFailOverDeviceIoControl(int device, FailoverRequest request, support::ByteView input,
                                    support::MutableByteView output = {}, uint16_t subCode = 0);

/// The record of a library instance; null when there is no such instance.
cvapi_priv_db_t* PortRecord(uint32_t instance);
/// The record of a handle; null when the device library does not accept it.
cvapi_priv_db_t* PortRecordOfHandle(int device);

/// The name of the port's driver module; empty when there is no such instance.
std::string DriverModuleOf(uint32_t instance);

/// Tests one of the feature bits that the first record holds for the whole library.
bool LibraryHasFeature(uint32_t feature);

/// The SD status of `step`, or SD_ERR_NO_MEMORY when a buffer that it needs cannot be had.
template <typename Step>
SD_UINT32 StatusOrNoMemory(Step&& step) {
    SD_UINT32 status = SD_ERR_NO_MEMORY;
    return support::TryAllocate([&] { status = step(); }) ? status : SD_ERR_NO_MEMORY;
}

}  // namespace mgapi
