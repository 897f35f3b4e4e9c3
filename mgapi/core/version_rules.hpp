// Which driver, firmware, library and kernel versions have a feature. The rules go field by field and are not all
// true version comparisons.
#pragma once

#include <string_view>

namespace mgapi {

struct SDMDevice;

bool isFirmwareWithEdcUpdateSupport(std::string_view version);
bool isFCoELinkStatsSupport(std::string_view version);
bool isFirmwareWithTemperatureReadSupport(std::string_view version);
bool isFirmwareWithFECSupport(std::string_view version);
bool isFirmwareWithBBCRSupport(std::string_view version);
bool isFirmwareWithDPortSupport(std::string_view version);

bool isLoopbackEnabledLinuxFCoEDriver(std::string_view version);
bool isImprovedInboxPhase2DriverVersion(std::string_view version);
bool isLinuxDriverWithSupportedSpeed(std::string_view version);
bool isLinuxDriverWithDPortSupport(std::string_view version);
bool isEsxDriverWithSupportedSpeed(std::string_view version);
/// Whether the port's driver passes the Linux or the ESXi speed rule.
bool isDriverWithSupportedSpeed(const SDMDevice* port);
bool isSLESDrvWithStatsSupport(std::string_view version);
bool isRHELDrvWithStatsSupport(std::string_view version);
bool isLinuxIOCTLModuleOnlyDriverVersion(std::string_view version);
/// The number of numeric fields.
int countTokenDriverVersion(std::string_view version);

/// `earlyBuilds` lowers the first build that passes from 46 to 39.
bool isWindowsFCoEDriverWithResetDisableSupport(std::string_view version, bool earlyBuilds);
/// Looks at `size` - 1 characters; true for a size below 1.
bool isWindowsServerFECImplDriverVersion(std::string_view version, int size);
/// 1 or 0; -1 for null.
int isWindowsLegacyDriver(const char* version);

// Fixed answers on this platform.
int isStorPortDriverSpecificHBA(const SDMDevice* port);     // -1
unsigned GetHBADriverType(const SDMDevice* port);           // all bits set
bool isSolarisCVADriverWithNPIV(std::string_view version);  // false

// Over the local device list.

/// The configuration file's virtual-port switch when some driver supports virtual ports, else 0.
int IsLinuxVPortSupportsDriver();
bool IsLinuxSysfsWithStatsSupportsDriver();
bool DetectSolarisCVADriverWithNPIV();

// The device library, whose version text begins with a letter.
bool isLinuxSdmApiWithEdcUpdateSupport(std::string_view version);
bool isSupportedLinuxSdmApi();
/// Whether the device library can activate a flash update without a reboot.
bool CoreIsOnlineFlashUpdateSupportedSDMAPI();

// By the host version that getHostSystemType has taken.
bool isLinux24Kernel();
bool isMaxBiDiSupportedKernel();

}  // namespace mgapi
