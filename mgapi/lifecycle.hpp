// What the library keeps between MGAPI_Initialize and MGAPI_Uninitialize.
#pragma once

#include <mgapi/model.h>

#include <atomic>
#include <string>

namespace mgapi {

/// The current model and the one built beside it; either may be null.
extern MGAPI_AdapterEntryList* gpAdapterList;
extern MGAPI_AdapterEntryList* gpBackupAdapterList;

/// The event poll has seen a change that the model does not show.
extern std::atomic<bool> guConfigChanged;

/// Set around an option-ROM update; MGAPI_DidConfigChange leaves the adapters alone meanwhile.
extern std::atomic<bool> gFlashUpdateInProgress;

/// The directory of the data files: the device library's, with a trailing '/', or the one that the caller gave.
extern std::string gpInstallationPath;

}  // namespace mgapi
