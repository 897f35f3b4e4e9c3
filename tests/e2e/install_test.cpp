#include <gmock/gmock.h>

#include <filesystem>

#include "tests/harness/host.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;

TEST(Install, TheInstalledCopyFindsItsLibrariesAndDataAndBringsNoSimulator) {
    // The install writes its list of files into the build folder, which is read-only here; that comes last.
    harness::Run({"cmake", "--install", CMakeBinaryDir(), "--prefix", "/tmp/product"});
    for (const char* file : {"bin/VFC_ESXCLI_Readme.txt", "include/mgapi/cvfu.h", "include/cvsdm"}) {
        EXPECT_TRUE(Exists(std::string("/tmp/product/") + file)) << file;
    }
    EXPECT_FALSE(Exists("/tmp/product/bin/cvsim"));
    ASSERT_TRUE(std::filesystem::copy_file(BuiltPath("lib/libvmkmgmt.so"), "/tmp/product/lib/libvmkmgmt.so"));

    const char* const plugin = "/tmp/product/bin/fcplugin";
    EXPECT_THAT(harness::Run({"ldd", plugin}).output, testing::Not(testing::HasSubstr("=> " + CMakeBinaryDir())));
    CreateHost("single");
    const Outcome restored =
        harness::Run({plugin, "-t", "port", "-s", "hbaparams", "restoreDefaultscli", "FC_21-00-02-C0-4A-55-66-70"});
    EXPECT_THAT(restored.output, testing::HasSubstr("Success")) << restored.errors;
}

}  // namespace
