/*
 * Puts the state left by one command line back to its starting values, so that a process can
 * handle another without inheriting its options. InitializeParameters is the entry point: it
 * zeroes the flags listed in kFlags through their addresses, resets the selectors, the operation
 * settings and the request lists, and then calls the reset functions of the parameter tables and
 * the adapter list. It works on global variables, so it has to run before the next command line is
 * parsed; run afterwards, it would wipe the options just read.
 */
#include "mgapi/common/src/cli/command_line.hpp"
#include "mgapi/common/src/cli/parse_error.hpp"
#include "mgapi/common/src/cli/user_parameters.hpp"
#include "mgapi/common/src/cna/cobalt_diagnostics.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/diag/cable_beacon.hpp"
#include "mgapi/common/src/diag/exclusions.hpp"
#include "mgapi/common/src/diag/parameters.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/nvram/boot_requests.hpp"
#include "mgapi/common/src/nvram/driver_parameters.hpp"
#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/selective_luns.hpp"
#include "mgapi/common/src/san/target_selection.hpp"

namespace mgapi {
namespace {

// Marks a number as not given. Zero cannot do that, because 0 is a real target id, LUN and port
// number, as in --port0.
constexpr int kUnset = -1;
// g_OEMType falls back to this type rather than to kUnset, so it holds a type even when no option
// has set one.
constexpr uint32_t kDefaultOemType = 3;
// This is 65535, the largest value that sixteen bits hold. Zero is not the marker here, unlike for
// g_AdapterFamilyType.
constexpr uint32_t kAnySubsystemId = 0xFFFF;
// The QoS listing can show shares as percentages or as speeds; percentages are the starting view
// until something else is chosen.
constexpr int16_t kViewPercentages = 1;

// bHostInfo, bGetInfo and the two flags of the global NVRAM outlast a run.
constexpr int32_t* kFlags[] = {&bSilent,
                               &bXmlOutPut,
                               &bXmlOutPut2,
                               &bSysLog,
                               &bEnableTundra,
                               &bEnableK4K,
                               &bEnableM6,
                               &bEnableSteppe,
                               &bEnableAnvil,
                               &bEnableVesper,
                               &bAllPorts,
                               &bMenu,
                               &bHelp,
                               &bGetAppVersion,
                               &bCmdFile,
                               &bParseErr,
                               &bOptionEnable,
                               &bAdapterLED,
                               &bAllInformation,
                               &bAutoSetPersistentBinding,
                               &bBBCR,
                               &bBootDeviceSelection,
                               &bCTFTRTest,
                               &bCTPingTest,
                               &bCfgHostFEC,
                               &bDPort,
                               &bEConf,
                               &bEchoPingTest,
                               &bFCPingTest,
                               &bFirmwareOptionSFP,
                               &bGetAdapterLEDState,
                               &bGetDMIDetailsInfo,
                               &bGetDMIGenInfo,
                               &bGetExitCode,
                               &bGetFCETrace,
                               &bGetFeatures,
                               &bGetFwDump,
                               &bGetHBAAlias,
                               &bGetHBAPortAlias,
                               &bGetMBIVesionInfo,
                               &bGetTargetLinkSpeed,
                               &bGetTopology,
                               &bHBAGenInfo,
                               &bHBALunInfo,
                               &bHBAParams,
                               &bHBAStatistics,
                               &bHBATargetInfo,
                               &bLCB,
                               &bLinkStatus,
                               &bListQoSVirtualFabric,
                               &bListQoSVirtualPort,
                               &bLoadHBANVRAMForce,
                               &bLoadHBAParamDefault,
                               &bLoadNVRAMTemplate,
                               &bLoopBackTest,
                               &bMonitorHbaTemperature,
                               &bMpiFw,
                               &bOptRomFwPreloadParams,
                               &bOptRomSerdesParams,
                               &bPepCfg,
                               &bPersistentBinding,
                               &bPersonalityChange,
                               &bPewterCmdOp,
                               &bProgramNVRAM,
                               &bQoS,
                               &bRDP,
                               &bReadOnChipThermalTemp,
                               &bReadWriteBufferTest,
                               &bRemovePersistentBinding,
                               &bResetHBAStatistics,
                               &bResetLinkStatus,
                               &bSCM,
                               &bSaveFlashToFile,
                               &bSaveNVRAMToFile,
                               &bSelectiveAllLUN,
                               &bSelectiveLUN,
                               &bSelectiveLUNByList,
                               &bSelectiveTargetLUN,
                               &bSerdesParams,
                               &bSetAdapterLEDState,
                               &bSetFeatures,
                               &bSetHBAAlias,
                               &bSetHBAPortAlias,
                               &bSetPersistentBinding,
                               &bSetTargetLinkSpeed,
                               &bSmartSAN,
                               &bSmartSANQoS,
                               &bTargetBeacon,
                               &bTargetLinkSpeed,
                               &bUdevDeviceName,
                               &bUnSelectiveAllLUN,
                               &bUnSelectiveTargetLUN,
                               &bUpdateFlashByCfgFile,
                               &bUpdateHBAParam,
                               &bUpdateOptionROM,
                               &bUpdateQoSVirtualFabric,
                               &bUpdateQoSVirtualPort,
                               &bUpdateRawNVRAM,
                               &bViewHBAStatistics,
                               &bViewLinkStatus,
                               &bViewPersistentBinding,
                               &bViewSelectiveAllLUN,
                               &bViewSelectiveOneLUN,
                               &bVirtualPortOption,
                               &bXMFGUpdate,
                               &bCobaltDevice,
                               &bAllHBA,
                               &bAllTarget,
                               &bAllLun,
                               &bAllvPort,
                               &bAllVF,
                               &bSearchByDevWWPN,
                               &bSearchByDevNumber,
                               &bSearchByTargetWWPN,
                               &bSearchByTargetWWNN,
                               &bSearchByTargetPortID,
                               &bCustomPattern,
                               &bRefusalPrinted};

// Forgets which adapter, target, LUN and port the last command named. The matching bSearchBy flags
// are zeroed by the loop in InitializeParameters, so the two resets belong together: a flag
// without its value, or a value without its flag, would describe half a selection.
void ResetSelectors() {
    deviceNumber = kUnset;
    // Assigning empty braces replaces the whole value, so no part of an earlier name or port id
    // stays behind.
    deviceWWPortName = {};
    targetWWNodeName = {};
    targetPortID = {};
    targetNumber = kUnset;
    lunID = kUnset;
    // Port 0 and LIF 0 exist, so these go back to -1 and not to 0.
    g_CobaltPortNo = kUnset;
    g_CobaltLIFNo = kUnset;
    g_vSANNumber = kUnset;
}

// Restores the settings that say what to do and how. The starting values differ on purpose from
// field to field: -1 where 0 could be a real choice, 0 for plain switches and modes, and the named
// defaults above for the rest. A new setting needs its own line here, or it carries over into the
// next run.
void ResetOperation() {
    g_CmdOperation = kUnset;
    g_CobaltOperation = kUnset;
    g_CobaltLogID = kUnset;
    g_ForceUpdate = 0;
    g_OEMType = kDefaultOemType;
    g_AdapterFamilyType = 0;
    g_SubSysDeviceId = kAnySubsystemId;
    g_iFlashMode = 0;
    g_QoSViewType = kViewPercentages;
    g_QoSUserOptionsType = kUnset;
    // The flag that goes with this pattern, bCustomPattern, is cleared separately through kFlags.
    CustomizedDataPattern = {};
    FileName.clear();
    UdevName.clear();
    // Without this, a message from the previous run could still be read as the outcome of the next
    // one.
    g_statusMsg.clear();
}

// Empties the lists that grow with repeated groups on the command line, such as several targets or
// LUNs in one command. Entries left here would join those of the next command, which would then
// act on targets that its user did not name.
void ResetRequestLists() {
    CleanUpArgumentList();
    g_headtargetitemlist.clear();
    g_cmdtargetitemlist.clear();
    g_headlunitemlist.clear();
    g_SDMBootDeviceList.clear();
    g_SDMDisableDiagDeviceList.clear();
    // The beacon targets and the option ROM request are released through functions of their own
    // modules, while the lists above are emptied in place.
    FreeBeaconTargetList();
    freeUserOptionROMReq();
}

}  // namespace

// Resets everything a command line can leave behind, apart from the values that the comment on
// kFlags exempts. The steps take no input and report no failure.
void InitializeParameters() {
    // The array holds int32_t pointers, so a flag of another type cannot be listed. A flag that is
    // missing from the array compiles without complaint but keeps its value between runs.
    for (int32_t* flag : kFlags) *flag = 0;
    ResetSelectors();
    ResetOperation();
    ResetRequestLists();
    InitializeParamTable();
    // The diagnostics table is the one table here whose reset takes an argument: the loopback type
    // it starts with, here the external one.
    InitializeUserDiagnosticsTable(kLoopbackExternal);
    InitializeFeatureTable();
    InitializeUserConfigTable();
    InitializeCobaltParamTable();
    InitializUserSwPortBeaconTable();
    // Drops the adapters gathered for the last command, so that the next one starts with an empty
    // selection.
    RemoveAllAdaptersFromAdapterList();
}

}  // namespace mgapi
