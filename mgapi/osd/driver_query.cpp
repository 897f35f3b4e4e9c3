#include "mgapi/osd/driver_query.hpp"

#include <dirent.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "mgapi/common/src/util/files.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "mgapi/osd/wait_condition.hpp"
#include "support/file.hpp"
#include "support/process.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestText = 255;
constexpr std::string_view kTgz = ".tgz";
constexpr std::string_view kTarGz = ".tar.gz";

using Names = std::vector<std::string>;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool ContainsAll(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::all_of(parts.begin(), parts.end(), [text](std::string_view part) { return Contains(text, part); });
}

bool IsStandardInstaller(const std::string& name) {
    return ContainsAll(name, {"cvafc", "linux", "install"}) && !Contains(name, "tgz");
}

bool IsInboxInstaller(const std::string& name) {
    return ContainsAll(name, {"Corvan", "Inbox", "Driver", "Installer"}) && !Contains(name, "tgz");
}

bool IsHpPackage(const std::string& name) { return ContainsAll(name, {"cva", "hp"}); }

bool HasNameAndExtension(const std::string& archive, std::string_view extension) {
    return archive.size() > extension.size() && archive.ends_with(extension);
}

std::string BeforeFirstPoint(const std::string& name) { return name.substr(0, name.find('.')); }

Names DashFields(const std::string& name) {
    const auto fields = support::Tokens(name, "-");
    return {fields.begin(), fields.end()};
}

/// A relative path gets "./" in front, so that tar cannot take it for "host:file".
std::string DriverDirectory(const std::string& installPath) {
    const std::string directory = installPath + "/driver";
    return directory.starts_with('/') ? directory : "./" + directory;
}

bool Unpack(const char* routine, const std::string& directory, const std::string& archive) {
    std::fflush(stdout);
    // A tar that fails leaves what an earlier unpack left, so its exit status counts as well.
    if (support::RunProgram({"tar", "-zxvf", directory + "/" + archive, "-C", directory}) != 0) {
        CoreError("%s: system command for unzipping failed; driver version retrieval aborted!", routine);
        return false;
    }
    CoreDebug("%s: system command for tar succeeded.", routine);
    return true;
}

/// The directory's entries, sorted: the queries take the first name that matches, and that should not depend on the
/// order in which the file system lists them.
std::optional<Names> ListDirectory(const std::string& path) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(path.c_str()), closedir);
    if (!directory) {
        std::perror("opendir");
        return std::nullopt;
    }
    Names names;
    while (const dirent* entry = readdir(directory.get())) names.emplace_back(entry->d_name);
    std::sort(names.begin(), names.end());
    return names;
}

/// Prints the names up to the first that is wanted, and returns that one or null.
const std::string* ShowUntil(const Names& names, const std::function<bool(const std::string&)>& wanted) {
    for (const std::string& name : names) {
        std::puts(name.c_str());
        if (wanted(name)) return &name;
    }
    return nullptr;
}

int StoreVersion(std::string_view text, std::string& version) {
    version = text.substr(0, kLongestText);
    CoreDebug("OSSGetDriverVersion: driverVersion: %s", version.c_str());
    return kSuccess;
}

int StandardInstallerVersion(const std::string& name, std::string& version) {
    CoreDebug("OSSGetDriverVersion: install directory name found.");
    Names fields = DashFields(name);
    if (fields.size() > 4) fields.resize(4);
    for (const std::string& field : fields) CoreDebug("OSSGetDriverVersion: buf3: %s", field.c_str());
    if (fields.size() == 4) CoreDebug("OSSGetDriverVersion: buf4: %s-%s", fields[2].c_str(), fields[3].c_str());
    return fields.size() > 2 ? StoreVersion(fields[2], version) : kFailure;
}

/// What follows the ':' in the first line that speaks of "FC"; empty when there is nothing.
std::string VersionInReport(const Names& lines) {
    const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return Contains(l, "FC"); });
    if (line == lines.end()) return {};
    CoreDebug("OSSGetDriverVersion: line read - %s", line->c_str());
    const size_t colon = line->find(':');
    if (colon == std::string::npos) return {};
    const std::string rest = line->substr(colon + 1);
    return rest.substr(0, rest.find('\n'));
}

int InboxInstallerVersion(const std::string& installer, std::string& version) {
    std::fflush(stdout);
    if (!support::RunProgram({"./cvinstall", "-gr"}, {}, installer)) {
        CoreError(
            "OSSGetDriverVersion: system command for executing finddriverversion script failed; driver version "
            "retrieval aborted!");
        return kFailure;
    }
    CoreDebug("OSSGetDriverVersion: system command to execute cvinstall -gr succeeded.");

    const support::UniqueStream report(support::OpenStream(installer + "/driver_version", "r"));
    if (!report) {
        CoreError(
            "OSSGetDriverVersion: failed to open driver_version (generated file); driver version retrieval aborted!");
        return kFailure;
    }
    const std::string found = VersionInReport(ReadLines(report.get(), kLongestText).value_or(Names()));
    // A report line that names no version is no answer, so it fails like a report without one.
    if (found.empty()) {
        CoreError("OSSGetDriverVersion: Could not find inbox driver version!");
        return kFailure;
    }
    CoreDebug("OSSGetDriverVersion: ptrToDriverVersion - %s", found.c_str());
    return StoreVersion(found, version);
}

/// Driver series 7 is for 2.4 kernels and series 8 for 2.6.
bool IsHpPackageForThisHost(const std::string& name) {
    if (!IsHpPackage(name)) return false;
    CoreDebug("OSSGetDriverVersionHP: RPM name found.");
    const Names fields = DashFields(name);
    CoreDebug("OSSGetDriverVersionHP: buf3: %s", fields[0].c_str());
    if (fields.size() < 2) return true;
    CoreDebug("OSSGetDriverVersionHP: buf3: %s", fields[1].c_str());

    HostInformation host{};
    OSSGetHostInformation(host);
    const char series = fields[1].front();
    return !(series == '7' && Contains(host.HostVersion, "2.6")) &&
           !(series == '8' && Contains(host.HostVersion, "2.4"));
}

int HpPackageVersion(const std::string& name, std::string& version) {
    const Names fields = DashFields(name);
    if (fields.size() < 2) return kFailure;
    version = fields[1];
    if (fields.size() == 2) return kSuccess;

    CoreDebug("OSSGetDriverVersionHP: buf3: %s", fields[2].c_str());
    if (const std::string release = BeforeFirstPoint(fields[2]); !release.empty()) {
        CoreDebug("OSSGetDriverVersionHP: buf6: %s", release.c_str());
        version += "-" + release;
        CoreDebug("OSSGetDriverVersionHP: buf4: %s", version.c_str());
    }
    return kSuccess;
}

int RefuseExtension(const char* routine, const char* expected) {
    CoreError("%s: Driver file extension is INVALID (should be a %s file); driver version retrieval failed!", routine,
              expected);
    return kFailure;
}

int WarnOfNoInstaller(const char* routine) {
    CoreWarning("%s: Could not detect the driver installer directory!", routine);
    return kFailure;
}

int DriverVersion(const std::string& installPath, const std::string& archive, std::string& version) {
    constexpr const char* kRoutine = "OSSGetDriverVersion";
    CoreDebug("OSSGetDriverVersion: tgzName name passed in: %s", archive.c_str());
    if (!HasNameAndExtension(archive, kTgz)) return RefuseExtension(kRoutine, ".tgz");
    CoreDebug("OSSGetDriverVersion: Driver file extension is VALID.");

    const std::string directory = DriverDirectory(installPath);
    const auto names = Unpack(kRoutine, directory, archive) ? ListDirectory(directory) : std::nullopt;
    if (!names) return kFailure;
    if (const std::string* name = ShowUntil(*names, IsStandardInstaller))
        return StandardInstallerVersion(*name, version);

    CoreDebug("OSSGetDriverVersion: Could not find standard driver version, trying to extract inbox driver version");
    const auto inbox = std::find_if(names->begin(), names->end(), IsInboxInstaller);
    if (inbox == names->end()) return WarnOfNoInstaller(kRoutine);
    CoreDebug("OSSGetDriverVersion: install directory name found for inbox driver installer.");
    return InboxInstallerVersion(directory + "/" + *inbox, version);
}

int HpDriverVersion(const std::string& installPath, const std::string& archive, std::string& version) {
    constexpr const char* kRoutine = "OSSGetDriverVersionHP";
    CoreDebug("OSSGetDriverVersionHP: tgzName name passed in: %s", archive.c_str());
    if (!HasNameAndExtension(archive, kTarGz)) return RefuseExtension(kRoutine, ".tar.gz");
    CoreDebug("OSSGetDriverVersionHP: Driver file extension is VALID.");

    const std::string baseName = BeforeFirstPoint(archive);
    if (baseName.empty()) {
        CoreDebug("OSSGetDriverVersionHP: extracted .tar.gz name is NULL");
    } else {
        CoreDebug("OSSGetDriverVersionHP: extracted .tar.gz name: %s", baseName.c_str());
    }
    const std::string directory = DriverDirectory(installPath);
    const auto names = Unpack(kRoutine, directory, archive) ? ListDirectory(directory + "/" + baseName) : std::nullopt;
    if (!names) return kFailure;
    const std::string* package = ShowUntil(*names, IsHpPackageForThisHost);
    return package != nullptr ? HpPackageVersion(*package, version) : WarnOfNoInstaller(kRoutine);
}

int DriverDirName(const std::string& installPath, const std::string& archive, std::string& directory) {
    constexpr const char* kRoutine = "OSSGetDriverDirName";
    const bool fromHp = archive.ends_with(kTarGz);
    if (!fromHp && !HasNameAndExtension(archive, kTgz)) return RefuseExtension(kRoutine, ".tgz or a .tar.gz");
    CoreDebug("OSSGetDriverDirName: Driver file extension is VALID (%s).", fromHp ? ".tar.gz" : ".tgz");

    const std::string parent = DriverDirectory(installPath);
    const auto names = Unpack(kRoutine, parent, archive) ? ListDirectory(parent) : std::nullopt;
    if (!names) return kFailure;
    const std::string* found = ShowUntil(*names, [fromHp](const std::string& name) {
        return fromHp ? IsHpPackage(name) : IsStandardInstaller(name) || IsInboxInstaller(name);
    });
    // Success with no name would leave the caller to read a directory that was never written.
    if (found == nullptr) return kFailure;
    directory = fromHp ? BeforeFirstPoint(*found) : *found;
    CoreDebug("OSSGetDriverDirName: install directory name (%s) found.", directory.c_str());
    return kSuccess;
}

/// A query's answer for an outside caller, as a terminated text in the 256 bytes of `out`, which a refusal leaves as
/// they were. No exception leaves it.
int AnswerInto(char* out, const char* installPath, const char* archive,
               int (*query)(const std::string&, const std::string&, std::string&)) noexcept {
    if (out == nullptr || installPath == nullptr || archive == nullptr) return kFailure;
    try {
        std::string answer;
        if (query(installPath, archive, answer) != kSuccess) return kFailure;
        support::SetFieldText(std::span(out, kLongestText + 1), answer);
        return kSuccess;
    } catch (...) {
        return kFailure;
    }
}

}  // namespace

}  // namespace mgapi

int OSSGetDriverVersion(const char* installPath, const char* archive, char* version) {
    return mgapi::AnswerInto(version, installPath, archive, mgapi::DriverVersion);
}

int OSSGetDriverVersionHP(const char* installPath, const char* archive, char* version) {
    return mgapi::AnswerInto(version, installPath, archive, mgapi::HpDriverVersion);
}

int OSSGetDriverDirName(const char* installPath, const char* archive, char* dirName) {
    return mgapi::AnswerInto(dirName, installPath, archive, mgapi::DriverDirName);
}

namespace mgapi {
namespace {

void RunUpdateCommand(const threadData& data) noexcept try {
    constexpr uint32_t kSecondsBeforeSignal = 2;
    constexpr uint32_t kSecondsBeforeCommand = 5;

    CoreDebug("OSSUpdateAgent: Copying command...");
    const std::string command = support::FieldText(data.message);
    OSSSleep(kSecondsBeforeSignal);
    g_scriptWaitCondition.notify_all();
    OSSSleep(kSecondsBeforeCommand);
    CoreDebug("OSSUpdateAgent: Executing the command: %s", command.c_str());
    support::RunProgram({"/bin/sh", "-c", command});
} catch (...) {
}

}  // namespace
}  // namespace mgapi

void* OSSUpdateAgent(void* data) {
    mgapi::RunUpdateCommand(*static_cast<const threadData*>(data));
    // Outside any handler: the thread's end unwinds it.
    pthread_exit(nullptr);
}
