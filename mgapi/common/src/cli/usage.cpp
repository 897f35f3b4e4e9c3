/*
 * Prints the help, either as one long summary, as a single topic or from a file. The texts come
 * from usage_texts.hpp and go out through tcfxPrint by way of Print, or of PrintWithBanner where
 * the version comes first. HelpOpionParser picks its parts by the rows of ParserConfig, while
 * DisplayCobaltExtendedUsage and DisplayQoSUsage ask the preference keys, so what a user sees
 * depends on two separate sources of configuration.
 */
#include "mgapi/common/src/cli/usage.hpp"

#include <algorithm>
#include <cstdio>
#include <span>

#include "mgapi/common/src/cli/usage_texts.hpp"
#include "mgapi/common/src/cli/version.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/menu_config.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace usage;

// Counts the terminator, so one read takes at most 511 characters.
constexpr size_t kHelpLineSize = 512;

// Pairs a preference key with the words that follow "vexcli -fcoe <hba>" in the help. The entries
// are printed in this order, and they add to the commands that CobaltUsage lists unconditionally.
// A misspelt key is not caught by the compiler.
constexpr std::pair<const char*, const char*> kCobaltExtras[] = {
    {"node.cobalt.params.retrycount.enable", "--setparam (--port0 | --port1) (RetryCount | RC) 0-255"},
    {"node.cobalt.params.updatefwtimeout.enable", "--setparam (--port0 | --port1) (FwUpdateTimeOut | UT) 0-65535"},
    {"node.cobalt.params.timeout.enable", "--setparam (--port0 | --port1) (CobaltTimeOut | MT) 0-65535"},
    {"node.cobalt.params.fcmap.enable", "--setparam (--port0 | --port1) (FCMap | FM) XX-XX-XX"},
    {"node.cobalt.mon.asic.enable", "--mon --asic"},
    {"node.cobalt.mon.cpu.enable", "--mon --cpu"},
    {"node.cobalt.mon.fc.enable", "--mon --fc (--port0 | --port1 | --lif0 | --lif1)"},
    {"node.cobalt.reset.fcoe.enable", "--reset"},
    {"node.cobalt.diag.memory.enable", "--diag (--read | --write | --modwrite) [{<name> <value>}]"},
    {"node.cobalt.logs.panic.enable", "--log --panic"},
};

// Passes the text as an argument and not as the format, so a percent sign in a help text is
// printed as it stands. No separator is added; the texts bring their own line breaks.
void Print(std::initializer_list<const char*> texts) {
    for (const char* text : texts) tcfxPrint("%s", text);
}

// The version comes first, then the texts in the order given. Callers use that order to put a
// usage text before the table it refers to.
void PrintWithBanner(std::initializer_list<const char*> texts) {
    DisplayVersion();
    Print(texts);
}

// An empty name stands for any.
bool IsMenuRowEnabled(std::string_view name) {
    // The search starts at the second row, so ParserConfig must have at least one. A row counts
    // when its value is exactly 1, and names match without regard to case.
    return std::ranges::any_of(std::span(ParserConfig).subspan(1), [&](const CLParserConfig& row) {
        return row.CL_UserValue == 1 && (name.empty() || support::EqualsIgnoringCase(row.CL_Name, name));
    });
}

}  // namespace

// Prints the summary in three layers: texts shown to everyone, texts shown when at least one menu
// row is enabled, and texts tied to one named row. If Enable_Adapter_Updates is the one enabled
// row, the general topics, the NVRAM table and the diagnostics tables appear, but the list of link
// speeds does not. The version banner is left to the caller.
int HelpOpionParser() {
    // Asked once and used twice, so the usage texts and their tables further down appear or stay
    // away together.
    const bool anyEnabled = IsMenuRowEnabled("");
    Print({AppUsage, CmdOptionUsage});
    if (anyEnabled) {
        Print({SysInfoUsage, HBAInfoUsage, TargetInfoUsage, LunInfoUsage, HBANVRAMInfoUsage, NVRAMConfigUsage,
               PersistentBindingUsage, SelLunUsage, TargetLinkSpeedUsage, BootDevUsage, DrvFeatureUsage, FlashUsage,
               NvramFileUsage, HBABeaconUsage, TargetBeaconUsage, DiagUsage, StatUsage, LinkStatUsage,
               VirtualPortUsage});
    }
    Print({GetExitCodesUsage, DMIUsage, TopologyUsage, SetHBAAliasUsage, SetHBAPortAliasUsage,
           GetThermalTemperatureUsage, AllInfoUsage, MiscCmdUsage, LegendUsage});
    if (IsMenuRowEnabled("Enable_Adapter_Statistics")) Print({TargetLinkSpeedUsage2});
    // The introduction must precede the table, which has no heading of its own.
    if (IsMenuRowEnabled("Enable_Adapter_Updates")) Print({NVRAMUsage2, NVRAMTable});
    if (anyEnabled) Print({DiagUsage2, DiagnosticsTable, DrvFeatureUsage2, DriverFeatureTable, StatisticsTable});
    Print({CobaltUsage, FirmwarePreloadTableUsage, FirmwareSerdesTableUsage, GetFirmwareDumpUsage, CNAUsage,
           PersistentDeviceNamingUsage});
    return kSuccess;
}

// The joined path is a temporary that lives until the call returns, so the pointer stays valid
// while the file is read.
void DisplayUsage(bool paging) { DisplayHelpFile((TCLIGetInstallationDir() + "/fc_contents.dat").c_str(), paging); }

// Copies a text file to the output, with a pause after each full page if asked. A file that cannot
// be opened is reported to the user, yet the result is still kSuccess, so a caller cannot tell
// from it whether help was shown.
int DisplayHelpFile(const char* path, bool paging) {
    DisplayVersion();
    if (!path) return kSuccess;
    // In the mode, "e" asks glibc for close-on-exec, so a program started meanwhile does not
    // inherit the file.
    const support::UniqueStream file(support::OpenStream(path, "re"));
    if (!file) {
        tcfxPrint("Couldn't open file %s for reading.\n", path);
        return kSuccess;
    }
    int printed = 0;
    // fgets keeps the line break, so none is added when printing. A line of more than 511
    // characters arrives in several pieces, and paging counts each piece as a line.
    for (char line[kHelpLineSize]; std::fgets(line, sizeof line, file.get()) != nullptr;) {
        tcfxPrint("%.255s", line);
        // The count rises only while paging. The pause comes right after the last line of a page,
        // so a file that fills exactly one page also pauses at its end.
        if (paging && ++printed % kLinesPerPage == 0) PauseForEnter();
    }
    return kSuccess;
}

// Lists just the extra commands whose key is not 0, and prints nothing if all are 0. There is no
// banner.
void DisplayCobaltExtendedUsage() {
    for (const auto& [key, words] : kCobaltExtras) {
        if (TCLIPreferenceGetKeyValue(key) != 0) tcfxPrint("      vexcli -fcoe <hba> %s", words);
    }
}

// The first key decides on the whole topic. With it at 0 the user gets a notice and the second key
// is not asked, so virtual fabrics cannot appear without virtual ports.
void DisplayQoSUsage() {
    if (TCLIPreferenceGetKeyValue("node.hba.virtual.qos.enable") == 0) {
        return PrintWithBanner(
            {"Quality of Service (QoS)\nUSAGE:\n      This feature is not available on current OS platform.\n"});
    }
    PrintWithBanner({VirtualPortQoSUsage});
    if (TCLIPreferenceGetKeyValue("node.hba.virtual.vf.enable") != 0) Print({VirtualFabricQoSUsage});
}

void DisplaySysInfoUsage() { PrintWithBanner({SysInfoUsage}); }
void DisplayHBAGeneralInfoUsage() { PrintWithBanner({HBAInfoUsage}); }
void DisplayTargetInfoUsage() { PrintWithBanner({TargetInfoUsage}); }
void DisplayLunListInfoUsage() { PrintWithBanner({LunInfoUsage}); }
void DisplayHBAParameterSettingsInfoUsage() { PrintWithBanner({HBANVRAMInfoUsage}); }
// The commands, the introduction and the table are separate texts because HelpOpionParser prints
// them far apart; here they are joined again. Topics with a table below do the same.
void DisplaySetHBAParametersUsage() { PrintWithBanner({NVRAMConfigUsage, NVRAMUsage2, NVRAMTable}); }
void DisplayTargetPersistentBindingUsage() { PrintWithBanner({PersistentBindingUsage}); }
void DisplaySelectiveLunUsage() { PrintWithBanner({SelLunUsage}); }
void DisplayTargetLinkSpeedUsage() { PrintWithBanner({TargetLinkSpeedUsage, TargetLinkSpeedUsage2}); }
void DisplayBootDeviceSelectionUsage() { PrintWithBanner({BootDevUsage}); }
void DisplayFeaturesSettingsUsage() { PrintWithBanner({DrvFeatureUsage, DrvFeatureUsage2, DriverFeatureTable}); }
void DisplayFirmwareUpdateUsage() { PrintWithBanner({FlashUsage}); }
void DisplayNVRAMUpdateUsage() { PrintWithBanner({NvramFileUsage}); }
void DisplayFlashAdapterLEDUsage() { PrintWithBanner({HBABeaconUsage}); }
void DisplayTargetBeaconUsage() { PrintWithBanner({TargetBeaconUsage}); }
void DisplayDiagnosticsTestUsage() { PrintWithBanner({DiagUsage, DiagUsage2, DiagnosticsTable}); }
// StatisticsTable also serves the link status and congestion topics, so a change to it shows in
// all three.
void DisplayHBAStatisticsUsage() { PrintWithBanner({StatUsage, StatisticsTable}); }
void DisplayLinkStatusUsage() { PrintWithBanner({LinkStatUsage, StatisticsTable}); }
void DisplayVirtualPortUsage() { PrintWithBanner({VirtualPortUsage}); }
void DisplayGetExitCodeUsage() { PrintWithBanner({GetExitCodesUsage}); }
void DisplayDMIUsage() { PrintWithBanner({DMIUsage}); }
void DisplayTopologyUsage() { PrintWithBanner({TopologyUsage}); }
void DisplaySetHBAAliasUsage() { PrintWithBanner({SetHBAAliasUsage}); }
void DisplaySetHBAPortAliasUsage() { PrintWithBanner({SetHBAPortAliasUsage}); }
void DisplayHBAThermalTemperatureMonitoringUsage() { PrintWithBanner({GetThermalTemperatureUsage}); }
void DisplayAllInformationUsage() { PrintWithBanner({AllInfoUsage}); }
void DisplayFirmwareTableUsage() { PrintWithBanner({FirmwarePreloadTableUsage}); }
void DisplayFirmwareSerdesTableCmdUsage() { PrintWithBanner({FirmwareSerdesTableUsage}); }
void DisplayGetFirmwareDumpUsage() { PrintWithBanner({GetFirmwareDumpUsage}); }
// Printed without the banner, as are the CobaltUsage and CNAUsage topics.
void DisplayPersistentLunUDevUsage() { Print({PersistentDeviceNamingUsage}); }
void DisplayDriverUpdateUsage() { PrintWithBanner({DriverUpdateUsage}); }
void DisplayDriverOpUsage() { PrintWithBanner({DriverOpUsage}); }
void DisplayCmdFileUsage() { PrintWithBanner({CmdFileUsage}); }
void DisplayOutputToFileUsage() { PrintWithBanner({OutputToFileUsage}); }
void DisplayQuietModeUsage() { PrintWithBanner({QuietModeUsage}); }
void DisplayProgramNVRAMUsage() { PrintWithBanner({ProgramNVRAMUsage}); }
void DisplayCobaltUsage() { Print({CobaltUsage}); }
void DisplaySFPFirmwareUpdateUsage() { PrintWithBanner({SFPFirmwareUpdateUsage}); }
void DisplayDriverExtendedLoggingUsage() { PrintWithBanner({DriverExtendedLoggingUsage}); }
void DisplayCNAUsage() { Print({CNAUsage}); }
void DisplayHBAReadThermalTempUsage() { PrintWithBanner({HBAReadThermalTempUsage}); }
void DisplayPersonalityChangeUsage() { PrintWithBanner({PersonalityChangeUsage}); }
void DisplayGetFCTraceUsage() { PrintWithBanner({GetFCTraceUsage}); }
void DisplayXMFGOEMModeUsage() { PrintWithBanner({XMFGOEMModeUsage}); }
// The three ping and trace topics share PingTable instead of DiagnosticsTable, because they take
// no data pattern, data size or loopback type.
void DisplayDiagnosticsFCPingUsage() { PrintWithBanner({DiagnosticsFCPingUsage, PingTable}); }
void DisplayDiagnosticsCTPingUsage() { PrintWithBanner({DiagnosticsCTPingUsage, PingTable}); }
void DisplayDiagnosticsCTFabricTracerouteUsage() { PrintWithBanner({DiagnosticsCTFabricTracerouteUsage, PingTable}); }
void DisplayGetAdapterFlashRegionVersionUsage() { PrintWithBanner({GetAdapterFlashRegionVersionUsage}); }
void DisplayAdapterHostFECSupportsUsage() { PrintWithBanner({AdapterHostFECSupportsUsage}); }
void DisplayAdapterBBCreditsUsage() { PrintWithBanner({AdapterBBCreditsUsage}); }
void DisplayAdapterPEPBrdCfgUsage() { PrintWithBanner({AdapterPEPBrdCfgUsage}); }
void DisplaySmartSANCmdLineUsage() { PrintWithBanner({SmartSANCmdLineUsage}); }
void DisplayAdapterDPortUsage() { PrintWithBanner({AdapterDPortUsage}); }
void DisplayDiagnosticElsEchoPingUsage() { PrintWithBanner({DiagnosticElsEchoPingUsage}); }
void DisplayAdapterRDPUsage() { PrintWithBanner({AdapterRDPUsage}); }
void DisplayLunQoSUsage() { PrintWithBanner({LunQoSUsage}); }
void DisplayNvmeUsage() { PrintWithBanner({NvmeUsage}); }
void DisplaySwitchPortBeaconUsage() { PrintWithBanner({SwitchPortBeaconUsage}); }
void DisplayAdapterScmUsage() { PrintWithBanner({AdapterScmUsage, StatisticsTable}); }
void DisplayEConfigUsage() { PrintWithBanner({EConfigUsage}); }
void DisplayGetAdapterMpiFwDumpUsage() { PrintWithBanner({GetAdapterMpiFwDumpUsage}); }

}  // namespace mgapi
