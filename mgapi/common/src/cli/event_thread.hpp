// Watches the ports for events while the older front end runs interactively, and tells the user of changes.
#pragma once

#include <cstdint>

namespace mgapi {

/// 1, for good, once a change was announced or a rebuild was forced.
int32_t GetConfigChangeStatus();

// The request to rebuild the device database. The last two return 0.
uint32_t getRebuildDBRequest();
int forceSingleRefresh();
int ClearSingleRefresh();

/// Prints every port's queued events and updates its status word. Returns 0 or kCoreRebuildDevices.
int handleAEN();
/// Polls until the OS layer says stop. Both return the last result of handleAEN.
int pollingEvents();
int startGetAenEvents();
/// Polls on a thread, and returns 0 when that has ended or could not be made.
int CreateGetAenThread();

}  // namespace mgapi
