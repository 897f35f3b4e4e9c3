#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "mgapi/common/src/monitor/link_status_monitor.hpp"
#include "mgapi/common/src/monitor/options.hpp"
#include "mgapi/common/src/util/files.hpp"

namespace mgapi::options {
namespace {

// How many rows of the monitors' option table each reads.
constexpr int32_t kStatisticsRows = 3;
constexpr int32_t kTemperatureRows = 5;

using StoreOption = void (*)(const char* name, const char* value);

void StoreStatisticsOption(const char* name, const char* value) {
    AddUserDataForHBAStatistics(name, value, kStatisticsRows);
}

void ReadStatisticsOptions(size_t first, StoreOption store) {
    ForEachPair(first, [&](const std::string& name, const std::string& value) {
        Check(ParseHBAStatisticsParameters(name, value, g_statusMsg));
        store(name.c_str(), value.c_str());
    });
}

void ParseCounters(int32_t& resetFlag, int32_t& viewFlag, StoreOption store) {
    RequireSupported(Count() >= 2, kUnknownOption);
    const bool reset = Count() == 3;
    if (reset) RequireSupported(WordIs(2, "--reset"), kUnknownOption);
    (reset ? resetFlag : viewFlag) = 1;
    ReadAdapter();
    if (!reset) ReadStatisticsOptions(2, store);
}

int DumpFormat() {
    if (Count() != 5 || !WordIs(3, "--type")) RefuseWord(3, kInvalidArgument);
    if (WordIsOneOf(4, {"raw", "0"})) return kOpDumpRaw;
    if (WordIsOneOf(4, {"txt", "1"})) return kOpDumpText;
    RefuseWord(4, kInvalidArgument);
}

}  // namespace

void Statistics() { ParseCounters(bResetHBAStatistics, bViewHBAStatistics, StoreStatisticsOption); }

void LinkStatus() {
    RequestDiscovery();
    ParseCounters(bResetLinkStatus, bViewLinkStatus, AddUserDataForLinkStatus);
}

void ReadTemperature() {
    RequireInput(Count() >= 3);
    ReadAdapter();
    if (!WordIs(2, "--info")) RefuseWord(2, kInvalidArgument);
    if (Count() > 3) RefuseWord(3, kInvalidArgument);
    g_CmdOperation = kOpReadTemperature;
}

void MonitorTemperature() {
    // No count check comes first: a line without an adapter is refused by the identifier reader, with no text.
    if (!TryAdapter()) End(kUnknownOption);
    RequireInput(CountIsEven());
    g_CmdOperation = kOpMonitorTemperature;
    ForEachPair(2, [](const std::string& name, const std::string& value) {
        Check(ParseHBAGetBoardTempParameters(name, value, g_statusMsg));
        AddUserDataForHBAStatistics(name.c_str(), value.c_str(), kTemperatureRows);
    });
}

void Transceiver() {
    RequireSupported(Count() == 3, kUnknownOption);
    ReadAdapter();
    if (WordIsOneOf(2, {"gen", "general"})) return;
    if (!WordIsOneOf(2, {"det", "details"})) RefuseWord(2, kUnknownOption);
    bGetDMIGenInfo = 0;
    bGetDMIDetailsInfo = 1;
}

void CreditRecovery() {
    RequireInput(Count() >= 3);
    ReadAdapter();
    if (WordIs(2, "--info") && Count() == 3) {
        g_CmdOperation = kOpBbcrInfo;
    } else if (WordIs(2, "--stats")) {
        g_CmdOperation = kOpBbcrStatistics;
        ForEachPair(3, [](const std::string& name, const std::string& value) {
            StoreStatisticsOption(name.c_str(), value.c_str());
        });
    } else {
        constexpr SubOption kChanges[] = {{"--enable", kOpBbcrEnable}, {"--disable", kOpBbcrDisable}};
        const auto change = FindOperation(Word(2), kChanges);
        if (!change || Count() != 4) RefuseOption(kUnknownOption);
        g_CmdOperation = *change;
        RequireSupported(CheckBBCRCmdInputs(Word(2), Word(3)) == kSuccess, kUnknownOption);
    }
}

void Congestion() {
    constexpr SubOption kRequests[] = {{"--hba", 177},
                                       {"--chk", 163},
                                       {"--config", 164},
                                       {"--enable", 165},
                                       {"--disable", 166},
                                       {"--clear", 178},
                                       {"--stats", kOpCongestionStatistics}};
    RequestDiscovery();
    RequireSupported(Count() >= 2, kUnknownOption);
    ReadAdapter();
    const auto operation = FindOperation(Word(2), kRequests);
    const bool statistics = operation == kOpCongestionStatistics;
    if (!operation || (!statistics && Count() != 3)) RefuseOption(kUnknownOption);
    g_CmdOperation = *operation;
    if (statistics && Count() == 3) StoreStatisticsOption("ap", "1");
    ReadStatisticsOptions(3, StoreStatisticsOption);
}

void FirmwareDump() {
    RequireInput(Count() >= 3);
    ReadSingleAdapterOrNameIt();
    const bool plain = Count() == 3;
    const bool addSuffix = plain && !IsOneOf(GetFileExtension(Word(2)).value_or(""), {"gz"});
    SetFileName(addSuffix ? Word(2) + ".gz" : Word(2));
    g_CmdOperation = plain ? kOpDumpRaw : DumpFormat();
}

void EventTrace() {
    RequireInput(Count() >= 3);
    ReadSingleAdapterOrNameIt();
    if (Count() > 3) RefuseWord(3, kInvalidArgument);
    SetFileName(Word(2));
    g_CmdOperation = kOpSaveEventTrace;
}

void MpiDump() {
    RequireInput(Count() >= 2);
    ReadAdapterOrNameIt();
    if (WordIs(2, "--trigger")) {
        g_CmdOperation = kOpMpiDumpTrigger;
        return;
    }
    if (!WordIs(2, "--save")) RefuseWord(2, kInvalidArgument);
    RequireInput(Count() >= 4);
    SetFileName(Word(3));
    g_CmdOperation = kOpMpiDumpSave;
}

}  // namespace mgapi::options
