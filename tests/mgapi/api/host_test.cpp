/*
 * Checks what the library says of its host and how it reads and edits small text files. The
 * operating system's name and release are compared with uname and with release files that the test
 * plants, while addresses, key files and the HBA configuration file get inputs at the edges of
 * their formats. Files are put in place before a call, and its status, text or resulting file
 * content is compared after it.
 */
#include <gtest/gtest.h>
#include <mgapi/mgapi.h>
#include <sys/utsname.h>

#include <cstdio>

#include "mgapi/hba_conf.hpp"
#include "mgapi/host_calls.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using harness::PutFile;

utsname System() {
    utsname system{};
    uname(&system);
    return system;
}

// Asks for the size first, as a client does.
std::string OsName() {
    MG_SIZE size = 0;
    EXPECT_EQ(MGAPI_GetOSName(nullptr, &size), 4U);
    // Filled with x, so that the final NUL must have been written by the second call.
    std::vector<char> name(size, 'x');
    EXPECT_EQ(MGAPI_GetOSName(name.data(), &size), 0U);
    EXPECT_EQ(name.back(), '\0');
    return name.data();
}

TEST(Host, IsNamedByItsReleaseFileOrElseByTheKernel) {
    const utsname system = System();
    const std::string machine = std::string(" ") + system.machine;
    EXPECT_EQ(OsName(), std::string(system.nodename) + "VMkernel" + system.release + machine);
    PutFile("/etc/redhat-release", "Some Linux 8\n");  // with the machine, longer than the file's size plus 10
    EXPECT_EQ(OsName(), "Linux - Some Linux 8" + machine);
    // Both release files now exist, and this one wins. Its first line is cut at the bracket,
    // giving "Other 11 " with its space, to which the machine is added with another space.
    PutFile("/etc/SuSE-release", "Other 11 (x86_64)\nVERSION = 11\n");
    EXPECT_EQ(OsName(), "Linux - Other 11 " + machine);
}

TEST(Host, ReportsItsRelease) {
    unsigned major = 0;
    unsigned minor = 0;
    ASSERT_EQ(std::sscanf(System().release, "%u.%u", &major, &minor), 2);
    // The 7 is a marker: it must still be there after the call, which leaves this field alone.
    MGAPI_SystemInfo info{.IsAdmin = 7};
    ASSERT_EQ(MGAPI_GetSystemInfo(&info), 0U);
    EXPECT_EQ(std::tie(info.IsAdmin, info.OperatingSystem, info.Linux.ProductType), std::tuple(7, 3, 3U));
    EXPECT_EQ(std::tie(info.Linux.MajorVersion, info.Linux.MinorVersion), std::tie(major, minor));
}

TEST(Host, RefusesAMissingRecordApartFromAFailedRead) {
    EXPECT_EQ(MGAPI_GetHostInfo(nullptr), MGAPI_INVALID_PARAMETER);
    EXPECT_EQ(MGAPI_GetSystemInfo(nullptr), MGAPI_INVALID_PARAMETER);
}

TEST(Host, ParsesAddressesOfTheKindAsked) {
    MGAPI_ISCSIIPADDR address{};
    ASSERT_EQ(MGAPI_ConvertIPAddressFromString("fe80::1", &address, kAutoConv), 0U);
    EXPECT_EQ(std::tie(address.Type, address.IPAddress[0], address.IPAddress[15]), std::tuple(1, 0xFE, 1));
    ASSERT_EQ(MGAPI_ConvertIPAddressFromString("10.1.2.3", &address, kIPv4Conv), 0U);
    EXPECT_EQ(std::tie(address.Type, address.IPAddress[0]), std::tuple(0, 10));
    EXPECT_EQ(MGAPI_ConvertIPAddressFromString("fe80::1", &address, kIPv4Conv), 1U);
}

TEST(Host, ReadsAValueFromAKeyFile) {
    const std::string file = PutFile("/tmp/keys", "#Rate=1\n\nData_Rate=2\n  rate x = 345#note\nRate=6\n");
    char value[3] = {};
    // The # line is skipped and Data_Rate is another key, so the rate line matches, whatever its
    // case and despite the x after the key. The three-byte buffer holds 34 and a NUL, and the
    // later Rate=6 is not used.
    EXPECT_EQ(ReadKeyValue(file.c_str(), "RATE", value, '='), 1);
    EXPECT_STREQ(value, "34");
    EXPECT_EQ(ReadKeyValue(file.c_str(), "Data", value, '='), 0);
    EXPECT_EQ(ReadKeyValue(file.c_str(), nullptr, value, '='), -1);
    EXPECT_EQ(ReadKeyValue("/tmp/none", "Rate", value, '='), -2);
}

TEST(HbaConf, GetsItsEntryOnceAndKeepsOtherVendors) {
    const std::string library = PutFile("/tmp/lib.so", "");
    const std::string entry = "com.corvan.cvsdm64          /tmp/lib.so\n";
    // An entry counts when it is indented or ends the file without a newline, but not when it is
    // commented out. A missing entry is added after a newline of its own; the second call then
    // finds it and adds nothing.
    const std::pair<std::string, std::string> cases[] = {
        {"org.other /lib/o.so", "\n" + entry},
        {"#com.corvan.cvsdm64 /old.so\n", "\n" + entry},
        {"\n \t com.corvan.cvsdm64 whatever\n", ""},
        {"com.corv\ncom.corvan.cvsdm64 /x.so", ""},
    };
    for (const auto& [before, added] : cases) {
        PutFile("/etc/hba.conf", before);
        checkAndInstallHBAConfFile(library);
        checkAndInstallHBAConfFile(library);
        EXPECT_EQ(harness::FileContent("/etc/hba.conf"), before + added);
    }
    std::remove("/etc/hba.conf");
    // Neither the file nor the library exists, so the file is created and its entry names a
    // default path.
    checkAndInstallHBAConfFile("/tmp/gone.so");
    EXPECT_EQ(harness::FileContent("/etc/hba.conf"),
              "com.corvan.cvsdm64          /lib/cim/libcvsdm_adapter_provider.so\n");
}

}  // namespace
}  // namespace mgapi
