#include "cvsdm/snia/adapters.hpp"

#include "cvsdm/driver/library.hpp"
#include "cvsdm/driver/shared_data.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

constexpr HBA_UINT32 kHbaApiVersion = 2;
constexpr size_t kAdapterNameSize = 256;
constexpr ExceptionResults kZeroResults{.noMemory = 0, .other = 0};
constexpr const char* kNotReady = ": error in shared database setup. Exiting.";

bool LacksSharedData() { return api_use_database && !IsSharedDataReady(); }

HBA_STATUS JudgeLoad(const Trace& trace, uint64_t result) {
    if (result != kDriverOk) return trace.fail(HBA_STATUS_ERROR_NOT_SUPPORTED, ": load failed. rval=", result);
    if (cvfcapi_pdb.empty()) return trace.fail(HBA_STATUS_OK, ": no adapters found.");
    return IsSharedDataReady() ? HBA_STATUS_OK : HBA_STATUS_ERROR;
}

}  // namespace

HBA_STATUS LoadVendorLibrary(const char* function, HBA_STATUS (*judge)(const Trace&, uint64_t)) noexcept {
    cvfcapi_set_debug_level();
    const Trace trace(function);
    return Guarded(trace, kHbaExceptionResults, kPlainExitText, [&]() -> HBA_STATUS {
        if (!api_use_database) return trace.fail(HBA_STATUS_ERROR_NOT_SUPPORTED, ": shm not used. Aborting...");
        if (IsSharedDataReady()) {
            trace.info(": already loaded.");
            return HBA_STATUS_OK;
        }
        // A second enumeration would take the ports away from under handles that are open.
        return judge(trace, load_library_done ? kDriverOk : cvfcapi_load_lib());
    });
}

HBA_STATUS FreeVendorLibrary(const char* function) noexcept {
    return Guarded(Trace(function), kHbaExceptionResults, kPlainExitText,
                   []() -> HBA_STATUS { return cvfcapi_unload_lib() == kDriverOk ? HBA_STATUS_OK : HBA_STATUS_ERROR; });
}

HBA_UINT32 CountAdapters(const char* function, bool trustLoad) noexcept {
    const Trace trace(function);
    return Guarded(trace, kZeroResults, kPlainExitText, [&] {
        if (LacksSharedData() && !(trustLoad && load_library_done)) return trace.fail(0, kNotReady);
        return static_cast<HBA_UINT32>(cvfcapi_pdb.size());
    });
}

HBA_STATUS NameAdapter(const char* function, HBA_UINT32 index, char* name, HBA_STATUS notReady) noexcept {
    const Trace trace(function, index);
    return Guarded(trace, kHbaExceptionResults, kPortExitText, [&]() -> HBA_STATUS {
        if (LacksSharedData()) return Trace(function).fail(notReady, kNotReady);
        const cv_priv_db* port = cvfcapi_get_pdb_from_user_instance(index);
        if (!port || !name) return trace.fail(HBA_STATUS_ERROR, "): get pdb failed.");
        const std::string text = AdapterName(*port, index);
        support::SetFieldText(std::span(name, std::min(text.size() + 1, kAdapterNameSize)), text);
        return HBA_STATUS_OK;
    });
}

HBA_HANDLE OpenAdapter(const char* function, const char* name, OpenTexts texts) noexcept {
    if (!name) return HBA_HANDLE_INVALID;
    const Trace trace(function);
    return Guarded(trace, kZeroResults, kPlainExitText, [&] {
        trace.info(texts.entered, name);
        if (!api_use_database) return trace.fail(HBA_HANDLE_INVALID, ": not using shared database. Exiting.");
        if (!IsSharedDataReady()) return trace.fail(HBA_HANDLE_INVALID, kNotReady);
        cv_priv_db* port = cvfcapi_get_pdb_from_adaptername(name);
        if (!port) return trace.fail(HBA_HANDLE_INVALID, ": pdb not found.");
        uint32_t instance = 0;
        if (cvfcapi_get_instance_from_pdb(*port, instance) != kDriverOk) {
            return trace.fail(HBA_HANDLE_INVALID, texts.noInstance);
        }
        HBA_HANDLE handle = HBA_HANDLE_INVALID;
        if (const DriverStatus status = cvfcapi_open_adapter(*port, instance, handle)) {
            return trace.fail(HBA_HANDLE_INVALID, "(", name, "): open error=", status);
        }
        trace.info(": exiting for ", name);
        return handle;
    });
}

void CloseAdapter(const char* function, HBA_HANDLE handle, const char* failureText) noexcept {
    Handle(function, handle, {}, [&](const HbaCall& call) -> HBA_STATUS {
        if (!api_use_database) return call.fail(HBA_STATUS_ERROR, "): error not using shared database. Exiting.");
        if (!IsSharedDataReady()) return call.fail(HBA_STATUS_ERROR, "): error in shared database setup. Exiting.");
        if (cvfcapi_close_adapter(call.port) != kDriverOk) return call.fail(HBA_STATUS_ERROR, failureText);
        return HBA_STATUS_OK;
    });
}

SD_API HBA_UINT32 cvhba_GetVersion() { return kHbaApiVersion; }

SD_API HBA_STATUS cvhba_LoadLibrary() { return LoadVendorLibrary(__func__, JudgeLoad); }

SD_API HBA_STATUS cvhba_FreeLibrary() { return FreeVendorLibrary(__func__); }

SD_API HBA_UINT32 cvhba_GetNumberOfAdapters() { return CountAdapters(__func__, true); }

SD_API HBA_STATUS cvhba_GetAdapterName(HBA_UINT32 adapterindex, char* adaptername) {
    return NameAdapter(__func__, adapterindex, adaptername, HBA_STATUS_ERROR_INVALID_HANDLE);
}

SD_API HBA_HANDLE cvhba_OpenAdapter(char* adaptername) {
    return OpenAdapter(__func__, adaptername,
                       {.entered = ": entered for adaptername=", .noInstance = ": instance num not found."});
}

SD_API void cvhba_CloseAdapter(HBA_HANDLE handle) { CloseAdapter(__func__, handle, "): close adapter error."); }

}  // namespace cvsdm
