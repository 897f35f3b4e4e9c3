#include "mgapi/common/src/cli/identifiers.hpp"
#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "mgapi/common/src/diag/cable_beacon.hpp"
#include "mgapi/common/src/diag/els_echo.hpp"
#include "mgapi/common/src/diag/exclusions.hpp"
#include "mgapi/common/src/diag/parameters.hpp"

namespace mgapi::options {
namespace {

void CheckTestCount() {
    const int comparison = CompareUserDiagParamValue("tc", "ti");
    if (comparison != kCompareInvalid && comparison != kCompareCountTooSmall) return;
    End(ParseError(kDiagInvalidOption, "Diagnostics Test Increment value (%d) must be less than Test Count value (%d)!",
                   GetUserDiagParamValue("ti"), GetUserDiagParamValue("tc")));
}

void ReadTestSettings() {
    uint32_t excluded = 0;
    ForEachPair(2, [&](const std::string& name, const std::string& value) {
        const int answer = ParseDiagnosticsParameters(name, value, g_statusMsg);
        if (bParseErr) End(answer);
        if (answer == kSuccess) AddUserDiagnosticsData(name.c_str(), value);
        if (answer == kPairExcludesTarget && !bLoopBackTest)
            Check(AddDeviceToDisableList(targetWWPortName, excluded++));
    });
    CheckTestCount();
}

void BeginTargetTest(int loopbackType) {
    RequestDiscovery();
    InitializeUserDiagnosticsTable(loopbackType);
    RequireInput(CountIsEven());
}

uint32_t EchoSetting(const char* alias) { return static_cast<uint32_t>(GetUserDiagnosticsElsEchoParamValue(alias)); }

}  // namespace

void LoopbackTest() {
    InitializeUserDiagnosticsTable(kLoopbackExternal);
    RequireInput(Count() > 1);
    ReadAdapter();
    ReadTestSettings();
}

void BufferTest() {
    BeginTargetTest(kLoopback1Bit);
    ReadAdapter();
    ReadTestSettings();
}

void PingTest() {
    BeginTargetTest(kLoopback1Bit);
    ReadSingleAdapter();
    ReadTestSettings();
}

void EchoTest() {
    BeginTargetTest(kLoopbackEchoPing);
    ReadSingleAdapter();
    ForEachPair(2, [](const std::string& name, const std::string& value) {
        const int answer = ParseDiagnosticsElsEchoPingParameters(name, value, g_statusMsg);
        RequireSupported(answer == kSuccess || answer == kPairNamesDestination, kUnknownOption);
        if (answer == kSuccess) AddUserDiagnosticsElsEchoPingData(name.c_str(), value);
    });
    Check(AddDiagnosticsElsEchoPingDestList(targetWWPortName, targetPortID, static_cast<uint8_t>(EchoSetting("-i")),
                                            EchoSetting("-l"), EchoSetting("-c")));
}

void ReadDiagnosticParameters() {
    RequireInput(Count() >= 3);
    ReadSingleAdapterOrNameIt();
    RequireSupported(Count() == 3, kInvalidArgument);
    if (!WordIs(2, "--info")) RefuseWord(2, kInvalidArgument);
    g_CmdOperation = kOpReadDiagnosticParameters;
}

void AdapterBeacon() {
    RequireSupported(Count() >= 2, kInvalidArgument);
    ReadSingleAdapter(kInvalidWwn);
    RequireSupported(Count() <= 3, kInvalidArgument);
    if (Count() == 3 && !AsksToView(2)) RefuseWord(2, kInvalidArgument);
    (Count() == 2 ? bSetAdapterLEDState : bGetAdapterLEDState) = 1;
}

void TargetBeacon() {
    RequestDiscovery();
    RequireSupported(Count() >= 3, kUnknownOption);
    ReadSingleAdapter(kInvalidWwn);
    if (Count() > 3) ParseTargetId(Word(2));
    EndIfRefused();
    const std::string& command = argumentList.back();
    RequireSupported(IsOneOf(command, {"on", "0", "preset", "1"}), kInvalidArgument);
    const int words = static_cast<int>(Count()) - 2;
    for (int index = 0; index < words; ++index) {
        const std::string& target = Word(static_cast<size_t>(index) + 2);
        if (const int status = ParseTargetBeaconParameters(target, command, words, index, g_statusMsg)) End(status);
    }
}

void CableBeacon() {
    RequireInput(CountIsEven());
    ReadSingleAdapter(kInvalidWwn);
    ForEachPair(2, [](const std::string& name, const std::string& value) {
        if (ParseSwPortBeaconParameters(name, value, g_statusMsg) != kSuccess) End(kUnknownOption);
        AddUserSwPortBeaconParam(name.c_str(), value);
    });
}

}  // namespace mgapi::options
