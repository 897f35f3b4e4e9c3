#include <gmock/gmock.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "tests/harness/host.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
namespace fs = std::filesystem;

constexpr char kPrefix[] = "/tmp/product";
constexpr char kPort[] = "FC_21-00-02-C0-4A-55-66-70";

/// The files below `folder`, as paths relative to it with `under` in front.
std::set<std::string> FilesBelow(const fs::path& folder, const std::string& under) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) files.insert(under + fs::relative(entry.path(), folder).string());
    }
    return files;
}

/// The three deliverables, the command reference, the public headers and what the libraries read from their folder.
std::set<std::string> ProductFiles() {
    std::set<std::string> files = {"bin/fcplugin", "bin/VFC_ESXCLI_Readme.txt", "lib/libcvsdm-x86_64.so",
                                   "lib/libmgapi_fconly.so"};
    files.merge(FilesBelow(SourcePath("cvsdm/include"), "include/"));
    files.merge(FilesBelow(SourcePath("mgapi/include"), "include/"));
    for (const std::string& data : FilesBelow(SourcePath("data"), "lib/")) {
        if (!data.ends_with("CMakeLists.txt") && !data.ends_with(".in")) files.insert(data);
    }
    files.merge(FilesBelow(BuiltPath("lib/nvramdefs/default"), "lib/nvramdefs/default/"));
    return files;
}

/// The path that follows `label` in `text`, as the file system resolves it.
std::string InstalledPath(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return "no " + label;
    std::istringstream rest(text.substr(at + label.size()));
    std::string path;
    rest >> path;
    return fs::weakly_canonical(path).string();
}

std::string Plugin(const std::vector<std::string>& words) {
    std::vector<std::string> command = {std::string(kPrefix) + "/bin/fcplugin"};
    command.insert(command.end(), words.begin(), words.end());
    const Outcome outcome = harness::Run(command);
    return outcome.output + outcome.errors;
}

TEST(Install, LaysOutTheProductAloneWithPathsIntoItsOwnFolder) {
    // The install writes its list of files into the build folder, which is read-only here; that comes last.
    harness::Run({"cmake", "--install", CMakeBinaryDir(), "--prefix", kPrefix});
    EXPECT_EQ(FilesBelow(kPrefix, ""), ProductFiles()) << "nothing of the simulator, the sandbox or the tests";

    const std::pair<const char*, const char*> runpaths[] = {
        {"bin/fcplugin", "[$ORIGIN/../lib]"},
        {"lib/libmgapi_fconly.so", "[$ORIGIN]"},
        {"lib/libcvsdm-x86_64.so", "[$ORIGIN]"},
    };
    for (const auto& [file, runpath] : runpaths) {
        const std::string dynamic = harness::Run({"readelf", "-d", std::string(kPrefix) + "/" + file}).output;
        EXPECT_THAT(dynamic, testing::HasSubstr(std::string("Library runpath: ") + runpath + "\n")) << file;
        EXPECT_THAT(dynamic, testing::Not(testing::HasSubstr(CMakeBinaryDir()))) << file;
    }

    // A client needs no header but the installed ones.
    const Outcome client =
        harness::Run({"cc", "-std=c11", "-Wpedantic", "-Werror", "-fsyntax-only", "-I",
                      std::string(kPrefix) + "/include", SourcePath("tests/mgapi/api/list_adapters.c")});
    EXPECT_EQ(client.status, 0) << client.errors;

    // The host account and driver archive routines are there for such a client too.
    const std::string exported =
        harness::Run({"nm", "-D", "--defined-only", std::string(kPrefix) + "/lib/libmgapi_fconly.so"}).output;
    for (const char* name : {"OSSValidateSystemUser", "ValidateSystemUserPassword", "ValidateSystemUserGroup",
                             "ValidateSystemUserGroupType", "OSSGetDriverVersion", "OSSGetDriverVersionHP",
                             "OSSGetDriverDirName", "OSSUpdateAgent"}) {
        EXPECT_THAT(exported, testing::HasSubstr(std::string(" T ") + name + "\n")) << name;
    }
}

TEST(Install, TheInstalledCopyRunsOnItsOwnLibrariesAndData) {
    harness::Run({"cmake", "--install", CMakeBinaryDir(), "--prefix", kPrefix});
    // The host's channel library, which lies on the system's search path of a real host.
    ASSERT_TRUE(fs::copy_file(BuiltPath("lib/libvmkmgmt.so"), std::string(kPrefix) + "/lib/libvmkmgmt.so"));
    const std::string plugin = std::string(kPrefix) + "/bin/fcplugin";
    const std::string libraries = harness::Run({"ldd", plugin}).output;
    for (const char* library : {"libmgapi_fconly.so", "libcvsdm-x86_64.so", "libvmkmgmt.so"}) {
        EXPECT_EQ(InstalledPath(libraries, std::string(library) + " => "), std::string(kPrefix) + "/lib/" + library);
    }

    CreateHost("single");
    EXPECT_THAT(Plugin({"-t", "port", "-s", "hbaparams", "restoreDefaultscli", kPort}), testing::HasSubstr("Success"));
    // The SNIA library reaches the device library through the entry that the installed copy made for itself.
    EXPECT_EQ(InstalledPath(FileContent("/etc/hba.conf"), "com.corvan.cvsdm64"),
              std::string(kPrefix) + "/lib/libcvsdm-x86_64.so");

    // A saved NVRAM file is made from the templates beside the installed libraries, and from nowhere else.
    const std::vector<std::string> save = {"-t", "port", "-s", "hbaparams", "savecli", kPort, "/tmp/nvram.dat"};
    EXPECT_THAT(Plugin(save), testing::HasSubstr("Message: Success"));
    fs::remove_all(std::string(kPrefix) + "/lib/nvramdefs");
    EXPECT_THAT(Plugin(save), testing::HasSubstr("Message: Failed"));
}

}  // namespace
