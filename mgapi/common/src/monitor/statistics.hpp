// A port's traffic and error counters. For one thread at a time.
#pragma once

#include <mgapi/diagnostics.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/clock.hpp"

namespace mgapi {

struct SDMDevice;

struct STATEntry {
    int64_t lControllerError = 0;
    int64_t lDeviceError = 0;
    int64_t lReset = 0;
    int64_t lInterrupt = 0;
    int64_t lIOCount = 0;
    int64_t lIOPerSec = 0;  ///< like the next: since the port's previous sample
    int64_t lBytesPerSec = 0;
    MGAPI_DIAG_STATUS status{};  ///< 0, kAdapterNotFound, or kStatisticsResetFailed when the driver gave no counts
    std::string acTimeStamp;
};

/// The outcome of the latest sample or reset.
inline int32_t g_HBAStatisticsResult = -1;

/// Ends the statistics, temperature, credit or bandwidth monitor. A signal handler may raise it.
extern support::StopSignal g_bStopGetStat;

/// Samples the port, which also renews its DeviceStatistics. Every call returns the same record, overwritten.
STATEntry* GetHBAStatistics(SDMDevice* device);

/// Zeroes the counts in the port's record and returns the shared record as a sample of that.
STATEntry* ResetHBAStatisticsCounter(SDMDevice* device);

/// Ends the life of the shared record.
void FreeHBAStatisticList();

/// Clears the driver's counts too. Both return 0, kAdapterNotFound or kStatisticsResetFailed; the second reports it.
int ResetHBAStatistics(SDMDevice* device);
int StartResetHBAStatistics(SDMDevice* device);

/// The monitor, which returns 0 or kAdapterNotFound, and its starter, which returns g_HBAStatisticsResult.
int StartQueryHBAStatistics(SDMDevice* device);
int CreateThreadForHBAStatistics(SDMDevice* device);

// The output of a sample, which may be null.
void PrintHBAStatisticsHeader();
void PrintHBAStatisticsResult(const SDMDevice* device, const STATEntry* sample);
void SaveHBAStatisticsToLogFile(const STATEntry* sample, FILE* stream);
void ExportHBAStatisticsToCsvFile(const STATEntry* sample, const std::string& fileName);

// ---- For the other readers of a port's counters

/// The current second, as LastPollTime holds it.
uint32_t PollTimeNow();

/// Waits SetRate seconds when the port was read in this very second.
void AwaitNextPoll(const SDMDevice& device);

/// Renews DeviceStatistics. When the driver refuses they stay as they were. Log lines begin with `name`.
bool ReadPortStatistics(SDMDevice& device, const char* name = __builtin_FUNCTION());

/// Zeroes the counts in the port's record and in the driver; false when the driver refuses.
bool ClearPortStatistics(SDMDevice& device, const char* name = __builtin_FUNCTION());

struct Traffic {
    uint32_t requests = 0;
    int64_t requestsPerSecond = 0;
    int64_t bytesPerSecond = 0;
};

/// What DeviceStatistics has gained since the previous call, which this one then replaces. Nothing, and no change, when
/// no time has passed.
Traffic TakeTraffic(SDMDevice& device);

}  // namespace mgapi
