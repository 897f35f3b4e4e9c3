#include <gtest/gtest.h>

#include "tests/harness/plugin.hpp"
#include "tests/mgapi/fwconfig/areas.hpp"

namespace {

using namespace harness;

std::string Update(const std::string& file, const char* kind) {
    const std::string adapter = FirstAdapter();
    return PluginResult({"-t", "adapter", "update", adapter, file, kind}).message();
}

TEST(ConfigUpdate, WritesASoundAreaOfEachKindAndRefusesADamagedOne) {
    CreateHostWithChip(0x2261);
    const struct {
        const char* kind;
        uint16_t region;
        size_t size;
    } kKinds[] = {{"BrdCfg", 0xBA, 0x1300}, {"FWPreload", 0x13, 0x800}, {"PEPCfg", 0xCF, 0x800}};
    for (const auto& [kind, region, size] : kKinds) {
        SCOPED_TRACE(kind);
        support::Bytes area = AreaWithVersion(region, size, 1);
        EXPECT_EQ(Update(DataFile(area), kind), "Success");
        EXPECT_TRUE(AreaWithVersion(region, size, 0) == area);

        ResetCallCounts();
        ++area[7];
        EXPECT_EQ(Update(DataFile(area), kind), "Failed, Checksum Error");
        EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
    }
}

}  // namespace
