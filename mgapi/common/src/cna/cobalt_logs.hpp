// The logs of the Cobalt management processor, and the panic log that it leaves after a crash.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mgapi {

struct SDMDevice;

inline constexpr int32_t kCobaltLinkEventsLog = 8;
inline constexpr int32_t kCobaltDcxLog = 9;

// The layout block: the number of logs, then one 28-byte record per log.
inline constexpr int32_t BYTES_NUM_LOGS = 2;
inline constexpr int32_t BYTES_LOG_ID = 2;
inline constexpr int32_t BYTES_NUM_ENTRIES = 2;
inline constexpr int32_t BYTES_ENTRY_SIZE = 2;
inline constexpr int32_t BYTES_LOG_NAME = 15;
inline constexpr int32_t OFFSET_LOG_ID = 0;
inline constexpr int32_t OFFSET_NUM_ENTRIES = 2;
inline constexpr int32_t OFFSET_ENTRY_SIZE = 4;
inline constexpr int32_t OFFSET_LOG_NAME = 8;
inline constexpr int32_t OFFSET_LOG_DATA = 32;

// The panic block. Its log entries start this far after the 164-byte header.
inline constexpr int32_t OFFSET_PANIC_LOG_ENTRY = 4;
inline constexpr int32_t BYTES_NUM_PANIC_LOGS = 2;
inline constexpr int32_t BYTES_NUM_PANIC_LOG_ENTRIES = 2;
inline constexpr int32_t BYTES_PANIC_LOG_ENTRY_SIZE = 2;
inline constexpr int32_t BYTES_PANIC_LOG_ID = 2;
inline constexpr int32_t BYTES_PANIC_LOG_NAME = 15;
inline constexpr int32_t OFFSET_NUM_PANIC_LOGS = 2;
inline constexpr int32_t OFFSET_PANIC_LOG_ID = 0;
inline constexpr int32_t OFFSET_PANIC_LOG_NUM_ENTRIES = 2;
inline constexpr int32_t OFFSET_PANIC_LOG_ENTRY_SIZE = 4;
inline constexpr int32_t OFFSET_PANIC_LOG_NAME = 8;
inline constexpr int32_t OFFSET_PANIC_LOG_DATA = 32;

/// One log of the processor's layout.
struct sCobaltLog {
    int32_t Offset = 0;  ///< of its record in the layout block
    int32_t NumEntries = 0;
    int32_t LogID = 0;
    int32_t EntrySize = 0;
    std::string LogName;  ///< trimmed
    int32_t FieldType = 0;
};

/// A log that the configuration file allows to be shown.
struct sEnabledLogs {
    std::string LogName;
    int32_t LogID = 0;
    int32_t EnableStatus = 0;
};

/// The header of a panic block.
struct sCobaltPanicLog {
    uint32_t HBAInstance = 0;
    uint32_t Offset = 0;
    uint32_t LogPreSet = 0;
    uint32_t LogHead = 0;
    uint32_t LogEntrySize = 0;
    uint32_t NumLogEntries = 0;
    uint32_t PanicFlag = 0;
    uint32_t PanicType = 0;
    uint32_t CauseType = 0;
    uint32_t RegsEPC = 0;
    uint32_t RegsCP0Cause = 0;
    uint32_t RegsCP0Status = 0;
    uint32_t GenPurposeRegs[32] = {};
};

// ---- The layout and the enabled logs

/// Asks for the layout and appends its logs to the layout list. Returns 0, kAdapterNotFound, kOutOfMemory or
/// kCobaltLogLayoutFailed, with its message printed.
int32_t GetCobaltLogEntryLayout(SDMDevice* pDevice);
/// Appends one node per log of the block, as far as the block holds them. Returns 0, or kOutOfMemory when a node
/// cannot be had, keeping the nodes appended before it.
int32_t BuildLogTableEntryList(std::span<const uint8_t> pLogTableBuffer);
const std::vector<sCobaltLog>& GetCobaltLogTableList();
int32_t GetTotalEntriesInCobaltLogTableList();
void FreeCobaltLogTableList();
/// The first log with that ID, or null.
sCobaltLog* FindLogEntryInCobaltLogTableList(int32_t LogID);

/// Appends the logs that the configuration file enables, and returns how many.
int32_t BuildEnableLogsList();
int32_t AddEnabledLogList(const sEnabledLogs& pEnabledNewLogEntry);
int32_t FreeEnabledLogList();
const std::vector<sEnabledLogs>& GetCobaltEnabledLogList();
/// 1 when an enabled log has the ID and, unless the name is null, that name in any case; else 0.
int32_t FindEntryInEnabledLogList(const char* pLogName, int32_t LogID);

// ---- Showing them

/// The enabled logs that the processor has. Returns 0, kCobaltLogLayoutFailed for no device, or the layout's status.
int32_t ListCobaltLogEntryLayOut(SDMDevice* pDevice);
void PrintCobaltLogTableList(const SDMDevice* pDevice);
/// The entries of one log. Returns 0, kAdapterNotFound, kCobaltLogIdNotFound or the status of the layout or the data.
int32_t DisplayCobaltLogDataPerLogID(SDMDevice* pDevice, int32_t iLogID);
/// Returns 0, kAdapterNotFound (with its message) for no device, kCobaltLogDataFailed or the status of the print.
int32_t PrintCobaltLogDataPerLogID(SDMDevice* pDevice, int32_t iLogID);
/// Returns 0, kCobaltNoLogData for no block (an empty one), kCobaltLogIdNotFound, or kOutOfMemory when an entry
/// cannot be copied.
int32_t PrintSpecificLogData(std::span<const uint8_t> pBuffer, int32_t iLogID);

// ---- The panic log

/// Fetches, decodes and prints the panic log. Returns kAdapterNotFound, kCobaltPanicLogFailed or the decode's status.
int32_t GetCobaltPanicLog(SDMDevice* pDevice);
/// Returns kAdapterNotFound, kCobaltPanicLogFailed, kOutOfMemory or the print's status.
int32_t DisplayCobaltPanicLogData(SDMDevice* pDevice);
/// Appends the block's header for the instance. Returns 0, or kOutOfMemory when the node cannot be had.
int32_t BuildPanicLogEntryList(uint32_t iHBAInstance, std::span<const uint8_t> pPanicLogBuffer);
/// Returns 0, kCobaltNoLogData for no block (an empty one), kCobaltNoPanicLog, or kOutOfMemory when an entry cannot
/// be copied.
int32_t PrintPanicLogData(uint32_t iHBAInstance, std::span<const uint8_t> pPanicLogBuffer);
void PrintCobaltPanicLogList(const SDMDevice* pDevice);
const std::vector<sCobaltPanicLog>& GetCobaltPanicLogTableList();
int32_t GetTotalEntriesInCobaltPanicLogList();
/// The first node of the instance, or null.
sCobaltPanicLog* FindPanicLogEntryInCobaltPanicLogList(uint32_t iHBAInstance);
void FreeCobaltPanicLogList();

}  // namespace mgapi
