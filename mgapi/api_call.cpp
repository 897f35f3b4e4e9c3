/*
 * Provides the shared frame of the API calls: profiling, turning exceptions into statuses, finding
 * and refusing ports, mapping results and allocating buffers for the caller. WithPort ties several
 * of these together, passing the result of GetSDMDevice to RefusePort before a back end's body
 * runs.
 */
#include "mgapi/api_call.hpp"

#include <cstdlib>
#include <exception>
#include <new>

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/profiler.hpp"

namespace mgapi {
namespace {

// Logging needs memory, and this runs where nothing more may be thrown.
void LogException(const char* name, const char* what) noexcept {
    try {
        MGAPI_LOG_ERROR("%s() failed: %s", name, what);
    } catch (const std::bad_alloc&) {
        return;
    }
}

}  // namespace

ProfiledCall::ProfiledCall(const char* name) : name_(name) { ProfilerEnterFunction(name_); }

ProfiledCall::~ProfiledCall() {
    // A destructor that throws ends the process, so the profiler's exit is guarded. The stored
    // name is passed on so that a failure is logged under the profiled function.
    Guarded([this] { ProfilerExitFunction(name_); }, name_);
}

// Call it only while an exception is being handled: the bare throw picks up that exception again
// to sort it by type, and without one it terminates the process.
MGAPI_STATUS ReportException(const char* name) noexcept {
    try {
        throw;
    } catch (const std::bad_alloc& error) {
        LogException(name, error.what());
        return MGAPI_OUT_OF_MEMORY;
    } catch (const std::exception& error) {
        LogException(name, error.what());
    } catch (...) {
        LogException(name, "unknown exception");
    }
    return MGAPI_FAILURE;
}

SDMDevice* GetSDMDevice(const MGAPISDMDevice* device) {
    return device ? FindPortByNames(device->DeviceNodeProperty.WWN, device->DevicePortProperty.WWN) : nullptr;
}

SDMDevice* GetSDMDeviceByHandle(MG_UINT32 handle) {
    return FindFirst(GetMyDeviceList(),
                     [&](const SDMDevice& port) { return port.DeviceHandle == static_cast<int>(handle); });
}

std::optional<MGAPI_STATUS> RefusePort(const SDMDevice* port, const Refusals& refusals, const char* name) {
    if (!port) {
        MGAPI_LOG_ERROR("%s: Device not found", name);
        return refusals.noDevice;
    }
    MGAPI_LOG_DEBUG("%s() WWNN = %s", name, port->nodeWwn().text().c_str());
    MGAPI_LOG_DEBUG("%s() WWPN = %s", name, port->portWwn().text().c_str());
    // An unset virtualPort skips this test, and the virtual port is served.
    if (refusals.virtualPort && port->isVirtual()) {
        MGAPI_LOG_ERROR("%s: Not supported for Virtual Port", name);
        return refusals.virtualPort;
    }
    return std::nullopt;
}

MGAPI_STATUS MapStatus(int64_t result, std::span<const StatusRow> rows, MGAPI_STATUS otherwise, unsigned column) {
    // Zero is answered before the table is read, so a row for result 0 has no effect.
    if (result == 0) return MGAPI_SUCCESS;
    for (const StatusRow& row : rows) {
        // Columns are bit masks: a row with columns 0b01 is passed over for column 0b10, while one
        // with 0b11 matches.
        if (row.result == result && (row.columns & column) != 0) return row.status;
    }
    return otherwise;
}

void* AllocateZeroed(size_t count, size_t size) {
    // calloc may return null for a count of 0, which the test below would take for exhausted
    // memory.
    if (count == 0) return nullptr;
    void* block = std::calloc(count, size);
    if (!block) throw std::bad_alloc();
    return block;
}

std::span<MG_UINT8> AllocateForCaller(MG_UINT32 size, MG_UINT8*& buffer, MG_UINT32& bufferSize) {
    buffer = nullptr;  // what the caller sees when the allocation throws
    buffer = AllocateRecords<MG_UINT8>(size);
    bufferSize = size;
    return {buffer, size};
}

}  // namespace mgapi

void MGAPI_FreeMem(void* p) { std::free(p); }
