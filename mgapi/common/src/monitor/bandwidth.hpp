// The older front end's bandwidth readings and their monitor.
#pragma once

#include <mgapi/diagnostics.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace mgapi {

struct SDMDevice;

// ---- The options "--Period" (in polls), "--Interval" (in seconds) and "--File"

void InitializeUserMonitoringParams();
/// The option's row, or -1.
int ValidateUserMonitoringParamName(const char* key);
/// These return 0, or kInvalidSetting with the reason in `message`; -1 for null.
int ValidateUserMonitoringParamValue(uint32_t row, uint32_t value, std::string* message);
int ParseUserMonitoringParams(const char* key, const char* value, std::string* message);
/// Stores at most 15 characters. Returns 0, or -1 for an unknown key or null.
int AddUserMonitoringParamValue(const char* key, const char* value);
/// -1 for an unknown key.
int GetUserMonitoringParamValue(const char* key);
void PrintUserMonitoringSettings();

// ---- Readings

struct sBandwidthResponseTimeEntry {
    char HostName[64], HostType[64], HostVersion[64];  ///< not filled
    char TimeStamp[32];
    uint8_t NodeWWN[MGAPI_WWN_SIZE];
    uint8_t PortWWN[MGAPI_WWN_SIZE];
    uint8_t PortID[MGAPI_PORT_ID_SIZE];  ///< not filled
    uint8_t CongestionMode;              ///< not filled
    uint8_t Reserved[12];
    char SerialNumber[32];
    char Model[32];
    uint64_t IOCount;
    float IOPerSec;
    float MegaBytesPerSec;        ///< of a million bytes
    float AverageIOResponseTime;  ///< in milliseconds
    float MaxIOResponseTime;      ///< not filled
    char Message[256];            ///< not filled
    MGAPI_DIAG_STATUS status;     ///< 0, kAdapterNotFound, or -1 when the driver gave no counts
    sBandwidthResponseTimeEntry* next;
};
static_assert(offsetof(sBandwidthResponseTimeEntry, NodeWWN) == 224 &&
                  offsetof(sBandwidthResponseTimeEntry, SerialNumber) == 256 &&
                  offsetof(sBandwidthResponseTimeEntry, IOCount) == 320 &&
                  offsetof(sBandwidthResponseTimeEntry, Message) == 344 &&
                  offsetof(sBandwidthResponseTimeEntry, status) == 600 &&
                  offsetof(sBandwidthResponseTimeEntry, next) == 928,
              "the fields of a bandwidth reading follow one another as its callers lay them out");

/// Takes a reading into `reading`, or into a new one when that is null. Returns it; null when memory runs out.
sBandwidthResponseTimeEntry* GetHBABandwidth(SDMDevice* device, sBandwidthResponseTimeEntry* reading);

/// The monitor's source of readings, which has none to give: always null.
sBandwidthResponseTimeEntry* MonitoringBandwidthAllAdapters();

/// Accepts null.
void FreeMonitoringBandwidthList(sBandwidthResponseTimeEntry* list);

/// One line for each reading; to standard output when the stream is null.
void PrintBandwidthHistoryData(FILE* stream, const sBandwidthResponseTimeEntry* list);

/// Writes the heading of the temperature table to standard output.
void PrintCongestionMonitoringSectionFieldNames();

/// The monitor returns 0; its starter that, or -1 when no thread starts.
int StartMonitoringBandwidthAllHBAs();
int CreateThreadForMonitoringBandwidth();

}  // namespace mgapi
