// The older front end's help.
#pragma once

namespace mgapi {

/// The summary of the options, as far as the menu file enables them. Returns 0.
int HelpOpionParser();

/// The help file of the installation directory.
void DisplayUsage(bool paging);
/// The banner, then the file unless `path` is null. Returns 0.
int DisplayHelpFile(const char* path, bool paging);

// The configuration file decides what these two show.
void DisplayCobaltExtendedUsage();
void DisplayQoSUsage();

// One topic each, nearly all under the version banner.
void DisplaySysInfoUsage();
void DisplayHBAGeneralInfoUsage();
void DisplayTargetInfoUsage();
void DisplayLunListInfoUsage();
void DisplayHBAParameterSettingsInfoUsage();
void DisplaySetHBAParametersUsage();
void DisplayTargetPersistentBindingUsage();
void DisplaySelectiveLunUsage();
void DisplayTargetLinkSpeedUsage();
void DisplayBootDeviceSelectionUsage();
void DisplayFeaturesSettingsUsage();
void DisplayFirmwareUpdateUsage();
void DisplayNVRAMUpdateUsage();
void DisplayFlashAdapterLEDUsage();
void DisplayTargetBeaconUsage();
void DisplayDiagnosticsTestUsage();
void DisplayHBAStatisticsUsage();
void DisplayLinkStatusUsage();
void DisplayVirtualPortUsage();
void DisplayGetExitCodeUsage();
void DisplayDMIUsage();
void DisplayTopologyUsage();
void DisplaySetHBAAliasUsage();
void DisplaySetHBAPortAliasUsage();
void DisplayHBAThermalTemperatureMonitoringUsage();
void DisplayAllInformationUsage();
void DisplayFirmwareTableUsage();
void DisplayFirmwareSerdesTableCmdUsage();
void DisplayGetFirmwareDumpUsage();
void DisplayPersistentLunUDevUsage();
void DisplayDriverUpdateUsage();
void DisplayDriverOpUsage();
void DisplayCmdFileUsage();
void DisplayOutputToFileUsage();
void DisplayQuietModeUsage();
void DisplayProgramNVRAMUsage();
void DisplayCobaltUsage();
void DisplaySFPFirmwareUpdateUsage();
void DisplayDriverExtendedLoggingUsage();
void DisplayCNAUsage();
void DisplayHBAReadThermalTempUsage();
void DisplayPersonalityChangeUsage();
void DisplayGetFCTraceUsage();
void DisplayXMFGOEMModeUsage();
void DisplayDiagnosticsFCPingUsage();
void DisplayDiagnosticsCTPingUsage();
void DisplayDiagnosticsCTFabricTracerouteUsage();
void DisplayGetAdapterFlashRegionVersionUsage();
void DisplayAdapterHostFECSupportsUsage();
void DisplayAdapterBBCreditsUsage();
void DisplayAdapterPEPBrdCfgUsage();
void DisplaySmartSANCmdLineUsage();
void DisplayAdapterDPortUsage();
void DisplayDiagnosticElsEchoPingUsage();
void DisplayAdapterRDPUsage();
void DisplayLunQoSUsage();
void DisplayNvmeUsage();
void DisplaySwitchPortBeaconUsage();
void DisplayAdapterScmUsage();
void DisplayEConfigUsage();
void DisplayGetAdapterMpiFwDumpUsage();

}  // namespace mgapi
