// The installation directory and the names of the older front end's files. Each holds at most 259 characters and is
// empty until it is set. The management API sets only the installation directory and the configuration file.
#pragma once

#include <string>
#include <string_view>

namespace mgapi {

inline constexpr char kAdapterPropertiesFile[] = "adapters_adapter_provider.properties";
inline constexpr char kInstallationDirKey[] = "node.app.installation.local.directory";

const std::string& TCLIGetInstallationDir();
const std::string& TCLIGetCurrentDir();
const std::string& TCLIGetConfigFileName();
const std::string& GetMenuConfigFileName();
const std::string& TCLIGetAliasFileName();
const std::string& TCLIGetGlobalAliasFileName();
const std::string& TCLIGetExitCodesFileName();
extern std::string g_FlashVersionCfgFileName;

/// Returns 0, or -1 for null.
int TCLISetInstallationDir(const char* path);
int TCLISetCurrentDir(const char* path);
/// Names the configuration file; the installation directory must end in '/'.
void TCLISetReferenceFile();
/// Empties every name.
void InitPath();

/// Sets every name up from the given directory (which may be null) and reads the menu file.
void SetAppPath(const char* directory);
/// The same from the default directory.
void SetTCLIPath();
/// Makes the default directory the installation directory, and returns it.
std::string SetApplicationPath();
/// Looks for the adapter-properties file and moves the installation directory to the current one when it is only
/// there. Returns 0 or kAdapterPropertiesMissing.
int CheckApplicationPath();
/// Finds the installation directory by the configuration file; `configured` receives the one that this file names.
/// Returns 0, or -1 for null.
int GetAppInstallationDirectory(std::string* configured);

}  // namespace mgapi
