// Tells the library's client what changed: the callbacks for alarms, and the poll behind MGAPI_DidConfigChange.
#pragma once

#include <mgapi/lifecycle.h>

namespace mgapi {

/// Polls events and port states, and sets guConfigChanged when the core wants its database rebuilt.
void FC_CorePollForAEN();

/// Null gives MGAPI_INVALID_PARAMETER and a full table MGAPI_FAILURE. A callback is held once.
MGAPI_STATUS FC_RegisterAlarmNotificationCallback(PALARMCALLBACK callback);
/// MGAPI_INVALID_PARAMETER for a callback that is not registered.
MGAPI_STATUS FC_UnRegisterAlarmNotificationCallback(PALARMCALLBACK callback);

/// Calls every registered callback on this thread. Returns 0.
int FC_GenerateHostNotificationAlarm(MG_UINT32 deviceNumber, MG_INT32 coreAlarmType, MG_INT32 resultParameter,
                                     const char* stringParameter);

}  // namespace mgapi
