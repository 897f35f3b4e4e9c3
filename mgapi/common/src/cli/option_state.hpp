// The flags that the older front end's dispatcher alone reads: which command it runs, and what that works on. What the
// library's topics read as well is in selections/selections.hpp, which this brings in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mgapi/common/src/selections/selections.hpp"
#include "support/wwn.hpp"

namespace mgapi {

// Parser control; the rest is in selections.hpp.
inline int32_t bHelp = 0;
// The `inline` variables here are one object each for the whole program, so a flag set by an
// option handler is seen by every other source that includes this. They start at zero, and nothing
// here resets them between command lines.
inline int32_t bGetAppVersion = 0;
inline int32_t bCmdFile = 0;
inline int32_t bOptionEnable = 0;
// The words of the command line; ParsevPortQoSParameters takes an index into it.
extern std::vector<std::string> argumentList;

// The operation that was chosen; the rest is in selections.hpp.
inline int32_t bAdapterLED = 0;
inline int32_t bAutoSetPersistentBinding = 0;
inline int32_t bBBCR = 0;
inline int32_t bBootDeviceSelection = 0;
inline int32_t bCfgHostFEC = 0;
inline int32_t bDPort = 0;
inline int32_t bEConf = 0;
inline int32_t bFirmwareOptionSFP = 0;
inline int32_t bGetAdapterLEDState = 0;
inline int32_t bGetDMIDetailsInfo = 0;
inline int32_t bGetDMIGenInfo = 0;
inline int32_t bGetExitCode = 0;
inline int32_t bGetFCETrace = 0;
inline int32_t bGetFeatures = 0;
inline int32_t bGetFwDump = 0;
// Set when the alias command asks to view. Otherwise the flag stays as it was and the new alias
// travels in the file name.
inline int32_t bGetHBAAlias = 0;
inline int32_t bGetHBAPortAlias = 0;
inline int32_t bGetInfo = 0;
inline int32_t bGetMBIVesionInfo = 0;
inline int32_t bGetTargetLinkSpeed = 0;
inline int32_t bGetTopology = 0;
inline int32_t bHBAGenInfo = 0;
inline int32_t bHBALunInfo = 0;
inline int32_t bHBAParams = 0;
inline int32_t bHBAStatistics = 0;
inline int32_t bHBATargetInfo = 0;
inline int32_t bHostInfo = 0;
inline int32_t bLCB = 0;
inline int32_t bLinkStatus = 0;
inline int32_t bListQoSVirtualFabric = 0;
inline int32_t bListQoSVirtualPort = 0;
// Set by the three-word parameter command with "default"; bUpdateHBAParam is cleared along with
// it, so the ordinary update does not remain requested.
inline int32_t bLoadHBAParamDefault = 0;
// The same for a named template, whose type is then in g_OEMType.
inline int32_t bLoadNVRAMTemplate = 0;
// RequestedTest looks at this before the other test flags, so it wins if several are set.
inline int32_t bLoopBackTest = 0;
inline int32_t bMonitorHbaTemperature = 0;
inline int32_t bMpiFw = 0;
inline int32_t bOptRomFwPreloadParams = 0;
inline int32_t bOptRomSerdesParams = 0;
inline int32_t bPepCfg = 0;
inline int32_t bPersistentBinding = 0;
inline int32_t bPersonalityChange = 0;
inline int32_t bPewterCmdOp = 0;
inline int32_t bProgramNVRAM = 0;
inline int32_t bQoS = 0;
inline int32_t bRDP = 0;
inline int32_t bReadOnChipThermalTemp = 0;
inline int32_t bReadWriteBufferTest = 0;
inline int32_t bRemovePersistentBinding = 0;
inline int32_t bResetHBAStatistics = 0;
inline int32_t bResetLinkStatus = 0;
inline int32_t bSCM = 0;
inline int32_t bSaveFlashToFile = 0;
inline int32_t bSaveGlobalNVRAMToFile = 0;
// Set by the four-word "save" form of the raw NVRAM command, with the destination in the data file
// name.
inline int32_t bSaveNVRAMToFile = 0;
inline int32_t bSelectiveAllLUN = 0;
inline int32_t bSelectiveLUN = 0;
inline int32_t bSelectiveLUNByList = 0;
inline int32_t bSelectiveTargetLUN = 0;
inline int32_t bSerdesParams = 0;
inline int32_t bSetAdapterLEDState = 0;
inline int32_t bSetHBAAlias = 0;
inline int32_t bSetHBAPortAlias = 0;
inline int32_t bSetPersistentBinding = 0;
inline int32_t bSetTargetLinkSpeed = 0;
inline int32_t bSmartSAN = 0;
inline int32_t bSmartSANQoS = 0;
inline int32_t bTargetBeacon = 0;
inline int32_t bTargetLinkSpeed = 0;
inline int32_t bUdevDeviceName = 0;
inline int32_t bUnSelectiveAllLUN = 0;
inline int32_t bUnSelectiveTargetLUN = 0;
inline int32_t bUpdateFlashByCfgFile = 0;
inline int32_t bUpdateHBAParam = 0;
inline int32_t bUpdateOptionROM = 0;
inline int32_t bUpdateQoSVirtualFabric = 0;
inline int32_t bUpdateQoSVirtualPort = 0;
// Cleared again when a forced load takes over through bLoadHBANVRAMForce.
inline int32_t bUpdateRawNVRAM = 0;
inline int32_t bViewHBAStatistics = 0;
inline int32_t bViewLinkStatus = 0;
inline int32_t bViewPersistentBinding = 0;
inline int32_t bViewSelectiveAllLUN = 0;
inline int32_t bViewSelectiveOneLUN = 0;
inline int32_t bVirtualPortOption = 0;
inline int32_t bXMFGUpdate = 0;

// What it works on.
inline int32_t bAllTarget = 0;
inline int32_t bAllLun = 0;
inline int32_t bAllvPort = 0;
inline int32_t bSearchByDevWWPN = 0;
inline int32_t bSearchByDevNumber = 0;
inline int32_t bSearchByTargetWWPN = 0;
inline int32_t bSearchByTargetWWNN = 0;
inline int32_t bSearchByTargetPortID = 0;
inline support::Wwn deviceWWPortName;
// Overwritten by each echo destination that is parsed, so it holds the last one and not a list.
inline support::Wwn targetWWNodeName;
// A Fibre Channel port id is 24 bits, hence three bytes. Both the "-fcid" pair and the echo
// destinations write it.
inline std::array<uint8_t, 3> targetPortID{};
inline int16_t targetNumber = 0;
// Signed 16 bits, so the largest LUN it can hold is 32767.
inline int16_t lunID = 0;

// Its arguments.
extern std::string UdevName;
inline uint32_t g_SubSysDeviceId = 0;
inline int32_t g_CobaltPortNo = 0;
inline int32_t g_CobaltLIFNo = 0;
inline int32_t g_CobaltOperation = 0;
inline int32_t g_CobaltLogID = 0;
inline int16_t g_QoSViewType = 0;
inline int16_t g_QoSUserOptionsType = 0;
// Zero until CheckBBCRCmdInputs accepts a value; that function stores only 1 to 15, so zero is
// distinct from its settings.
inline uint8_t g_BBCRSCN = 0;

}  // namespace mgapi
