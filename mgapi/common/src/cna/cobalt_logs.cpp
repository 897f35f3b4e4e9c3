/*
 * Fetches the engine's logs as raw blocks, decodes them and prints them. For ordinary logs, the
 * layout block is decoded first into a list that gives each log's name, entry count and entry
 * size; the entries of one log can be printed only with that list in place. A second list, built
 * from the configuration, decides which logs may be shown. The panic log has its own block with a
 * header, registers, entries and counter snapshots, and is decoded into a third list. The builders
 * append to these file-wide lists, so each display function frees them when it is done.
 */
#include "mgapi/common/src/cna/cobalt_logs.hpp"

#include <algorithm>
#include <optional>

#include "mgapi/common/src/cna/cobalt_channel.hpp"
#include "mgapi/common/src/cna/cobalt_console.hpp"
#include "mgapi/common/src/cna/cobalt_statistics.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/xml/cobalt_reports.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"
#include "support/bytes.hpp"
#include "support/memory.hpp"
#include "support/row_text.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::ByteView;
using support::le16;
using support::le32;

constexpr size_t kListRuleWidth = 54;
constexpr size_t kLogRuleWidth = 39;

// The layout block starts with a 16-bit count; the records follow from byte 4, 28 bytes each, so
// record number 2 starts at 4 + 2 * 28 = 60.
constexpr size_t kFirstLogRecord = 4;
constexpr size_t kLogRecordSize = 28;
// A log data block starts with the 16-bit index of its head, and its entries follow from byte 4.
constexpr size_t kFirstLogEntry = 4;
constexpr char kNameBlanks[] = " \t";

/// A log that the configuration file may enable.
struct EnableKey {
    support::RowText<41> key;
    support::RowText<16> name;
    int32_t id;
};
constexpr EnableKey kEnableKeys[] = {
    {"node.cobalt.logs.debug.enable", "Debug", 0},
    {"node.cobalt.logs.learn.enable", "Learn", 1},
    {"node.cobalt.logs.fcingress.enable", "FC ACL Ingress", 2},
    {"node.cobalt.logs.fcegress.enable", "FC ACL Egress", 3},
    {"node.cobalt.logs.ethernetingress.enable", "Eth ACL Ingress", 4},
    {"node.cobalt.logs.ethernetegress.enable", "Eth ACL Egress", 5},
    {"node.cobalt.logs.mgmtmsgsent.enable", "Mgmt Msgs Sent", 6},
    {"node.cobalt.logs.mgmtmsgrecd.enable", "Mgmt Msgs Recd", 7},
    {"node.cobalt.logs.linkevents.enable", "Link Events", 8},
    {"node.cobalt.logs.dcx.enable", "DCX", 9},
};

// ---- The panic block
constexpr size_t kPanicFlagAt = 0;
// Offsets into the header are in bytes and the fields are 32-bit words. The register area starts
// at 20 and takes 32 * 4 = 128 bytes, which ends at 148, where the log's own fields begin.
constexpr size_t kPanicTypeAt = 4;
constexpr size_t kEpcAt = 8;
constexpr size_t kCauseAt = 12;
constexpr size_t kStatusAt = 16;
constexpr size_t kRegistersAt = 20;
constexpr size_t kLogPresetAt = 148;
constexpr size_t kLogCountAt = 152;
constexpr size_t kLogEntrySizeAt = 156;
constexpr size_t kLogHeadAt = 160;
// The header ends after the head word: 160 + 4 = 164.
constexpr uint32_t kPanicHeaderSize = 164;
constexpr uint32_t kSolicitedPanic = 0x1;
constexpr uint32_t kCpuException = 0x2;
// On a MIPS processor, the exception code sits in bits 2 to 6 of the Cause register, hence a shift
// by 2 and a five-bit mask.
constexpr int kExceptionCodeShift = 2;
constexpr uint32_t kExceptionCodeMask = 31;

// Listed in MIPS register number order, as the position in this table is also the index into
// GenPurposeRegs.
constexpr support::RowText<5> kRegisterNames[] = {"zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
                                                  "t3",   "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
                                                  "s6",   "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"};
// Indexed by the exception code. All 32 places are filled, "Res" for reserved ones, so that no
// value left by the five-bit mask can run past the end.
constexpr support::RowText<9> kExceptionNames[] = {"Int",    "Mod", "TLBL", "TLBS", "AdEL", "AdES", "IBE",      "DBE",
                                                   "Sys",    "Bp",  "RI",   "CpU",  "Ov",   "Tr",   "Res",      "FPE",
                                                   "IS1",    "CEU", "C2E",  "Res",  "Res",  "Res",  "Res",      "WATCH",
                                                   "MCheck", "Res", "Res",  "Res",  "Res",  "Res",  "CacheErr", "Res"};

/// A snapshot of counters after the panic log's entries, at its offset from their end.
struct Snapshot {
    size_t offset;
    size_t size;
    // Takes just the block, so the small functions below fix the number and the LIF or port choice
    // for each row. In the Ethernet and FC ones, a last argument of 1 selects a LIF and 0 a port.
    void (*print)(std::span<const uint8_t>);
};
void EthernetLif0(std::span<const uint8_t> block) { CobaltPrintEthernetStats(block, 0, 1); }
void EthernetLif1(std::span<const uint8_t> block) { CobaltPrintEthernetStats(block, 1, 1); }
void FcLif0(std::span<const uint8_t> block) { CobaltPrintFCStats(block, 0, 1); }
void FcLif1(std::span<const uint8_t> block) { CobaltPrintFCStats(block, 1, 1); }
void FcPort0(std::span<const uint8_t> block) { CobaltPrintFCStats(block, 0, 0); }
void FcPort1(std::span<const uint8_t> block) { CobaltPrintFCStats(block, 1, 0); }
void EthernetPort0(std::span<const uint8_t> block) { CobaltPrintEthernetStats(block, 0, 0); }
void EthernetPort1(std::span<const uint8_t> block) { CobaltPrintEthernetStats(block, 1, 0); }
void Nsl0(std::span<const uint8_t> block) { CobaltPrintNSLLIFStats(block, 0); }
void Nsl1(std::span<const uint8_t> block) { CobaltPrintNSLLIFStats(block, 1); }
// Prints a heading and ignores its block.
void EthernetLifLine(std::span<const uint8_t>) { tcfxPrint("Ethernet LIF Port 0:\n"); }

constexpr size_t kLifSize = 64;
constexpr size_t kFcPortSize = 192;
constexpr size_t kEthernetPortSize = 408;
// Rows are printed in this order. Offsets count from the end of the log entries, and the areas do
// not all touch: the second FC LIF ends at 1720 + 64 = 1784, but the next row starts at 1912. The
// row of size 0 exists only for its heading.
constexpr Snapshot kSnapshots[] = {
    {0, 1528, CobaltPrintASICStats},
    {0, 0, EthernetLifLine},
    {1528, kLifSize, EthernetLif0},
    {1592, kLifSize, EthernetLif1},
    {1656, kLifSize, FcLif0},
    {1720, kLifSize, FcLif1},
    {1912, kLifSize, CobaltPrintCPULIFStats},
    {3576, kFcPortSize, FcPort0},
    {3768, kFcPortSize, FcPort1},
    {3960, kEthernetPortSize, EthernetPort0},
    {4368, kEthernetPortSize, EthernetPort1},
    {4776, kEthernetPortSize, Nsl0},
    {5184, kEthernetPortSize, Nsl1},
};

// These lists outlive a single call. A list left filled would mix the records of one adapter with
// those of the next, and the searches return the first match, so an old entry would win over a
// newer one.
constinit std::vector<sCobaltLog> g_pCobaltLogTableList;
constinit std::vector<sEnabledLogs> g_pEnabledLogTypeList;
constinit std::vector<sCobaltPanicLog> g_pCobaltPanicLogTableList;

// Values are little-endian whatever the host. A field that lies past the end of the block reads as
// 0, so a short block gives zero counts instead of an error.
uint16_t Half(ByteView block, size_t offset) { return block.read<le16>(offset).value_or(le16{}).value(); }
uint32_t Word(ByteView block, size_t offset) { return block.read<le32>(offset).value_or(le32{}).value(); }

/// Prints the non-empty entries of a circular log that lie wholly in the block, oldest first: from the head to the
/// end, then from the start to the head. Returns how many were printed, or nothing when an entry's buffer cannot be
/// had. Only the entries inside the block are visited, so a count word of the processor's that is out of all reason
/// costs nothing.
std::optional<int> PrintEntries(ByteView block, size_t first, size_t head, size_t count, size_t size) {
    int printed = 0;
    if (size == 0 || block.size() <= first) return printed;
    // Counts whole entries only: with 100 bytes, first = 4 and size = 32, it is 96 / 32 = 3, and
    // any partial entry at the end is ignored. The test above keeps the subtraction from wrapping
    // and the division from dividing by zero.
    const size_t inBlock = (block.size() - first) / size;
    const auto print = [&](size_t from, size_t to) {
        for (size_t index = from; index < std::min(to, inBlock); ++index) {
            std::string text;
            // A failed allocation is turned into false here, which becomes an empty result and
            // finally kOutOfMemory in the callers.
            if (!support::TryAllocate([&] { text = support::FieldText(block.clamp(first + index * size, size)); })) {
                return false;
            }
            Trim(text);
            // Entries that are empty after trimming count neither as printed nor as an error, so a
            // result of 0 means that the log holds nothing to show.
            if (text.empty()) continue;
            // The log text is an argument and not the format, since a percent sign in it would
            // otherwise be taken as a conversion.
            tcfxPrint("%s", text.c_str());
            ++printed;
        }
        return true;
    };
    // With 5 entries and the head at 2, the order is 2, 3, 4 and then 0, 1. A head at or beyond
    // the count skips this pass, and the next one runs from 0 up to the head, limited to the
    // entries inside the block.
    if (head < count && !print(head, count)) return std::nullopt;
    if (!print(0, head)) return std::nullopt;
    return printed;
}

/// Fetches a block. Returns 0, kOutOfMemory (with its message when the request could not be had), or kFailure for the
/// caller to say why.
int Fetch(SDMDevice& device, int32_t type, int32_t context, std::vector<uint8_t>& block) {
    const int status = FetchCobaltInformation(device, type, context, block, NoRequest::kReported);
    if (status == kOutOfMemory) return status;
    return status == kSuccess ? kSuccess : kFailure;
}

/// Fetches the panic block. Returns 0, kOutOfMemory or kCobaltPanicLogFailed, with their messages.
int FetchPanicLog(SDMDevice& device, std::vector<uint8_t>& block) {
    const int status = Fetch(device, kCobaltInfoPanicLog, 0, block);
    // Success and kOutOfMemory both leave here, as neither needs a further message.
    if (status != kFailure) return status;
    return ReportFailure(kCobaltPanicLogFailed, "Error getting panic log of selected FCoE engine (Instance %u - %s)!",
                         device.DeviceNumber, DisplayModel(device).c_str());
}

int ReportLogIdNotFound(const SDMDevice& device, int32_t logId) {
    return ReportFailure(kCobaltLogIdNotFound,
                         "Unable to find matching Log ID (Log id=%d) in database of selected FCoE engine (Instance %u "
                         "- %s)!",
                         logId, device.DeviceNumber, DisplayModel(device).c_str());
}

void PrintAdapterHeader(const SDMDevice& device) {
    PrintRule(kListRuleWidth);
    PrintCobaltAdapterLines(device);
}

}  // namespace

// ---- The layout and the enabled logs

int32_t GetCobaltLogEntryLayout(SDMDevice* pDevice) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    std::vector<uint8_t> block;
    const int status = Fetch(*pDevice, kCobaltInfoLogLayout, 0, block);
    if (status == kFailure) {
        return ReportFailure(kCobaltLogLayoutFailed,
                             "Error getting log entry layout of selected FCoE engine (Instance %u - %s)!",
                             pDevice->DeviceNumber, DisplayModel(*pDevice).c_str());
    }
    return status == kSuccess ? BuildLogTableEntryList(block) : status;
}

int32_t BuildLogTableEntryList(std::span<const uint8_t> pLogTableBuffer) {
    const ByteView block(pLogTableBuffer);
    const uint16_t logs = Half(block, 0);
    // The count comes from the engine and is not relied on: each record must lie wholly inside the
    // block before it is read.
    for (size_t number = 0; number < logs; ++number) {
        const size_t at = kFirstLogRecord + number * kLogRecordSize;
        const auto record = block.slice(at, kLogRecordSize);
        if (!record) break;  // a layout that claims more logs than it holds
        sCobaltLog log;
        // The record's position from the start of the layout block, not from the first record.
        log.Offset = static_cast<int32_t>(at);
        log.LogID = Half(*record, OFFSET_LOG_ID);
        log.NumEntries = Half(*record, OFFSET_NUM_ENTRIES);
        log.EntrySize = Half(*record, OFFSET_ENTRY_SIZE);
        // The nodes added so far stay: callers free the list after use whatever the result.
        if (!support::TryAllocate([&] {
                // The name is a fixed-width field, so it is cut out by its length and then
                // stripped of blanks, which would spoil the comparison with the configured names.
                log.LogName =
                    support::Trimmed(support::FieldText(record->clamp(OFFSET_LOG_NAME, BYTES_LOG_NAME)), kNameBlanks);
                g_pCobaltLogTableList.push_back(std::move(log));
            })) {
            return kOutOfMemory;
        }
    }
    return kSuccess;
}

// The reference is to the live list, so FreeCobaltLogTableList empties what the caller sees.
const std::vector<sCobaltLog>& GetCobaltLogTableList() { return g_pCobaltLogTableList; }
int32_t GetTotalEntriesInCobaltLogTableList() { return static_cast<int32_t>(g_pCobaltLogTableList.size()); }
void FreeCobaltLogTableList() { g_pCobaltLogTableList.clear(); }

// The pointer leads into the vector and is good only until the list grows or is freed. An unknown
// id gives null.
sCobaltLog* FindLogEntryInCobaltLogTableList(int32_t LogID) {
    const auto log = std::ranges::find(g_pCobaltLogTableList, LogID, &sCobaltLog::LogID);
    return log == g_pCobaltLogTableList.end() ? nullptr : &*log;
}

// Appends one entry for each key that the configuration sets to a nonzero value and returns how
// many were added. It does not clear the list, so a second call without FreeEnabledLogList doubles
// the entries.
int32_t BuildEnableLogsList() {
    int32_t added = 0;
    for (const EnableKey& entry : kEnableKeys) {
        if (TCLIPreferenceGetKeyValue(entry.key) == 0) continue;
        AddEnabledLogList({.LogName = entry.name.get(), .LogID = entry.id});
        ++added;
    }
    return added;
}

int32_t AddEnabledLogList(const sEnabledLogs& pEnabledNewLogEntry) {
    g_pEnabledLogTypeList.push_back(pEnabledNewLogEntry);
    return kSuccess;
}

int32_t FreeEnabledLogList() {
    g_pEnabledLogTypeList.clear();
    return kSuccess;
}

const std::vector<sEnabledLogs>& GetCobaltEnabledLogList() { return g_pEnabledLogTypeList; }

// The id must match in any case. The name is compared, without regard to case, only when one is
// given; a null name asks about the id alone.
int32_t FindEntryInEnabledLogList(const char* pLogName, int32_t LogID) {
    const bool found = std::ranges::any_of(g_pEnabledLogTypeList, [&](const sEnabledLogs& log) {
        return log.LogID == LogID && (pLogName == nullptr || striscmp(log.LogName, pLogName) == 0);
    });
    return found ? 1 : 0;
}

// ---- Showing them

int32_t ListCobaltLogEntryLayOut(SDMDevice* pDevice) {
    // A missing device ends quietly here with the layout status, whereas the other display
    // functions print a message.
    if (pDevice == nullptr) return kCobaltLogLayoutFailed;
    if (const int32_t status = GetCobaltLogEntryLayout(pDevice); status != kSuccess) {
        // Records added before the failure are still in the list and must not reach the next call.
        FreeCobaltLogTableList();
        return status;
    }
    // Must come before the printing, which shows only logs found in the enabled list.
    BuildEnableLogsList();
    PrintCobaltLogTableList(pDevice);
    FreeEnabledLogList();
    FreeCobaltLogTableList();
    return kSuccess;
}

void PrintCobaltLogTableList(const SDMDevice* pDevice) {
    if (pDevice == nullptr) return;
    PrintAdapterHeader(*pDevice);
    for (const sCobaltLog& log : g_pCobaltLogTableList) {
        const std::string name(support::Trimmed(log.LogName, kNameBlanks));
        // A log is listed only when its id and name both match an enabled entry. One that the
        // engine has but the configuration does not enable is left out, as is one whose name
        // differs from the configured text.
        if (FindEntryInEnabledLogList(name.c_str(), log.LogID) == 0) continue;
        PrintRule(kListRuleWidth);
        tcfxPrint("Log ID                           : %d", log.LogID);
        tcfxPrint("Log Name                         : %s", name.c_str());
        tcfxPrint("Number of Entries                : %d", log.NumEntries);
    }
}

// The layout is fetched before the data, because the data block does not tell its own entry count
// or size. The id is then checked against the enabled logs, by number alone, before the engine is
// asked for any entries.
int32_t DisplayCobaltLogDataPerLogID(SDMDevice* pDevice, int32_t iLogID) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    int32_t status = GetCobaltLogEntryLayout(pDevice);
    if (status != kSuccess) {
        // A failure of the layout can leave a partly built list, so it is freed on this way out
        // too.
        FreeCobaltLogTableList();
        return status;
    }
    BuildEnableLogsList();
    status = FindEntryInEnabledLogList(nullptr, iLogID) == 0 ? ReportLogIdNotFound(*pDevice, iLogID)
                                                             : PrintCobaltLogDataPerLogID(pDevice, iLogID);
    FreeEnabledLogList();
    FreeCobaltLogTableList();
    return status;
}

// Needs the layout list to be filled already, as DisplayCobaltLogDataPerLogID does; otherwise the
// id is not found in text mode. The id goes to the engine as the context of the request, which
// selects the log.
int32_t PrintCobaltLogDataPerLogID(SDMDevice* pDevice, int32_t iLogID) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    std::vector<uint8_t> block;
    if (const int status = Fetch(*pDevice, kCobaltInfoLogData, iLogID, block); status != kSuccess) {
        if (status != kFailure) return status;
        return ReportFailure(kCobaltLogDataFailed,
                             "Error getting log data (Log ID %d) of selected FCoE engine (Instance %u - %s)!", iLogID,
                             pDevice->DeviceNumber, DisplayModel(*pDevice).c_str());
    }
    if (bXmlOutPut != 0) {
        // The entries' document states its own failures. Inside the all-information report, that report's document
        // holds them.
        const bool wholeDocument = bAllInformation == 0;
        if (wholeDocument) XML_EmitMainHeader();
        const int32_t status = XML_EmitPrintSpecificLogData(pDevice, block, iLogID, false, false);
        if (wholeDocument) XML_EmitMainFooter();
        return status;
    }
    // PrintSpecificLogData prints no message for its failures; the lines below add the one that
    // fits, and the status is returned unchanged.
    const int32_t status = PrintSpecificLogData(block, iLogID);
    if (status == kCobaltNoLogData) tcfxPrint("No Data");
    if (status == kCobaltLogIdNotFound) ReportLogIdNotFound(*pDevice, iLogID);
    if (status == kOutOfMemory) ReportNoTemporaryBuffer();
    return status;
}

// Combines two sources: the head index comes from the data block, the entry count and size from
// the layout record.
int32_t PrintSpecificLogData(std::span<const uint8_t> pBuffer, int32_t iLogID) {
    if (pBuffer.empty()) return kCobaltNoLogData;
    const sCobaltLog* log = FindLogEntryInCobaltLogTableList(iLogID);
    if (log == nullptr) return kCobaltLogIdNotFound;
    PrintRule(kLogRuleWidth);
    tcfxPrint("LogID=%d LogName=%s", iLogID, log->LogName.c_str());
    PrintRule(kLogRuleWidth);
    const ByteView block(pBuffer);
    // Negative counts or sizes are raised to 0, as the cast to size_t would otherwise turn them
    // into huge numbers. A size of 0 makes PrintEntries print nothing.
    const std::optional<int> printed =
        PrintEntries(block, kFirstLogEntry, Half(block, 0), static_cast<size_t>(std::max(log->NumEntries, 0)),
                     static_cast<size_t>(std::max(log->EntrySize, 0)));
    if (!printed) return kOutOfMemory;
    // A log with only blank entries is still a success, unlike an empty block, which returns
    // kCobaltNoLogData.
    if (*printed == 0) tcfxPrint("No data");
    return kSuccess;
}

// ---- The panic log

int32_t GetCobaltPanicLog(SDMDevice* pDevice) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    std::vector<uint8_t> block;
    if (const int status = FetchPanicLog(*pDevice, block); status != kSuccess) return status;
    // The decoded entry is stored under the adapter's instance number, by which PrintPanicLogData
    // finds it again.
    const int32_t status = BuildPanicLogEntryList(pDevice->DeviceNumber, block);
    // The list is freed only on this branch: a failed build adds nothing, as push_back leaves the
    // vector unchanged when it runs out of memory. The status of the printing is not passed on.
    if (status == kSuccess) {
        PrintPanicLogData(pDevice->DeviceNumber, block);
        FreeCobaltPanicLogList();
    }
    return status;
}

int32_t DisplayCobaltPanicLogData(SDMDevice* pDevice) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    std::vector<uint8_t> block;
    if (const int status = FetchPanicLog(*pDevice, block); status != kSuccess) return status;
    if (bXmlOutPut != 0) {
        XML_EmitMainHeader();
        XML_EmitHBAHeaderFooter(pDevice, true, true);
        XML_EmitMainFooter();
        return kSuccess;
    }
    if (BuildPanicLogEntryList(pDevice->DeviceNumber, block) != kSuccess) return ReportNoTemporaryBuffer();
    // Unlike GetCobaltPanicLog, the status of the printing is returned here, so an engine without
    // a panic log gives kCobaltNoPanicLog.
    const int32_t status = PrintPanicLogData(pDevice->DeviceNumber, block);
    FreeCobaltPanicLogList();
    return status;
}

// Decodes the header into one list entry and copies no log text; the caller must keep the block
// for PrintPanicLogData. A block that is too short is not refused. Its absent fields become 0, and
// an entry count of 0 is later shown as no panic log.
int32_t BuildPanicLogEntryList(uint32_t iHBAInstance, std::span<const uint8_t> pPanicLogBuffer) {
    const ByteView block(pPanicLogBuffer);
    sCobaltPanicLog node{.HBAInstance = iHBAInstance,
                         .Offset = kPanicHeaderSize,
                         .LogPreSet = Word(block, kLogPresetAt),
                         .LogHead = Word(block, kLogHeadAt),
                         .LogEntrySize = Word(block, kLogEntrySizeAt),
                         .NumLogEntries = Word(block, kLogCountAt),
                         .PanicFlag = Word(block, kPanicFlagAt),
                         .PanicType = Word(block, kPanicTypeAt),
                         .CauseType = 0,
                         .RegsEPC = Word(block, kEpcAt),
                         .RegsCP0Cause = Word(block, kCauseAt),
                         .RegsCP0Status = Word(block, kStatusAt)};
    for (size_t number = 0; number < std::size(node.GenPurposeRegs); ++number) {
        // Register 0 is read at byte 20 and register 31 at 20 + 31 * 4 = 144, the last word before
        // the log fields.
        node.GenPurposeRegs[number] = Word(block, kRegistersAt + number * sizeof(uint32_t));
    }
    return support::TryAllocate([&] { g_pCobaltPanicLogTableList.push_back(node); }) ? kSuccess : kOutOfMemory;
}

// BuildPanicLogEntryList must have run for the same instance and block: the header fields come
// from the list, the entries and snapshots from the block. The heading is printed before any
// check, so it appears even when there is no data.
int32_t PrintPanicLogData(uint32_t iHBAInstance, std::span<const uint8_t> pPanicLogBuffer) {
    PrintRule(kLogRuleWidth);
    tcfxPrint("Panic Log");
    PrintTimeStamp();
    PrintRule(kLogRuleWidth);
    if (pPanicLogBuffer.empty()) return kCobaltNoLogData;
    const sCobaltPanicLog* node = FindPanicLogEntryInCobaltPanicLogList(iHBAInstance);
    if (node == nullptr) return kCobaltNoPanicLog;
    if (node->NumLogEntries == 0) {
        tcfxPrint("No panic log data found!");
        return kCobaltNoPanicLog;
    }

    std::string type = "Unknown Exception";
    // The bits are tested in this order, so a type of 0x3 is shown as a solicited panic. With
    // neither bit set, the text stays "Unknown Exception".
    if ((node->PanicType & kSolicitedPanic) != 0) {
        type = support::Format("Solicited Panic(0x%x)", node->PanicType);
    } else if ((node->PanicType & kCpuException) != 0) {
        // For a Cause value of 0x10, the shift gives 4 and the name is "AdEL".
        type = support::Format("CPU Exception(%s)",
                               kExceptionNames[node->RegsCP0Cause >> kExceptionCodeShift & kExceptionCodeMask].get());
    }
    tcfxPrint("Type is %s", type.c_str());
    tcfxPrint("Registers:");
    tcfxPrint("EPC   :  0x%x", node->RegsEPC);
    tcfxPrint("Cause :  0x%x", node->RegsCP0Cause);
    tcfxPrint("Status:  0x%x", node->RegsCP0Status);
    for (size_t number = 0; number < std::size(kRegisterNames); ++number) {
        tcfxPrint("%s = 0x%x", kRegisterNames[number].get(), node->GenPurposeRegs[number]);
    }

    tcfxPrint("Panic Log Details:");
    const ByteView block(pPanicLogBuffer);
    // The entries start OFFSET_PANIC_LOG_ENTRY bytes after the 164-byte header; the snapshots are
    // measured from the same starting point.
    const size_t first = kPanicHeaderSize + OFFSET_PANIC_LOG_ENTRY;
    // Only running out of memory stops the report; a log whose entries are all blank goes on to
    // the snapshots.
    if (!PrintEntries(block, first, node->LogHead, node->NumLogEntries, node->LogEntrySize)) return kOutOfMemory;

    // Counts that point past the block leave the snapshots empty rather than read beyond it.
    const uint64_t entries = uint64_t{node->NumLogEntries} * node->LogEntrySize;
    // The comparison comes before the cast, so the 64-bit product is narrowed only when it is
    // smaller than the block and loses nothing.
    const size_t snapshots = entries < block.size() ? first + static_cast<size_t>(entries) : block.size();
    for (const Snapshot& snapshot : kSnapshots) {
        // The first clamp moves to the end of the log entries, the second cuts out one snapshot. A
        // block that ends early gives the print function a shorter or empty span, so each has to
        // cope with missing bytes.
        snapshot.print(block.clamp(snapshots).clamp(snapshot.offset, snapshot.size));
    }
    return kSuccess;
}

// Prints the decoded entries that are in the list at that moment and fetches nothing, so it must
// be called between building and freeing. The device serves only for the heading; entries of other
// instances are listed as well.
void PrintCobaltPanicLogList(const SDMDevice* pDevice) {
    if (pDevice == nullptr) return;
    PrintAdapterHeader(*pDevice);
    for (const sCobaltPanicLog& node : g_pCobaltPanicLogTableList) {
        PrintRule(kListRuleWidth);
        tcfxPrint("HBA Instance                     : %u", node.HBAInstance);
        tcfxPrint("Panic Log Type                   : %u", node.PanicType);
        tcfxPrint("Number of Entries                : %u", node.NumLogEntries);
    }
}

const std::vector<sCobaltPanicLog>& GetCobaltPanicLogTableList() { return g_pCobaltPanicLogTableList; }
int32_t GetTotalEntriesInCobaltPanicLogList() { return static_cast<int32_t>(g_pCobaltPanicLogTableList.size()); }

// Returns the first entry with this instance number, or null. The pointer ends its life when the
// list grows or is freed, so it must not be kept.
sCobaltPanicLog* FindPanicLogEntryInCobaltPanicLogList(uint32_t iHBAInstance) {
    const auto node = std::ranges::find(g_pCobaltPanicLogTableList, iHBAInstance, &sCobaltPanicLog::HBAInstance);
    return node == g_pCobaltPanicLogTableList.end() ? nullptr : &*node;
}

void FreeCobaltPanicLogList() { g_pCobaltPanicLogTableList.clear(); }

}  // namespace mgapi
