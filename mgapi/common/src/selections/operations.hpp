// The values of g_CmdOperation: what a parsed command line asks for. A code that only one sub-option selects is
// found beside that word, in the option's table.
#pragma once

namespace mgapi {

// Adapter reports.
inline constexpr int kOpAdapterInfo = 110;
inline constexpr int kOpSerdesSettings = 26;
inline constexpr int kOpReadTemperature = 114;
inline constexpr int kOpMonitorTemperature = 160;
inline constexpr int kOpReadDiagnosticParameters = 150;

// Boot devices.
inline constexpr int kOpBootSet = 36;
inline constexpr int kOpBootClear = 37;
inline constexpr int kOpBootFromFirstTarget = 38;
inline constexpr int kOpBootView = 39;
inline constexpr int kOpSelectableBootOn = 40;
inline constexpr int kOpSelectableBootOff = 41;
inline constexpr int kOpFabricAssignedBootLun = 121;

// Firmware tables.
inline constexpr int kOpSerdesUpdate = 4;
inline constexpr int kOpSerdesSave = 5;
inline constexpr int kOpSerdesVersion = 49;
inline constexpr int kOpPreloadSave = 6;
inline constexpr int kOpPreloadUpdate = 7;
inline constexpr int kOpPreloadVersion = 50;
inline constexpr int kOpPreloadDebug = 999;
inline constexpr int kOpPepVersion = 135;
inline constexpr int kOpPepUpdate = 137;
inline constexpr int kOpPepSave = 138;

// Flash versions.
inline constexpr int kOpAdapterImageVersions = 47;
inline constexpr int kOpFileImageVersions = 48;

// Dumps and traces.
inline constexpr int kOpDumpRaw = 43;
inline constexpr int kOpDumpText = 44;
inline constexpr int kOpSaveEventTrace = 149;
inline constexpr int kOpMpiDumpTrigger = 174;
inline constexpr int kOpMpiDumpSave = 175;

// Persistent LUN names.
inline constexpr int kOpUdevListAll = 0;
inline constexpr int kOpUdevList = 1;
inline constexpr int kOpUdevSet = 2;
inline constexpr int kOpUdevDelete = 3;

// Port settings.
inline constexpr int kOpPersonalityInfo = 33;
inline constexpr int kOpPersonalityFc = 34;
inline constexpr int kOpPersonalityCna = 35;
inline constexpr int kOpBbcrInfo = 127;
inline constexpr int kOpBbcrEnable = 128;
inline constexpr int kOpBbcrDisable = 129;
inline constexpr int kOpBbcrStatistics = 130;
inline constexpr int kOpCongestionStatistics = 167;

// Virtual ports and LUN QoS.
inline constexpr int kOpVportList = 100;
inline constexpr int kOpVportCreate = 101;
inline constexpr int kOpVportDelete = 102;
inline constexpr int kOpVportBind = 103;
inline constexpr int kOpVportUnbind = 104;
inline constexpr int kOpLunQosInfo = 152;
inline constexpr int kOpLunQosConfigure = 153;
inline constexpr int kOpLunQosSave = 154;

// Converged adapters.
inline constexpr int kOpCnaInfo = 18;
inline constexpr int kOpDcbInfo = 21;
inline constexpr int kOpDcbSet = 22;
inline constexpr int kOpDceStatistics = 23;
inline constexpr int kOpFcfInfo = 116;
inline constexpr int kOpFcfSet = 117;

// Manufacturing.
inline constexpr int kOpManufacturingBootCode = 78;

// The Cobalt management processor; these are values of g_CobaltOperation.
inline constexpr int kOpCobaltInfo = 0;
inline constexpr int kOpCobaltGetParameters = 1;
inline constexpr int kOpCobaltSetParameters = 2;
inline constexpr int kOpCobaltReset = 3;
inline constexpr int kOpCobaltLoadFirmware = 4;
inline constexpr int kOpCobaltListLogs = 19;
inline constexpr int kOpCobaltShowLog = 20;
inline constexpr int kOpCobaltPanicLog = 24;

// In-flight encryption.
inline constexpr int kOpEdifListAll = 168;
inline constexpr int kOpEdifListGroup = 169;
inline constexpr int kOpEdifSet = 170;
inline constexpr int kOpEdifAddRemote = 171;
inline constexpr int kOpEdifDeleteRemote = 172;
inline constexpr int kOpEdifAddSharedSecret = 173;

}  // namespace mgapi
