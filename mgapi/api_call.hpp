// The frame of every management-API call. An export and its back end read:
//
//   MGAPI_STATUS FC_Foo(MGAPISDMDevice* device, MG_UINT32 value) {
//       return WithPort(device, {.noDevice = MGAPI_INVALID_PARAMETER, .virtualPort = MGAPI_NOT_FOR_VIRTUAL_PORT},
//                       [&](SDMDevice& port) { return MapStatus(Foo(&port, value), kFooStatuses); });
//   }
//
//   MGAPI_STATUS MGAPI_Foo(MGAPISDMDevice* device, MG_UINT32 value) {   // outside the namespace
//       return mgapi::Export([&] { return mgapi::FC_Foo(device, value); });
//   }
//
// The profiler and the log learn the calling function's name through a default argument, so these helpers are called
// from the named function itself, not from a lambda inside it.
#pragma once

#include <mgapi/mgapi.h>

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

namespace mgapi {

struct SDMDevice;

/// Enters the profiler under the calling function's name, and leaves it with the scope.
class ProfiledCall {
public:
    explicit ProfiledCall(const char* name = __builtin_FUNCTION());
    ProfiledCall(const ProfiledCall&) = delete;
    ProfiledCall& operator=(const ProfiledCall&) = delete;
    ~ProfiledCall();

private:
    const char* name_;
};

/// Logs the exception being handled and returns MGAPI_OUT_OF_MEMORY or MGAPI_FAILURE for it.
MGAPI_STATUS ReportException(const char* name) noexcept;

/// Runs `body` and stops any exception, which gives a failure status (-1 when signed), or else null or zeros.
template <typename Body>
auto Guarded(Body&& body, const char* name = __builtin_FUNCTION()) noexcept {
    using Result = decltype(body());
    try {
        return body();
    } catch (...) {
        [[maybe_unused]] const MGAPI_STATUS status = ReportException(name);
        if constexpr (std::is_same_v<Result, MGAPI_STATUS>) {
            return status;
        } else if constexpr (std::is_same_v<Result, MG_INT32>) {
            return static_cast<MG_INT32>(MGAPI_FAILURE);
        } else {
            return Result();
        }
    }
}

/// The body of an export: `Guarded`, inside the profiler.
template <typename Body>
auto Export(Body&& body, const char* name = __builtin_FUNCTION()) noexcept {
    return Guarded(
        [&] {
            const ProfiledCall call(name);
            return body();
        },
        name);
}

/// The record of the local device list with the copy's node and port names; null without one, or for null.
SDMDevice* GetSDMDevice(const MGAPISDMDevice* device);

/// The first record of the local device list with this device-library handle, or null.
SDMDevice* GetSDMDeviceByHandle(MG_UINT32 handle);

/// What a back end answers without reaching the core. A port that the list does not hold is never answered with
/// success, as some calls once did: the caller would take work that was never done for done.
struct Refusals {
    MGAPI_STATUS noDevice = MGAPI_INVALID_PARAMETER;  ///< for a null or unknown device
    std::optional<MGAPI_STATUS> virtualPort;          ///< unset: a virtual port is served like any other
};

/// The `noDevice` of the calls that tell a null device from an unknown one.
inline MGAPI_STATUS NullOrUnknown(const MGAPISDMDevice* device) {
    return device ? MGAPI_INVALID_PARAMETER : MGAPI_DEVICE_NOT_FOUND;
}

/// Logs the names of a port that was found, and returns the status that refuses it, if any.
std::optional<MGAPI_STATUS> RefusePort(const SDMDevice* port, const Refusals& refusals, const char* name);

/// What a back end does with its other arguments before it looks for the port: it tests them and clears what it
/// answers on every path. `check()` returns MGAPI_SUCCESS to go on, or the status that refuses the call.
template <typename Check>
struct Arguments {
    Check check;
};
template <typename Check>
Arguments(Check) -> Arguments<Check>;

/// Refuses the call with MGAPI_INVALID_PARAMETER when any of the outputs is null, also where a call is documented
/// without that answer: writing through the null output would end the caller's process.
template <typename... Outputs>
auto Given(const Outputs*... outputs) {
    return Arguments{
        [given = ((outputs != nullptr) && ...)] { return given ? MGAPI_SUCCESS : MGAPI_INVALID_PARAMETER; }};
}

/// `Given`, and then clears each of the outputs.
template <typename... Outputs>
auto Cleared(Outputs*... outputs) {
    return Arguments{[=] {
        if (!((outputs != nullptr) && ...)) return MGAPI_INVALID_PARAMETER;
        ((*outputs = {}), ...);
        return MGAPI_SUCCESS;
    }};
}

/// Clears each output that is not null, and goes on.
template <typename... Outputs>
auto ClearedWhereGiven(Outputs*... outputs) {
    return Arguments{[=] {
        ((outputs ? void(*outputs = {}) : void()), ...);
        return MGAPI_SUCCESS;
    }};
}

/// The body of a back end: inside the profiler, so that every answer leaves it, tests the arguments, finds the port
/// and returns a refusal or `body(port)`.
template <typename Check, typename Body>
MGAPI_STATUS WithPort(const MGAPISDMDevice* device, const Refusals& refusals, const Arguments<Check>& arguments,
                      Body&& body, const char* name = __builtin_FUNCTION()) {
    const ProfiledCall call(name);
    if (const MGAPI_STATUS refusal = arguments.check(); refusal != MGAPI_SUCCESS) return refusal;
    SDMDevice* port = GetSDMDevice(device);
    if (const auto refusal = RefusePort(port, refusals, name)) return *refusal;
    return static_cast<MGAPI_STATUS>(body(*port));
}

/// `WithPort` for a back end whose other arguments need no test before the port is found.
template <typename Body>
MGAPI_STATUS WithPort(const MGAPISDMDevice* device, const Refusals& refusals, Body&& body,
                      const char* name = __builtin_FUNCTION()) {
    return WithPort(device, refusals, Given(), std::forward<Body>(body), name);
}

inline constexpr unsigned kAllColumns = ~0U;

/// One row of a table that turns a core or device-library result into a status of the API.
struct StatusRow {
    int64_t result;
    MGAPI_STATUS status;
    unsigned columns = kAllColumns;  ///< where calls share a table: one bit for each call that knows this row
};

/// Success for 0, else the status of the first row for `result` in `column`, else `otherwise`.
MGAPI_STATUS MapStatus(int64_t result, std::span<const StatusRow> rows, MGAPI_STATUS otherwise = MGAPI_FAILURE,
                       unsigned column = kAllColumns);

/// Hands the caller a zeroed buffer for MGAPI_FreeMem and returns a view of it. A size of 0 gives a null buffer.
/// Throws std::bad_alloc, which the export turns into MGAPI_OUT_OF_MEMORY.
std::span<MG_UINT8> AllocateForCaller(MG_UINT32 size, MG_UINT8*& buffer, MG_UINT32& bufferSize);

/// `count` zeroed records on the standard heap, for std::free and MGAPI_FreeMem. Throws std::bad_alloc.
void* AllocateZeroed(size_t count, size_t size);
template <typename Record>
Record* AllocateRecords(size_t count = 1) {
    return static_cast<Record*>(AllocateZeroed(count, sizeof(Record)));
}

}  // namespace mgapi
