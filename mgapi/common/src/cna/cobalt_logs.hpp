// The logs of the Cobalt management processor.
#pragma once

#include <cstdint>
#include <string>

namespace mgapi {

struct SDMDevice;

inline constexpr int32_t kCobaltLinkEventsLog = 8;
inline constexpr int32_t kCobaltDcxLog = 9;

struct sCobaltLog {
    int32_t Offset = 0;
    int32_t NumEntries = 0;
    int32_t LogID = 0;
    int32_t EntrySize = 0;
    std::string LogName;
};

/// The first log with that ID, or null.
sCobaltLog* FindLogEntryInCobaltLogTableList(int32_t logId);

int DisplayCobaltLogDataPerLogID(SDMDevice* device, int32_t logId);

}  // namespace mgapi
