// The library's version, and opening and closing ports.
#include "cvsdm/driver/library.hpp"
#include "cvsdm/sd/frame.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

bool EnsureLoaded(const char* function) {
    if (load_library_done || cvfcapi_load_lib() == kDriverOk) return true;
    Trace(function).error(": load_lib failed.");
    return false;
}

}  // namespace

SD_API SD_UINT32 SDGetVersion(SD_PINT8 pVersion, SD_UINT32 VersionSize) {
    if (pVersion && VersionSize != 0) {
        // Cut to the caller's room: written whole, the text would run past a smaller buffer.
        support::SetFieldText(std::span(pVersion, std::min<size_t>(VersionSize, api_version.size() + 1)), api_version);
    }
    return SD_API_VERSION;
}

SD_API SD_UINT32 SDGetNumberOfAdapters() {
    const char* const function = __func__;
    const Trace trace(function);
    return Guarded(trace, {.noMemory = 0, .other = 0}, kPlainExitText, [&]() -> SD_UINT32 {
        if (!EnsureLoaded(function)) return 0;
        if (cvfcapi_pdb.empty()) trace.error(": No adapter found.");
        return static_cast<SD_UINT32>(cvfcapi_pdb.size());
    });
}

SD_API SD_UINT32 SDOpenDevice(SD_UINT32 Instance, int* Device) {
    cvfcapi_set_debug_level();
    const char* const function = __func__;
    const Trace trace(function, Instance);
    return Guarded(trace, kSdExceptionResults, kPortExitText, [&] {
        // A null output is refused first, before the library is loaded or the port looked up.
        if (!Device) return trace.fail(SD_ERR_INVALID_PARAMETER, "): Invalid parameter.");
        if (!EnsureLoaded(function)) return SD_ERR_UNKNOWN;
        cv_priv_db* port = cvfcapi_get_pdb_from_user_instance(Instance);
        if (!port) return trace.fail(SD_ERR_DEVICE_NOT_FOUND, "): get pdb failed.");
        uint32_t handle = 0;
        if (cvfcapi_open_adapter(*port, Instance, handle) != kDriverOk) return SD_ERR_UNKNOWN;
        *Device = static_cast<int>(handle);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDCloseDevice(int Device) {
    if (cvfcapi_get_open_adapter_count() == 0) return SD_OK;
    return Serve(__func__, Device, {}, [](const SdCall& call) {
        if (cvfcapi_close_adapter(call.port) != kDriverOk) return SD_ERR_UNKNOWN;
        if (cvfcapi_get_open_adapter_count() == 0) cvfcapi_unload_lib();
        return SD_OK;
    });
}

}  // namespace cvsdm
