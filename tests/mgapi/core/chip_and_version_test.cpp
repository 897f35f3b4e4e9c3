#include <gtest/gtest.h>

#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/version_rules.hpp"
#include "mgapi/osd/os.hpp"
#include "support/text.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using Ids = std::vector<uint16_t>;

template <typename Test>
Ids IdsWhere(Test test) {
    Ids ids;
    SDMDevice port;
    for (uint16_t id = 0x2000; id < 0x9000; ++id) {
        port.DeviceChipProperty.DeviceID = id;
        if (test(&port)) ids.push_back(id);
    }
    return ids;
}

TEST(ChipType, NumbersEveryListedIdAndCallsTheRestTwelve) {
    const Ids firstIdOfType = {0x2100, 0x2200, 0x2300, 0x2310, 0x2312, 0x2322, 0x6312, 0x6322, 0x5422, 0x5432,
                               0x2422, 0x2432, 0x2889, 0x8432, 0x8000, 0x8001, 0x8020, 0x8021, 0x8022, 0x8023,
                               0x8030, 0x8031, 0x8032, 0x8033, 0x2031, 0x2061, 0x8041, 0x2081};
    for (size_t type = 0; type < firstIdOfType.size(); ++type) EXPECT_EQ(ChipTypeOfDeviceId(firstIdOfType[type]), type);
    EXPECT_EQ(CoreGetHCPType(nullptr), 0);
    EXPECT_EQ(FindWhichHCP2GType(nullptr), -1);
}

TEST(ChipType, FamiliesAndSpeeds) {
    EXPECT_EQ(IdsWhere(CoreIsTundra), (Ids{0x2031, 0x2831, 0x8031, 0x8831}));
    EXPECT_EQ(IdsWhere(CoreIsFerrule), (Ids{0x2061, 0x2261, 0x2A61, 0x2B61}));
    EXPECT_EQ(IdsWhere(CoreIsAnvil),
              (Ids{0x2061, 0x2071, 0x2171, 0x2261, 0x2271, 0x2371, 0x2871, 0x2971, 0x2A61, 0x2B61}));
    Ids vesper{0x2081, 0x2089, 0x2181, 0x2189, 0x2281, 0x2289, 0x2381, 0x2389, 0x2881};
    EXPECT_EQ(IdsWhere(CoreGetHCP64GbType), vesper);
    vesper.insert(vesper.end(), {0x2981, 0x2989});
    EXPECT_EQ(IdsWhere(CoreIsVesper), vesper);
    EXPECT_EQ(IdsWhere(CoreGetHCP32GbType), (Ids{0x2071, 0x2261}));
    EXPECT_EQ(IdsWhere(CoreGetHCP8GbType), (Ids{0x2532, 0x2533}));
    EXPECT_EQ(IdsWhere([](const SDMDevice* port) { return !is1MBOptionROMUpdateSupport(port, ""); }),
              (Ids{0x2200, 0x2300, 0x2310, 0x2312, 0x6312}));
    EXPECT_EQ(IdsWhere(CoreGetCNAType), (Ids{0x8001, 0x8021, 0x8031, 0x8044, 0x8432, 0x8831}));

    SDMDevice port;
    port.DeviceChipProperty.DeviceID = 0x2432;
    port.DeviceChipProperty.SubVendorID = 0x1137;
    EXPECT_TRUE(CoreGetCNAType(&port));
}

TEST(VersionRules, FollowTheirFieldTables) {
    const struct {
        bool (*rule)(std::string_view);
        const char* yes;
        const char* no;
    } cases[] = {
        {isFirmwareWithEdcUpdateSupport, "5 4.04.09 4.05", "4.05.00 4.04 4.03.99 ."},
        {isFCoELinkStatsSupport, "6 5.02 5.02.00", "5 5.01.99"},
        {isFirmwareWithTemperatureReadSupport, "6.07 6.06.00 7", "6.06 5.99.99"},
        {isFirmwareWithFECSupport, "8.00.00", "7.99.99"},
        {isFirmwareWithBBCRSupport, "8.03.01 8.04 9.00.00", "8.03.00 8.02.09 8.03 7.09.09"},
        {isFirmwareWithDPortSupport, "8.05.00 9", "8.04.99 7.06"},
        {isLoopbackEnabledLinuxFCoEDriver, "8 8.04.00.07 8.03.00.06.05.04-k", "8.02.09 8.04.00.05 8.03.00.06.05.03.9"},
        {isImprovedInboxPhase2DriverVersion, "8.04 v8.03.00.05 8.03.00.05.00.05", "8.02 8.03.00.05.99.04"},
        {isLinuxDriverWithSupportedSpeed, "8.07.00.48-k 8.07.00 8 9.00", "8.07.00.47 8.07 7.99"},
        {isLinuxDriverWithDPortSupport, "8.07.00.55", "8.07.00.54"},
        {isEsxDriverWithSupportedSpeed, "2.1.56 2.1 3.0", "2.1.55 1.9"},
        {isSLESDrvWithStatsSupport, "8.03.01.11 1.1.1.1.1.3", "9.04.01.10.10.02.99"},
        {isRHELDrvWithStatsSupport, "8.03.01.01.06", "9.04.01.11.05.03"},
        {isLinuxSdmApiWithEdcUpdateSupport, "v5 v4.00 v4.00-build26 v4.00-build25-1", "v v3.99 v4.00-build25 v4.0-b"},
        {[](std::string_view v) { return isWindowsFCoEDriverWithResetDisableSupport(v, false); }, "9.1.9.39 9.1.9.46",
         "9.1.9.40"},
        {[](std::string_view v) { return isWindowsServerFECImplDriverVersion(v, 32); }, "9.1 9.1.11.27.3 .",
         "9.1.11.25 10"},
        {[](std::string_view v) { return isWindowsLegacyDriver(std::string(v).c_str()) == 1; }, "9.1.4.20 91.1",
         "9.1.4.5 9.2"},
    };
    for (const auto& [rule, yes, no] : cases) {
        for (const std::string_view version : support::Tokens(yes)) EXPECT_TRUE(rule(version)) << version;
        for (const std::string_view version : support::Tokens(no)) EXPECT_FALSE(rule(version)) << version;
    }
    EXPECT_EQ(countTokenDriverVersion("8.03.01.04.05.05-k debug"), 6);
}

TEST(VersionRules, OnlineActivationNeedsAnEsxiHost) {
    const char* arguments[] = {"program", "-z"};
    OSSInitialize(2, arguments);
    EXPECT_TRUE(CoreIsOnlineFlashUpdateSupportedSDMAPI());
    harness::UseLinuxIdentity();
    OSSInitialize(2, arguments);
    EXPECT_FALSE(CoreIsOnlineFlashUpdateSupportedSDMAPI());
}

}  // namespace
}  // namespace mgapi
