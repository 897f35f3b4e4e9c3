#include <algorithm>
#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "mgapi/common/src/cli/user_parameters.hpp"
#include "mgapi/common/src/cna/cobalt_diagnostics.hpp"
#include "mgapi/common/src/cna/dce_statistics.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/core/log.hpp"
#include "support/text.hpp"

namespace mgapi::options {
namespace {

constexpr int kCnaPorts = 4;
constexpr int kCobaltPorts = 2;
constexpr int kNone = -1;

void BeginConvergedOption() {
    TcliDebug("Number of argument = %d index=%d \n", static_cast<int>(Count()), 0);
    RequireInput(Count() >= 3);
}

// The digit of a word such as "--port1", when it is below `count`; else kNone.
int NumberOfSelector(std::string_view word, const char* stem, int count) {
    for (int number = 0; number < count; ++number) {
        if (IsSwitch(word, stem + std::to_string(number))) return number;
    }
    return kNone;
}

[[noreturn]] void RefuseSetting(int status, const std::string& name, const std::string& value) {
    End(ParseError(status, "Invalid FCoE parameter setting (%s=%s)!", name.c_str(), value.c_str()));
}

// ---- "-cna", whose sub-options have no '/' forms but for "/tlv"

struct FileOperation {
    std::string_view word;
    int operation;
};
constexpr FileOperation kFileOperations[] = {
    {"--updatecfg", 19},       {"--savecfg", 20},         {"--updatebrdcfg", 27},  {"--savebrdcfg", 28},
    {"--updateiscsipara", 29}, {"--verifyiscsipara", 30}, {"--updateiscsifd", 31}, {"--verifyiscsifd", 32},
};

void ReadFileOperand(bool mustExist) {
    RequireSupported(Count() <= 4, kUnknownOption);
    RequireInput(Count() == 4);
    if (mustExist) RequireImageFile(Word(3));
    SetFileName(Word(3));
}

void ParseInfoOrSet(int info, int set, const PairHandler& store) {
    if (WordIsOneOf(3, {"--info"}) && Count() == 4) {
        g_CmdOperation = info;
        return;
    }
    if (!WordIsOneOf(3, {"--set"})) RefuseWord(3, kUnknownOption);
    g_CmdOperation = set;
    ForEachPair(4, store);
}

void ParseBridging() {
    ParseInfoOrSet(kOpDcbInfo, kOpDcbSet, [](const std::string& name, const std::string& value) {
        if (const int status = ParseNicMpiParameterInputs(name, value)) RefuseSetting(status, name, value);
    });
    if (g_CmdOperation == kOpDcbInfo) AddUserNicMpiParamConfig("PN", g_CobaltPortNo);
}

void ParseForwarder() {
    ParseInfoOrSet(kOpFcfInfo, kOpFcfSet, [](const std::string& name, const std::string& value) {
        Check(ParseFCFVLANParameterInputs(name, value));
    });
}

void ParseDceMonitor() {
    if (!WordIsOneOf(3, {"--dce"})) RefuseWord(3, kUnknownOption);
    g_CmdOperation = kOpDceStatistics;
    ForEachPair(4, [](const std::string& name, const std::string& value) {
        Check(ParseCNAStatisticsParameters(name, value, g_statusMsg));
        AddUserDataForCNAStatistics(name.c_str(), value.c_str());
    });
}

void ParseTlvReport() {
    constexpr SubOption kForms[] = {{"--detail", 24}, {"--raw", 25}};
    const auto form = FindOperation(Word(3), kForms);
    if (!form || Word(3).starts_with('/')) RefuseWord(3, kUnknownOption);
    g_CmdOperation = *form;
}

// ---- "-fcoe"

// False for a word of another kind.
bool ReadEngineSelector(const std::string& word, const char* stem, int32_t& selected) {
    const int number = NumberOfSelector(word, stem, kCobaltPorts);
    if (number != kNone) {
        selected = number;
    } else if (support::Contains(word, stem)) {
        End(ParseError(kMissingArgument, "Specified FCoE engine port is invalid!"));
    }
    return number != kNone;
}

void ReadEngineSelectors() {
    for (const std::string& word : argumentList) {
        if (ReadEngineSelector(word, "--port", g_CobaltPortNo)) TcliDebug("Cobalt Access Port=%d", g_CobaltPortNo);
        ReadEngineSelector(word, "--lif", g_CobaltLIFNo);
    }
}

void SetEngineParameters() {
    g_CobaltOperation = kOpCobaltSetParameters;
    RequireInput(CountIsEven());
    // The port may stand before the pairs or after them.
    std::erase_if(argumentList,
                  [](const std::string& word) { return NumberOfSelector(word, "--port", kCobaltPorts) != kNone; });
    ForEachPair(3, [](const std::string& name, const std::string& value) {
        if (const int status = ParseCobaltParameterInputs(name, value)) RefuseSetting(status, name, value);
    });
}

void ParseEngineLog() {
    if (WordIs(3, "--id") && Count() == 5) {
        g_CobaltOperation = kOpCobaltShowLog;
        g_CobaltLogID = CheckNumber(Word(4));
        if (g_CobaltLogID < 0) End(ParseError(kUnknownOption, "Invalid log id (%s)!", Word(4).c_str()));
        return;
    }
    RequireInput(WordIs(3, "--list") || WordIs(3, "--panic"));
    RequireSupported(Count() == 4, kUnknownOption);
    g_CobaltOperation = WordIs(3, "--list") ? kOpCobaltListLogs : kOpCobaltPanicLog;
}

// The operations of port 1 and LIF 1 follow those of port 0 and LIF 0.
struct EngineMonitor {
    std::string_view word;
    int whole = kNone;
    int ofPort = kNone;
    int ofLif = kNone;
};
constexpr EngineMonitor kEngineMonitors[] = {
    {.word = "--asic", .whole = 6},
    {.word = "--cpu", .whole = 7},
    {.word = "--eth", .ofPort = 8, .ofLif = 10},
    {.word = "--fc", .ofPort = 12, .ofLif = 14},
    {.word = "--nsl", .ofPort = 16},
};

int EngineMonitorOperation() {
    for (const EngineMonitor& monitor : kEngineMonitors) {
        if (!WordIs(3, monitor.word)) continue;
        if (Count() == 4 && monitor.whole != kNone) return monitor.whole;
        if (Count() == 5 && monitor.ofPort != kNone && g_CobaltPortNo != kNone) return monitor.ofPort + g_CobaltPortNo;
        if (Count() == 5 && monitor.ofLif != kNone && g_CobaltLIFNo != kNone) return monitor.ofLif + g_CobaltLIFNo;
    }
    RefuseOption(kUnknownOption);
}

void StoreMemoryOption(const std::string& name, const std::string& value) {
    // The check also objects to a byte of a single digit, which is a perfectly good byte.
    const int status = ParseCobaltDiagnosticsUserInputs(name, value);
    if (status != kSuccess && status != kCobaltByteInvalid) {
        End(ParseError(kCobaltInputUnsupported, "Invalid/unsupported diagnostics inputs (%s = %s)!", name.c_str(),
                       value.c_str()));
    }
    const uint32_t number = TrimHexString(value);
    TcliDebug("*** uValue=%x", number);
    TcliDebug("Adding %s value=%x", name.c_str(), number);
    AddUserConfig(name, number);
}

void ParseEngineMemory() {
    constexpr SubOption kAccesses[] = {{"--read", 21}, {"--write", 22}, {"--modwrite", 23}};
    const auto access = FindOperation(Word(3), kAccesses);
    if (!access) RefuseWord(3, kUnknownOption);
    g_CobaltOperation = *access;
    ForEachPair(4, StoreMemoryOption);
}

}  // namespace

void ConvergedAdapter() {
    BeginConvergedOption();
    g_CobaltPortNo = 0;
    for (const std::string& word : argumentList) {
        if (const int port = NumberOfSelector(word, "--port", kCnaPorts); port != kNone) g_CobaltPortNo = port;
    }
    ReadAdapter();
    for (const FileOperation& row : kFileOperations) {
        if (!WordIsOneOf(2, {row.word})) continue;
        g_CmdOperation = row.operation;
        return ReadFileOperand(row.word.starts_with("--update"));
    }
    if (WordIsOneOf(2, {"--dcb"})) return ParseBridging();
    if (WordIsOneOf(2, {"--fcf"})) return ParseForwarder();
    if (WordIsOneOf(2, {"--mon"})) return ParseDceMonitor();
    if (WordIs(2, "--tlv")) return ParseTlvReport();
    if (!WordIsOneOf(2, {"--geninfo"})) RefuseWord(2, kUnknownOption);
    RequireSupported(Count() <= 4, kUnknownOption);
    g_CmdOperation = kOpCnaInfo;
}

void FcoeEngine() {
    BeginConvergedOption();
    ReadEngineSelectors();
    ReadSingleAdapter(kInvalidWwn);
    if (WordIs(2, "--info")) {
        RequireSupported(Count() == 3, kUnknownOption);
        g_CobaltOperation = kOpCobaltInfo;
    } else if (WordIs(2, "--reset")) {
        if (Count() > 3) RefuseWord(3, kUnknownOption);
        g_CobaltOperation = kOpCobaltReset;
    } else if (WordIs(2, "--loadfw")) {
        ReadFileOperand(true);
        g_CobaltOperation = kOpCobaltLoadFirmware;
    } else if (WordIs(2, "--getparam")) {
        RequireInput(Count() >= 4);
        RequireSupported(Count() == 4, kUnknownOption);
        g_CobaltOperation = kOpCobaltGetParameters;
    } else if (WordIs(2, "--setparam")) {
        SetEngineParameters();
    } else if (WordIs(2, "--log")) {
        ParseEngineLog();
    } else if (WordIs(2, "--mon")) {
        g_CobaltOperation = EngineMonitorOperation();
    } else if (WordIs(2, "--diag")) {
        ParseEngineMemory();
    } else {
        // A word that names no operation is refused: passing it would report success for a line that did nothing.
        RefuseWord(2, kUnknownOption);
    }
}

}  // namespace mgapi::options
