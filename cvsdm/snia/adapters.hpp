// Loading, naming, opening and closing, as the SNIA and HP/Compaq tables share them. `function` is for the trace.
#pragma once

#include "cvsdm/snia/frame.hpp"

namespace cvsdm {

/// Loads the library unless it is ready or cannot work; `judge` then turns the load's result into the handler's.
HBA_STATUS LoadVendorLibrary(const char* function, HBA_STATUS (*judge)(const Trace& trace, uint64_t result)) noexcept;

HBA_STATUS FreeVendorLibrary(const char* function) noexcept;

/// The number of ports; 0 without the shared data file, unless the load is done and `trustLoad` is set.
HBA_UINT32 CountAdapters(const char* function, bool trustLoad) noexcept;

/// Returns `notReady` while the shared data file is missing.
HBA_STATUS NameAdapter(const char* function, HBA_UINT32 index, char* name, HBA_STATUS notReady) noexcept;

/// The wording of a table's trace when it opens an adapter.
struct OpenTexts {
    const char* entered;
    const char* noInstance;
};

/// Returns HBA_HANDLE_INVALID for every failure.
HBA_HANDLE OpenAdapter(const char* function, const char* name, OpenTexts texts) noexcept;

void CloseAdapter(const char* function, HBA_HANDLE handle, const char* failureText) noexcept;

}  // namespace cvsdm
