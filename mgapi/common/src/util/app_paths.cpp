#include "mgapi/common/src/util/app_paths.hpp"

#include <unistd.h>

#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/menu_config.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/preferences.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestPath = 259;
constexpr char kDefaultDirectory[] = "/opt/Corvan_Corporation/PortDeckCLI";
constexpr char kConfigFile[] = "tfcli.properties";
constexpr char kAliasFile[] = "agent.properties";

CVFC_CONSTINIT_TEXT std::string g_InstallationDir;
CVFC_CONSTINIT_TEXT std::string g_CurrentDir;
CVFC_CONSTINIT_TEXT std::string g_TCLIConfigFileName;
CVFC_CONSTINIT_TEXT std::string g_MenuConfigFileName;
CVFC_CONSTINIT_TEXT std::string g_AliasFileName;
CVFC_CONSTINIT_TEXT std::string g_GlobalAliasFileName;
CVFC_CONSTINIT_TEXT std::string g_TCLIExitCodesFileName;

struct FileNameRow {
    std::string* field;
    const char* label;
    const char* file;
    const char* directory = nullptr;  // null for the installation directory
};

constexpr FileNameRow kFileNames[] = {
    {&g_TCLIConfigFileName, "g_TCLIConfigFileName", kConfigFile},
    {&g_MenuConfigFileName, "g_MenuConfigFileName", "menu.properties"},
    {&g_TCLIExitCodesFileName, "g_TCLIExitCodesFileName", "fctcli-exitcodes.txt"},
    {&g_FlashVersionCfgFileName, "g_FlashVersionCfgFileName", "flashcfg.properties"},
    {&g_GlobalAliasFileName, "g_GlobalAliasFileName", kAliasFile, "/etc"},
    {&g_AliasFileName, "g_AliasFileName", kAliasFile},
};

std::string PathIn(const std::string& directory, const char* file) {
    return (directory + "/" + file).substr(0, kLongestPath);
}

int Store(std::string& field, const char* path) {
    if (path == nullptr) return kFailure;
    field = std::string(path).substr(0, kLongestPath);
    return kSuccess;
}

std::optional<std::string> WorkingDirectory() {
    char path[kLongestPath + 1];
    if (getcwd(path, sizeof path) == nullptr) return std::nullopt;
    return path;
}

void BuildFileNames() {
    for (const FileNameRow& row : kFileNames) {
        *row.field = PathIn(row.directory != nullptr ? row.directory : g_InstallationDir, row.file);
    }
}

/// For when the default directory has no configuration file.
void FindConfigFileInWorkingDirectory() {
    const auto current = WorkingDirectory();
    if (!current) return;
    g_TCLIConfigFileName = PathIn(*current, kConfigFile);
    const bool found = isFileExists(g_TCLIConfigFileName);
    if (found) TcliDebug("GetAppInstallationDirectory: ptr=%s", current->c_str());
    g_InstallationDir = found ? *current : kDefaultDirectory;
}

}  // namespace

CVFC_CONSTINIT_TEXT std::string g_FlashVersionCfgFileName;

const std::string& TCLIGetInstallationDir() { return g_InstallationDir; }
const std::string& TCLIGetCurrentDir() { return g_CurrentDir; }
const std::string& TCLIGetConfigFileName() { return g_TCLIConfigFileName; }
const std::string& GetMenuConfigFileName() { return g_MenuConfigFileName; }
const std::string& TCLIGetAliasFileName() { return g_AliasFileName; }
const std::string& TCLIGetGlobalAliasFileName() { return g_GlobalAliasFileName; }
const std::string& TCLIGetExitCodesFileName() { return g_TCLIExitCodesFileName; }

int TCLISetInstallationDir(const char* path) { return Store(g_InstallationDir, path); }

int TCLISetCurrentDir(const char* path) { return Store(g_CurrentDir, path); }

void TCLISetReferenceFile() { Store(g_TCLIConfigFileName, (g_InstallationDir + kConfigFile).c_str()); }

void InitPath() {
    g_InstallationDir.clear();
    g_CurrentDir.clear();
    for (const FileNameRow& row : kFileNames) row.field->clear();
}

void SetAppPath(const char* directory) {
    // The caller may hand in the installation directory's own text.
    const std::string given = directory != nullptr ? directory : "";
    InitPath();
    TCLISetInstallationDir(given.c_str());
    const int status = CheckApplicationPath();

    BuildFileNames();
    for (const FileNameRow& row : kFileNames) TcliDebug("SetTCLIPath: %s=%s", row.label, row.field->c_str());
    if (BuildAndParseMenuConfigFile(g_MenuConfigFileName) == kFailure) {
        TCLILogMessage(kLogError, "Cannot open/read file (%s)!", g_MenuConfigFileName.c_str());
    }
    if (const auto current = WorkingDirectory()) {
        g_CurrentDir = *current;
        TcliDebug("SetTCLIPath: Current Dir=%s", g_CurrentDir.c_str());
    }
    TcliDebug("SetTCLIPath: exit %d", status);
}

void SetTCLIPath() {
    InitPath();
    // The directory is the fixed default, which cannot fail to be set, so CheckApplicationPath is never needed as a
    // fallback here.
    SetApplicationPath();
    BuildFileNames();
    BuildAndParseMenuConfigFile(g_MenuConfigFileName);
}

std::string SetApplicationPath() { return g_InstallationDir = kDefaultDirectory; }

int CheckApplicationPath() {
    if (isFileExists(PathIn(g_InstallationDir, kAdapterPropertiesFile))) return kSuccess;
    // Anyone can write to /tmp, so it never becomes the directory that templates are read from.
    TcliDebug("CheckApplicationPath: Trying /tmp directory");
    if (isFileExists(PathIn("/tmp", kAdapterPropertiesFile))) return kSuccess;

    const auto current = WorkingDirectory();
    if (!current) return kSuccess;
    TcliDebug("CheckApplicationPath: Trying %s directory", current->c_str());
    const std::string path = PathIn(*current, kAdapterPropertiesFile);
    if (isFileExists(path)) return TCLISetInstallationDir(current->c_str());

    TCLILogMessage(kLogError, kCannotReadFileText, path.c_str());
    SetApplicationPath();
    return kAdapterPropertiesMissing;
}

int GetAppInstallationDirectory(std::string* configured) {
    if (configured == nullptr) return kFailure;
    g_TCLIConfigFileName = PathIn(kDefaultDirectory, kConfigFile);
    TcliDebug("GetAppInstallationDirectory: Default Config File=%s", g_TCLIConfigFileName.c_str());

    if (const PreferenceFile file = PrefOpenPreferenceFile(g_TCLIConfigFileName)) {
        const auto directory = PrefGetProperty(file.get(), kInstallationDirKey);
        if (directory) *configured = *directory;
        TCLISetInstallationDir(directory.value_or(WorkingDirectory().value_or(kDefaultDirectory)).c_str());
    } else {
        FindConfigFileInWorkingDirectory();
    }
    TcliDebug("GetAppInstallationDirectory: Installation Directory=%s", g_InstallationDir.c_str());
    return kSuccess;
}

}  // namespace mgapi
