// The 10-gigabit Ethernet MAC counters of a converged port (the DCE statistics): decoded into a list of named values,
// absolute or as differences from an earlier sample, sorted and printed; and the older front end's keyboard-driven
// monitor of them.
#pragma once

#include <csignal>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "mgapi/common/src/cna/field_table.hpp"
#include "mgapi/common/src/util/option_table.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// The counter block that a sample reads.
inline constexpr size_t kCnaStatBufferSize = 32768;

extern const std::array<CobaltFieldTable, 82> DCE_64BitStatTable;
/// The four-byte twin, with every counter at half the offset.
extern const std::array<CobaltFieldTable, 82> DCE_32BitStatTable;

struct CNA64BitStatFields {
    char Name[128];
    uint64_t Value;
};
static_assert(sizeof(CNA64BitStatFields) == 136);

struct CNA32BitStatFields {
    char Name[128];
    uint32_t Value;
};
static_assert(sizeof(CNA32BitStatFields) == 132);

// Display types.
inline constexpr int kStatAbsolute = 0;
inline constexpr int kStatRate = 1;
inline constexpr int kStatBaseline = 2;

// Sort types.
inline constexpr int kSortTableOrder = 0;
inline constexpr int kSortNamesAscending = 1;
inline constexpr int kSortNamesDescending = 2;
inline constexpr int kSortValuesAscending = 3;
inline constexpr int kSortValuesDescending = 4;

// The state of a sample and of one monitor run. Empty buffers are ones that are not allocated.
extern support::Bytes g_pCurrentStatBuffer;
extern support::Bytes g_pPreviousRateStatBuffer;
extern support::Bytes g_pBaseLineStatBuffer;
extern std::vector<CNA64BitStatFields> g_pSorted64BitStatTable;
extern std::vector<CNA32BitStatFields> g_pSorted32BitStatTable;
inline uint16_t g_MaxStatEntryNum = 0;
inline int g_iStatisticsType = kStatAbsolute;
/// Kept for later samples in the process, the management API's included.
inline int g_iSortType = kSortTableOrder;
inline bool g_AlreadyPreservedBaseLine = false;
inline uint64_t g_IterationCount = 1;
inline std::time_t baseTime = 0;
inline std::time_t startTime = 0;
inline std::time_t endTime = 0;
/// Selects the four-byte table; the monitor clears it.
inline int g_IsUsing32BitStatField = 0;
inline int bPrintCnaStatistics = 0;
inline volatile std::sig_atomic_t g_bStopMonitoring = 0;

/// The monitor's options: AutoPoll, SetRate, LogToFile (shown, not used) and Details (the initial display type).
extern OptionTable UserDceStatConfig;

/// Clears the buffer and reads the counter block into it. Returns 0, kAdapterNotFound, kOutOfMemory or
/// kXgmacStatisticsFailed; a failure also sets g_bStopMonitoring.
int GetCnaStatisticsInfo(SDMDevice* pDevice, support::MutableByteView pStatsBuffer);

/// The number of counter rows.
uint16_t GetCnaStatMaxFieldNum(const CobaltFieldTable* FieldStatTable);
/// Decodes a counter block into the list, by the display type.
void LoadCnaStatTableStructure(support::ByteView pStatsBuffer, uint16_t iBufferSize,
                               const CobaltFieldTable* FieldStatTable);
void LoadCna32BitStatTableStructure(support::ByteView pStatsBuffer, uint16_t iBufferSize,
                                    const CobaltFieldTable* FieldStatTable);
/// Orders the list by g_iSortType.
void SortCnaStatTable();
void SortCna32BitStatTable();
void PrintCnaSortedStatTable();
void PrintCna32BitSortedStatTable();

// qsort comparators of two entries; the value comparators read g_IsUsing32BitStatField for the entries' layout.
int CompareStatNameAscending(const void* a, const void* b);
int CompareStatNameDescending(const void* a, const void* b);
int CompareStatValueAscending(const void* a, const void* b);
int CompareStatValueDescending(const void* a, const void* b);

/// One statistics screen of a sample.
void PrintCnaStatisticsInfo(SDMDevice* pDevice, support::ByteView pStatsBuffer);
/// The start, end and length of the interval that Rate and Baseline show.
void PrintCnaStatisticsTiming();
/// Whether a statistics screen is being printed.
int IsPrintingCnaStatistics();

/// One sample as the management API takes it, decoded by the display type against zeroed references and sorted by
/// g_iSortType. Returns the status of GetCnaStatisticsInfo, or kOutOfMemory; a failed read leaves g_bStopMonitoring as
/// it was.
int SampleCnaStatistics(SDMDevice* device, std::vector<CNA64BitStatFields>& counters);

/// The monitor, which runs on the worker thread. Returns 0, the last read's status or kOutOfMemory.
int StartGetCnaStatisticsData(SDMDevice* pDevice);
/// Runs the monitor on a worker thread and waits for it. Returns what the monitor returned.
int CreateThreadForCnaStatistics(SDMDevice* pDevice);

/// Prints a counter block through a field table, in table order.
void PrintCNAStats(support::ByteView Buf, const CobaltFieldTable* FieldStatTable);

/// The option's row, or -1.
int ValidateCNAStatisticsParamName(const char* inParamName);
/// Returns 0, or kMonitorInvalidOption with the reason in `Message`.
int ValidateCNAStatisticsParamValue(uint32_t pAlias, uint32_t pValue, std::string& Message);
void AddUserDataForCNAStatistics(const char* pStatParam, const char* pStatValue);
/// Copies the value out and returns its length; -1 for an unknown option.
int GetCNAStatisticsUserConfig(const char* pStatParam, std::string& pCurValue);
/// "Absolute", "Rate" or "Baseline".
const char* TranslateStatsDisplayTypeToString(const char* pDCEStrType);
void PrintUserDataForCNAStatistics();

}  // namespace mgapi
