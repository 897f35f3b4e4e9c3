/*
 * Matches the first remaining word of the command line against a table of options and runs the
 * matching entry. Dispatch calls the entry's gate, sets its flag and then calls its parse
 * function, which reads the option's own arguments. Gates and parsers can break off by throwing
 * PassEnded, whose status becomes the result of the pass. The flags and bOptionEnable outlive the
 * pass and steer the caller.
 */
#include "mgapi/common/src/cli/dispatcher.hpp"

#include <algorithm>

#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "mgapi/common/src/util/menu_config.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {
namespace {

using namespace options;

// A gate sets bOptionEnable. Where it lets a disabled option pass, the entry reports that after the parse.

bool EnableByKey(const char* key) {
    // Keeps the preference's own value, and any value other than 0 counts as enabled.
    bOptionEnable = TCLIPreferenceGetKeyValue(key);
    return bOptionEnable != 0;
}

void EnableOrEnd(const char* key) {
    if (!EnableByKey(key)) End(kOptionDisabled);
}

void Ungated() { bOptionEnable = 1; }
// Leaves bOptionEnable alone, so the parse function of such an option has to set it. In help mode
// that function does not run, which does no harm because RunCommandLine answers help before it
// tests bOptionEnable.
void EnabledByHandler() {}
void PreloadGate() { EnableOrEnd("node.hba.utility.fwtable.enable"); }
void QosGate() { EnableOrEnd("node.hba.virtual.qos.enable"); }
void PingGate() { EnableOrEnd("node.hba.diagnostics.fcping.enable"); }
// Ignores the answer, unlike the gates above: a disabled option is still parsed, and
// RunCommandLine then reports it as disabled.
void EdcGate() { EnableByKey("node.hba.utility.edc.enable"); }

void CableBeaconGate() {
    // Sets bLCB here because it may be raised only when the preference allows it; the table would
    // raise it regardless, so that entry has a null flag.
    if (EnableByKey("node.hba.diagnostics.lcb.enable")) bLCB = 1;
}

void ProgrammingGate() {
    const bool enabled = EnableByKey(kProgramNvramKey);
    TcliDebug("Enable Program NVRAM=%d", bOptionEnable);
    RequireSupported(enabled, kSuccess);
}

void TemperatureGate() {
    // The refusal carries kSuccess as its status. Where bParseErr marks a refusal, RunCommandLine
    // replaces that status with kInvalidArgument.
    if (!EnableByKey("node.host.monitor.temperature.enable")) End(ParseError(kSuccess));
}

void TopologyGate() {
    if (EnableByKey("node.agent.fabric.scanning.enable")) return;
    End(ParseError(kOptionDisabled, "Topology support is currently disabled!"));
}

// Tells three cases apart. A value of -1 stores 0 and ends the pass as an unknown option, 0 lets
// the parse go on and be reported as disabled later, and 1 enables the option.
void LinkSpeedGate() {
    const int value = GetCommandLineOptionStatus("Enable_Adapter_Statistics");
    // Set before the value is tested, so the flag stands even when the gate ends the pass.
    bTargetLinkSpeed = 1;
    bOptionEnable = std::max(value, 0);
    if (value < 0) End(kUnknownOption);
}

// Fields left out of a table entry take these defaults: no gate, and a slash form besides the dash
// form.
struct Option {
    std::string_view word;
    int32_t* flag;  ///< null where the gate sets it
    void (*parse)();
    void (*gate)() = Ungated;
    bool hasSlashForm = true;
};

// Searched from the top, and the first match wins. Different words may share a flag, as "-fcp" and
// "-fcping" do, or share a parser and differ in the flag, as "-fcping" and "-ctping" do. A new
// option needs a row here, and a gate if a preference can turn it off.
constexpr Option kOptions[] = {
    {"-g", &bHostInfo, HostInfo},
    {"-c", &bHBAParams, ShowParameters},
    {"-i", &bHBAGenInfo, AdapterInfo},
    {"-t", &bHBATargetInfo, Targets},
    {"-l", &bHBALunInfo, Luns},
    {"-n", &bUpdateHBAParam, SetParameters},
    {"-p", &bPersistentBinding, PersistentBinding},
    {"-b", &bSaveFlashToFile, Flash},
    {"-r", &bUpdateRawNVRAM, RawNvram},
    {"-gnvl", &bUpdateGlobalNVRAM, GlobalNvram},
    {"-m", &bSelectiveLUN, SelectiveLuns},
    {"-e", &bBootDeviceSelection, BootDevices},
    {"-z", &bAllInformation, AllInformation, EnabledByHandler},
    {"-a", &bAdapterLED, AdapterBeacon},
    {"-kl", &bLoopBackTest, LoopbackTest},
    {"-kr", &bReadWriteBufferTest, BufferTest},
    {"-fg", &bGetFeatures, ShowDriverSettings},
    {"-fs", &bSetFeatures, SetDriverSettings},
    {"-gs", &bHBAStatistics, Statistics},
    {"-ls", &bLinkStatus, LinkStatus},
    {"-tr", &bReadOnChipThermalTemp, ReadTemperature},
    {"-tm", &bMonitorHbaTemperature, MonitorTemperature, TemperatureGate},
    {"-tb", &bTargetBeacon, TargetBeacon},
    {"-v", &bGetAppVersion, Version},
    {"-pn", &bProgramNVRAM, ProgramNvram, ProgrammingGate},
    {"-ha", &bSetHBAAlias, AdapterAlias},
    {"-pa", &bSetHBAPortAlias, PortAlias},
    {"-dm", &bGetDMIGenInfo, Transceiver},
    {"-tp", &bGetTopology, Topology, TopologyGate},
    {.word = "-topology", .flag = &bGetTopology, .parse = Topology, .gate = TopologyGate, .hasSlashForm = false},
    {"-q", &bTargetLinkSpeed, TargetLinkSpeed, LinkSpeedGate},
    {"-ei", &bGetExitCode, ExitCodes},
    {"-vp", &bVirtualPortOption, VirtualPorts},
    {"-u", &bOptRomFwPreloadParams, PreloadTable, PreloadGate},
    {"-sp", &bOptRomSerdesParams, SerdesTable},
    {"-sfp", &bFirmwareOptionSFP, EdcFirmware, EdcGate},
    {"-pcl", &bPepCfg, PepConfiguration},
    {"-fcoe", &bCobaltDevice, FcoeEngine},
    {"-qos", &bQoS, Qos, QosGate},
    {"-pl", &bUdevDeviceName, LunNames},
    {"-cna", &bPewterCmdOp, ConvergedAdapter},
    {"-sd", &bSerdesParams, ShowSerdesSettings},
    {"-pc", &bPersonalityChange, Personality, EnabledByHandler},
    {"-mbiv", &bGetMBIVesionInfo, ImageVersions},
    {"-fwdump", &bGetFwDump, FirmwareDump},
    {"-trace", &bGetFCETrace, EventTrace},
    {"-fcetrace", &bGetFCETrace, EventTrace},
    {"-fcp", &bFCPingTest, PingTest, PingGate},
    {"-fcping", &bFCPingTest, PingTest, PingGate},
    {"-ctp", &bCTPingTest, PingTest, PingGate},
    {"-ctping", &bCTPingTest, PingTest, PingGate},
    {"-ftr", &bCTFTRTest, PingTest, PingGate},
    {"-ftraceroute", &bCTFTRTest, PingTest, PingGate},
    {"-fec", &bCfgHostFEC, ForwardErrorCorrection},
    {"-bbcr", &bBBCR, CreditRecovery},
    {"-ss", &bSmartSAN, SmartSan},
    {"-dport", &bDPort, DiagnosticPort},
    {"-fcep", &bEchoPingTest, EchoTest, PingGate},
    {"-rdp", &bRDP, ReadDiagnosticParameters},
    {"-lunqos", &bSmartSANQoS, LunQos},
    {"-lcb", nullptr, CableBeacon, CableBeaconGate},
    {"-scm", &bSCM, Congestion},
    {"-ec", &bEConf, Encryption},
    {"-mpidump", &bMpiFw, MpiDump},
    {"-xmfgoem", &bXMFGUpdate, Manufacturing},
};

const Option& FindOption() {
    for (const Option& option : kOptions) {
        if (option.hasSlashForm ? WordIs(0, option.word) : WordIsOneOf(0, {option.word})) return option;
    }
    // Must not return, since there is no entry to give back.
    RefuseOption(kUnknownOption);
}

int Dispatch() {
    try {
        const Option& option = FindOption();
        // Comes before the flag, so a gate that ends the pass keeps the table from raising it. It
        // runs in help mode too, where an option refused here is therefore not marked for
        // explanation.
        option.gate();
        if (option.flag) *option.flag = 1;
        // The flag alone tells the help step which option to explain.
        if (!bHelp) option.parse();
        return kSuccess;
    } catch (const PassEnded& end) {
        return end.status;
    }
}

}  // namespace

int SecondPassParseArg() {
    TcliDebug("SecondPassParseArg: Enter...");
    CoreSetTargestLUNDiscoveryOption(0);
    const int status = Dispatch();
    // Prints the stored message only when the refusal has not been shown yet, so the user sees it
    // once.
    if (bParseErr && !bRefusalPrinted) ReportError("%s", g_statusMsg.c_str());
    return status;
}

}  // namespace mgapi
