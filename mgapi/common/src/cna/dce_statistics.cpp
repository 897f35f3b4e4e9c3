#include "mgapi/common/src/cna/dce_statistics.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mgapi/common/src/cna/cobalt_statistics.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/terminal.hpp"
#include "mgapi/common/src/util/worker_thread.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/clock.hpp"
#include "support/constinit.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {

constinit support::Bytes g_pCurrentStatBuffer;
constinit support::Bytes g_pPreviousRateStatBuffer;
constinit support::Bytes g_pBaseLineStatBuffer;
constinit std::vector<CNA64BitStatFields> g_pSorted64BitStatTable;
constinit std::vector<CNA32BitStatFields> g_pSorted32BitStatTable;

namespace {

using support::ByteView;

// ---- The tables

struct Counter {
    int16_t offset;  ///< in the 64-bit block
    const char* name;
};

#define CV_EIGHT(F, base, text) \
    F(base, 0, text)            \
    F(base, 1, text)            \
    F(base, 2, text) F(base, 3, text) F(base, 4, text) F(base, 5, text) F(base, 6, text) F(base, 7, text)
#define CV_COUNTER(base, n, text) {(base) + 8 * (n), text " " #n},
constexpr Counter kCounters[] = {{0, "Transmit Packets"},
                                 {8, "Transmit Octets"},
                                 {16, "Transmit Multicast Packets"},
                                 {24, "Transmit Broadcast Packets"},
                                 {32, "Transmit Unicast Packets"},
                                 {40, "Transmit Control Packets"},
                                 {48, "Transmit Pause Packets"},
                                 {56, "Transmit Packets 64 Octets"},
                                 {64, "Transmit Packets 65to127 Octets"},
                                 {72, "Transmit Packets 128to255 Octets"},
                                 {80, "Transmit Packets 256to511 Octets"},
                                 {88, "Transmit Packets 512to1023 Octets"},
                                 {96, "Transmit Packets 1024to1518 Octets"},
                                 {104, "Transmit Packets 1519toMax Octets"},
                                 {112, "Transmit Undersize Packets"},
                                 {120, "Transmit Oversize Packets"},
                                 {128, "Receive Octets"},
                                 {136, "Receive Octets Ok"},
                                 {144, "Receive Packets"},
                                 {152, "Receive Packets Ok"},
                                 {160, "Receive Broadcast Packets"},
                                 {168, "Receive Multicast Packets"},
                                 {176, "Receive Unicast Packets"},
                                 {184, "Receive Undersize Packets"},
                                 {192, "Receive Oversize Packets"},
                                 {200, "Receive Jabber Packets"},
                                 {208, "Receive Undersize FCS Error Packets"},
                                 {256, "Receive Control Packets"},
                                 {264, "Receive Pause Packets"},
                                 {272, "Receive Packets 64Octets"},
                                 {280, "Receive Packets 65to127Octets"},
                                 {288, "Receive Packets 128to255Octets"},
                                 {296, "Receive Packets 256to511Octets"},
                                 {304, "Receive Packets 512to1023Octets"},
                                 {312, "Receive Packets 1024to1518Octets"},
                                 {320, "Receive Packets 1519toMaxOctets"},
                                 CV_EIGHT(CV_COUNTER, 336, "Transmit CBFC Pause Frames"){400, "Transmit FCoE Packets"},
                                 {408, "Transmit Mgmt Packets"},
                                 CV_EIGHT(CV_COUNTER, 416, "Receive CBFC Pause Frames"){480, "Receive FCoE Packets"},
                                 {488, "Receive Mgmt Packets"},
                                 CV_EIGHT(CV_COUNTER, 520, "Receive Packets Priority")
                                     CV_EIGHT(CV_COUNTER, 584, "Transmit Packets Priority")
                                         CV_EIGHT(CV_COUNTER, 648, "Receive Packets Discarded Priority")};
#undef CV_EIGHT
#undef CV_COUNTER
static_assert(std::size(kCounters) == 80);

/// The length of a counter's name without its blanks, which is its element name.
constexpr size_t ElementNameLength(const char* name) {
    size_t length = 0;
    for (; *name != '\0'; ++name) length += *name != ' ' ? 1 : 0;
    return length;
}

/// Room for "<Name>" and "</Name>" of every counter, each ended by a NUL.
constexpr size_t ElementTextsSize() {
    size_t size = 0;
    for (const Counter& counter : kCounters) size += 2 * ElementNameLength(counter.name) + 7;
    return size;
}

/// The element texts of the counters, one after another. Made by the compiler, so that loading the library builds no
/// strings.
constexpr std::array<char, ElementTextsSize()> kElementTexts = [] {
    std::array<char, ElementTextsSize()> texts{};
    size_t at = 0;
    const auto put = [&](std::string_view text) {
        for (const char c : text) texts[at++] = c;
    };
    const auto putName = [&](const char* name) {
        for (; *name != '\0'; ++name) {
            if (*name != ' ') texts[at++] = *name;
        }
    };
    for (const Counter& counter : kCounters) {
        put("<");
        putName(counter.name);
        put(">");
        texts[at++] = '\0';
        put("</");
        putName(counter.name);
        put(">");
        texts[at++] = '\0';
    }
    return texts;
}();

constexpr std::array<CobaltFieldTable, 82> BuildTable(uint16_t size, uint16_t type, int divisor) {
    std::array<CobaltFieldTable, 82> table{};
    table.front() = {.Offset = kSectionTitleRow,
                     .FieldName = "\nDCE Statistics",
                     .FieldXMLSName = "DCEStatistics",
                     .FieldXMLEName = "/DCEStatistics",
                     .FieldType = kFieldSectionTitle};
    size_t at = 0;
    for (size_t i = 0; i < std::size(kCounters); ++i) {
        const size_t length = ElementNameLength(kCounters[i].name);
        table[i + 1] = {.Offset = static_cast<int16_t>(kCounters[i].offset / divisor),
                        .FieldName = kCounters[i].name,
                        .FieldXMLSName = kElementTexts.data() + at,
                        .FieldXMLEName = kElementTexts.data() + at + length + 3,
                        .Size = size,
                        .FieldType = type};
        at += 2 * length + 7;
    }
    table.back() = {.Offset = kFieldTableEnd, .FieldType = kFieldRawBytes};
    return table;
}

// ---- Options

constexpr size_t kDetails = 3;
constexpr OptionRange kOptionRanges[] = {
    {0, kMostPolls, "Maximum number of iterations must be from 0-256. (0 to run until interrupted)!"},
    {5, 30, "Polling Rate interval must be 5-30 (Seconds)!"},
    {0, UINT32_MAX, nullptr},
    {0, kStatBaseline, "Incorrect statistics detail type!"},
};

constexpr OptionTable DefaultOptions() {
    return OptionTable(
        kLongestMonitorOption,
        {{"AP", "AutoPoll", "10"}, {"SR", "SetRate", "5"}, {"LF", "LogToFile", "N/A"}, {"DT", "Details", "0"}});
}

// ---- Decoding

constexpr size_t kScreenRule = 61;
constexpr size_t kTimingRule = 41;
constexpr size_t kSettingsRule = 39;
constexpr unsigned char kEnterKey = 10;

template <typename Value>
Value ReadCounter(ByteView block, int16_t offset) {
    Value value{};
    if (offset >= 0) {
        if (const auto bytes = block.slice(static_cast<size_t>(offset), sizeof(Value))) {
            for (size_t i = sizeof(Value); i-- > 0;) value = static_cast<Value>(value << 8 | (*bytes)[i]);
        }
    }
    return value;
}

/// cur against the reference sample of the display type; a counter below its reference has wrapped once.
template <typename Value>
Value DisplayedValue(Value cur, int16_t offset) {
    const support::Bytes* reference = g_iStatisticsType == kStatRate       ? &g_pPreviousRateStatBuffer
                                      : g_iStatisticsType == kStatBaseline ? &g_pBaseLineStatBuffer
                                                                           : nullptr;
    if (!reference) return cur;
    const Value ref = ReadCounter<Value>(*reference, offset);
    return cur >= ref ? static_cast<Value>(cur - ref) : static_cast<Value>(cur - 1 - ref);
}

template <typename Entry, typename Value>
void LoadTable(std::vector<Entry>& list, ByteView block, uint16_t bufferSize, const CobaltFieldTable* table,
               uint16_t counterType) {
    if (!list.empty()) list.front() = {};
    size_t next = 0;
    for (const CobaltFieldTable* row = table; row && row->Offset != kFieldTableEnd; ++row) {
        if (row->Offset >= bufferSize) {
            TcliDebug("LoadCnaStatTableStructure: Failed: StatTable->Offset >= iBufferSize");
            return;
        }
        if (row->Offset < 0) continue;
        if (row->FieldType != counterType) {
            TcliDebug("LoadCnaStatTableStructure: Incorrect Data Type=%d", row->FieldType);
            continue;
        }
        // A list shorter than the table takes what fits, and the rest of the table is not decoded.
        if (next >= list.size()) return;
        Entry& entry = list[next++];
        support::SetFieldText(std::span<char>(entry.Name), row->FieldName ? row->FieldName.get() : "");
        entry.Value = DisplayedValue(ReadCounter<Value>(block, row->Offset), row->Offset);
    }
}

template <typename Entry>
void SortTable(std::vector<Entry>& list) {
    using Compare = int (*)(const void*, const void*);
    Compare compare = CompareStatNameAscending;
    switch (g_iSortType) {
        case kSortTableOrder: return;
        case kSortNamesDescending: compare = CompareStatNameDescending; break;
        case kSortValuesAscending: compare = CompareStatValueAscending; break;
        case kSortValuesDescending: compare = CompareStatValueDescending; break;
        default: break;
    }
    std::qsort(list.data(), list.size(), sizeof(Entry), compare);
}

uint64_t EntryValue(const void* entry) {
    return g_IsUsing32BitStatField ? static_cast<const CNA32BitStatFields*>(entry)->Value
                                   : static_cast<const CNA64BitStatFields*>(entry)->Value;
}

/// The element of an entry is its name without blanks, as in the field tables.
std::string ElementName(const char* name) {
    std::string element = name;
    std::erase(element, ' ');
    return element;
}

template <typename Entry>
void PrintTable(const std::vector<Entry>& list, const char* textFormat) {
    if (g_MaxStatEntryNum == 0) return;
    for (const Entry& entry : list) {
        const auto value = static_cast<unsigned long>(entry.Value);
        if (bXmlOutPut) {
            const std::string element = ElementName(entry.Name);
            tcfxDiagnosticsPrint("<%s>%lu</%s>\n", element.c_str(), value, element.c_str());
        } else {
            tcfxDiagnosticsPrint(textFormat, entry.Name, value);
        }
    }
}

// Nothing sets g_IsUsing32BitStatField and the monitor clears it, and only the 64-bit list is ever allocated: the
// four-byte branch is kept for callers that select it, and would show no counters until its list is allocated too.
void DecodeSortPrint(ByteView block) {
    const auto size = static_cast<uint16_t>(std::min<size_t>(block.size(), UINT16_MAX));
    if (g_IsUsing32BitStatField) {
        LoadCna32BitStatTableStructure(block, size, DCE_32BitStatTable.data());
        SortCna32BitStatTable();
        PrintCna32BitSortedStatTable();
    } else {
        LoadCnaStatTableStructure(block, size, DCE_64BitStatTable.data());
        SortCnaStatTable();
        PrintCnaSortedStatTable();
    }
}

std::string TimeText(std::time_t when) {
    char text[32] = {};
    return ctime_r(&when, text) ? text : "";
}

void TakeBaseline() {
    g_AlreadyPreservedBaseLine = true;
    baseTime = std::time(nullptr);
    g_pBaseLineStatBuffer = g_pCurrentStatBuffer;
}

void StartRate() {
    startTime = std::time(nullptr);
    g_pPreviousRateStatBuffer = g_pCurrentStatBuffer;
}

void ActOnKey(unsigned char key) {
    switch (key) {
        case 'A':
        case 'a': g_iStatisticsType = kStatAbsolute; break;
        case 'R':
        case 'r':
            g_iStatisticsType = kStatRate;
            StartRate();
            break;
        case 'B':
        case 'b':
            if (g_iStatisticsType != kStatBaseline) {
                g_iStatisticsType = kStatBaseline;
                if (!g_AlreadyPreservedBaseLine) TakeBaseline();
            }
            break;
        case 'C':
        case 'c':
            if (g_iStatisticsType == kStatBaseline) TakeBaseline();
            break;
        case '[': g_iSortType = kSortNamesAscending; break;
        case ']': g_iSortType = kSortNamesDescending; break;
        case '{': g_iSortType = kSortValuesAscending; break;
        case '}': g_iSortType = kSortValuesDescending; break;
        case '|': g_iSortType = kSortTableOrder; break;
        default: break;
    }
}

/// Allocates a run's buffers and list; false when memory is short, with nothing left allocated.
bool AllocateRun() {
    return support::TryAllocate([] {
        g_pCurrentStatBuffer.assign(kCnaStatBufferSize, 0);
        g_pPreviousRateStatBuffer.assign(kCnaStatBufferSize, 0);
        g_pBaseLineStatBuffer.assign(kCnaStatBufferSize, 0);
        g_MaxStatEntryNum = GetCnaStatMaxFieldNum(DCE_64BitStatTable.data());
        g_pSorted64BitStatTable.assign(g_MaxStatEntryNum, CNA64BitStatFields{});
    });
}

void FreeRun() {
    for (support::Bytes* buffer : {&g_pCurrentStatBuffer, &g_pPreviousRateStatBuffer, &g_pBaseLineStatBuffer})
        support::Bytes().swap(*buffer);
    std::vector<CNA64BitStatFields>().swap(g_pSorted64BitStatTable);
    std::vector<CNA32BitStatFields>().swap(g_pSorted32BitStatTable);
}

/// How a run ends: an empty line, the caller woken (by the scope of the run), the stop request withdrawn.
int EndRun(int result) {
    tcfxDiagnosticsPrint("\n");
    g_bStopMonitoring = 0;
    FreeRun();
    return result;
}

}  // namespace

constinit const std::array<CobaltFieldTable, 82> DCE_64BitStatTable = BuildTable(8, kFieldCounter64, 1);
constinit const std::array<CobaltFieldTable, 82> DCE_32BitStatTable = BuildTable(4, kFieldCounter32, 2);

CVFC_CONSTINIT_TEXT OptionTable UserDceStatConfig = DefaultOptions();

int GetCnaStatisticsInfo(SDMDevice* pDevice, support::MutableByteView pStatsBuffer) {
    if (!pDevice) return kAdapterNotFound;
    std::fill(pStatsBuffer.begin(), pStatsBuffer.end(), uint8_t{0});
    const int status = GetLinuxXGMACStats(pDevice, pStatsBuffer);
    if (status != kSuccess) g_bStopMonitoring = 1;
    return status;
}

uint16_t GetCnaStatMaxFieldNum(const CobaltFieldTable* FieldStatTable) {
    uint16_t count = 0;
    for (const CobaltFieldTable* row = FieldStatTable; row && row->Offset != kFieldTableEnd; ++row) {
        if (row->Offset >= 0) ++count;
    }
    TcliDebug("GetCnaStatMaxFieldNum: iMaxFieldNum=%d", count);
    return count;
}

void LoadCnaStatTableStructure(ByteView pStatsBuffer, uint16_t iBufferSize, const CobaltFieldTable* FieldStatTable) {
    LoadTable<CNA64BitStatFields, uint64_t>(g_pSorted64BitStatTable, pStatsBuffer, iBufferSize, FieldStatTable,
                                            kFieldCounter64);
}

void LoadCna32BitStatTableStructure(ByteView pStatsBuffer, uint16_t iBufferSize,
                                    const CobaltFieldTable* FieldStatTable) {
    LoadTable<CNA32BitStatFields, uint32_t>(g_pSorted32BitStatTable, pStatsBuffer, iBufferSize, FieldStatTable,
                                            kFieldCounter32);
}

void SortCnaStatTable() { SortTable(g_pSorted64BitStatTable); }
void SortCna32BitStatTable() { SortTable(g_pSorted32BitStatTable); }
void PrintCnaSortedStatTable() { PrintTable(g_pSorted64BitStatTable, "%38s: %lu\n"); }
void PrintCna32BitSortedStatTable() { PrintTable(g_pSorted32BitStatTable, "%38s: %lu\n"); }

int CompareStatNameAscending(const void* a, const void* b) {
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

int CompareStatNameDescending(const void* a, const void* b) { return CompareStatNameAscending(b, a); }

int CompareStatValueAscending(const void* a, const void* b) {
    const uint64_t x = EntryValue(a);
    const uint64_t y = EntryValue(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

int CompareStatValueDescending(const void* a, const void* b) { return CompareStatValueAscending(b, a); }

int IsPrintingCnaStatistics() { return bPrintCnaStatistics; }

void PrintCnaStatisticsTiming() {
    if (g_iStatisticsType != kStatRate && g_iStatisticsType != kStatBaseline) return;
    const bool rate = g_iStatisticsType == kStatRate;
    const std::time_t start = rate ? startTime : baseTime;
    PrintRule(kTimingRule);
    tcfxPrint("%s", rate ? "Timing - Rate (per second)" : "Timing - Baseline");
    PrintRule(kTimingRule);
    tcfxPrint("Start Time: %s ", TimeText(start).c_str());
    tcfxPrint("End Time  : %s", TimeText(endTime).c_str());
    tcfxPrint("Total Time: %.0f second(s)", std::difftime(endTime, start));
    tcfxPrint("%s\n", Rule(kTimingRule).c_str());
}

void PrintCnaStatisticsInfo(SDMDevice* pDevice, ByteView pStatsBuffer) {
    bPrintCnaStatistics = 1;
    if (bXmlOutPut) {
        XML_EmitMainHeader();
        XML_EmitHBAHeaderFooter(pDevice, true, false);
        DecodeSortPrint(pStatsBuffer);
        XML_EmitHBAHeaderFooter(nullptr, false, true);
        XML_EmitStatusMessage(kSuccess, nullptr, 0, false, true);
    } else {
        const std::string rule = Rule(kScreenRule);
        tcfxPrint("%s", rule.c_str());
        // Without a device there is nothing to name, so the heading line is left out.
        if (pDevice) {
            tcfxPrint("DCE Statistics Details for CNA Instance %d - %s", pDevice->DeviceNumber,
                      DisplayModel(*pDevice).c_str());
        }
        tcfxPrint("%s", rule.c_str());
        PrintCnaStatisticsTiming();
        DecodeSortPrint(pStatsBuffer);
        tcfxPrint("%s", rule.c_str());
        tcfxPrint(
            "General keyboard shortcuts:\n      A     - Change details display to Absolute\n      R     - Change "
            "details display to Rate Per Second\n      B     - Change details display to Baseline\n      C     - "
            "Clear Baseline");
        tcfxPrint(
            "      [     - Ascending sort by Names\n      ]     - Descending sort by Names\n      {     - "
            "Ascending sort by Values\n      }     - Descending sort by Values\n      ENTER     - Cancel the "
            "current task");
        tcfxPrint("%s", rule.c_str());
    }
    bPrintCnaStatistics = 0;
    tcfxDiagnosticsPrint("\n");
}

int SampleCnaStatistics(SDMDevice* device, std::vector<CNA64BitStatFields>& counters) {
    if (!AllocateRun()) {
        FreeRun();
        return kOutOfMemory;
    }
    // A failed read asks a monitor to stop; no monitor runs here, and the next one must not end before its sample.
    const sig_atomic_t stopRequested = g_bStopMonitoring;
    const int status = GetCnaStatisticsInfo(device, g_pCurrentStatBuffer);
    g_bStopMonitoring = stopRequested;
    if (status == kSuccess) {
        LoadCnaStatTableStructure(g_pCurrentStatBuffer, static_cast<uint16_t>(kCnaStatBufferSize),
                                  DCE_64BitStatTable.data());
        SortCnaStatTable();
        counters = g_pSorted64BitStatTable;
    }
    FreeRun();
    return status;
}

int StartGetCnaStatisticsData(SDMDevice* pDevice) {
    const WorkerScope wakesTheCaller;
    g_IterationCount = 1;
    g_AlreadyPreservedBaseLine = false;
    if (!pDevice) return EndRun(kSuccess);

    g_iStatisticsType = UserDceStatConfig[kDetails].number();
    const int cycles = UserDceStatConfig[kAutoPoll].number();
    const int seconds = UserDceStatConfig[kSetRate].number();
    g_IsUsing32BitStatField = 0;
    if (!AllocateRun()) {
        FreeRun();
        return kOutOfMemory;
    }

    baseTime = startTime = std::time(nullptr);
    int result = GetCnaStatisticsInfo(pDevice, g_pCurrentStatBuffer);
    if (result != kSuccess) {
        // No screen of a sample that was never read, and no stop request left for the next run.
        TcliDebug("StartGetCnaStatisticsData*: GetCnaStatisticsInfo return %d", result);
        g_bStopMonitoring = 0;
        FreeRun();
        return result;
    }
    if ((cycles > 0 && g_bStopMonitoring) || cycles < 0) return EndRun(kSuccess);

    for (int cycle = 1;; ++cycle) {
        if (g_iStatisticsType == kStatRate) {
            StartRate();
        } else if (g_iStatisticsType == kStatBaseline && !g_AlreadyPreservedBaseLine) {
            TakeBaseline();
        }
        if (const std::optional<unsigned char> key = PollKey()) {
            TcliDebug("ASCII Key No: %d\n", *key);
            if (*key == kEnterKey) {
                g_bStopMonitoring = 1;
                return EndRun(result);
            }
            ActOnKey(*key);
        } else {
            support::Sleep(std::chrono::seconds(seconds));
            result = GetCnaStatisticsInfo(pDevice, g_pCurrentStatBuffer);
        }
        endTime = std::time(nullptr);
        if (result != kSuccess)
            g_bStopMonitoring = 1;
        else
            PrintCnaStatisticsInfo(pDevice, g_pCurrentStatBuffer);

        if (cycles > 0) {
            if (cycle >= cycles || result != kSuccess || g_bStopMonitoring) return EndRun(result);
        } else {
            ++g_IterationCount;
            if (g_bStopMonitoring && kbhit()) return EndRun(result);
        }
    }
}

int CreateThreadForCnaStatistics(SDMDevice* pDevice) {
    int result = kSuccess;
    RunOnWorkerThread(
        {.name = "CreateThreadForCnaStatistics", .namedOnReadWarning = false, .namedOnRestoreWarning = false},
        [&] { result = StartGetCnaStatisticsData(pDevice); });
    return result;
}

void PrintCNAStats(ByteView Buf, const CobaltFieldTable* FieldStatTable) {
    WalkFieldTable(Buf, static_cast<uint16_t>(std::min<size_t>(Buf.size(), UINT16_MAX)), FieldStatTable,
                   {.titlesInText = false, .countersOnly = true});
}

int ValidateCNAStatisticsParamName(const char* inParamName) {
    const int row = UserDceStatConfig.indexOf(inParamName);
    return row == OptionTable::kNotFound ? -1 : row;
}

int ValidateCNAStatisticsParamValue(uint32_t pAlias, uint32_t pValue, std::string& Message) {
    return IsInRange(kOptionRanges, pAlias, pValue, Message) ? kSuccess : kMonitorInvalidOption;
}

void AddUserDataForCNAStatistics(const char* pStatParam, const char* pStatValue) {
    if (!pStatParam || !pStatValue) return;
    UserDceStatConfig.store(pStatParam, pStatValue);
}

int GetCNAStatisticsUserConfig(const char* pStatParam, std::string& pCurValue) {
    int length = -1;
    if (!pStatParam) return length;
    for (const OptionRow& row : UserDceStatConfig) {
        if (row.answersTo(pStatParam)) {
            pCurValue = row.ParamValue;
            length = static_cast<int>(pCurValue.size());
        }
    }
    return length;
}

const char* TranslateStatsDisplayTypeToString(const char* pDCEStrType) {
    if (!pDCEStrType) return "Absolute";
    switch (std::atoi(pDCEStrType)) {
        case kStatRate: return "Rate";
        case kStatBaseline: return "Baseline";
        default: return "Absolute";
    }
}

void PrintUserDataForCNAStatistics() {
    const std::string rule = Rule(kSettingsRule);
    tcfxPrint("%s", rule.c_str());
    tcfxPrint("DCE Statistics Settings");
    tcfxPrint("%s", rule.c_str());
    for (size_t row = 0; row < UserDceStatConfig.size(); ++row) {
        const OptionRow& option = UserDceStatConfig[row];
        const char* value =
            row == kDetails ? TranslateStatsDisplayTypeToString(option.ParamValue.c_str()) : option.ParamValue.c_str();
        tcfxPrint("%s (%s): %s", option.ParamName.get(), option.ParamAlias.get(), value);
    }
}

}  // namespace mgapi
