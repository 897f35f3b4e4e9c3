#include <map>

#include "mgapi/common/src/san/link_speed.hpp"
#include "tests/mgapi/monitor/fixture.hpp"

namespace mgapi {
namespace {

std::map<uint8_t, uint32_t> speeds;  // by byte 6 of the target's name
uint8_t refusingTarget = 0;

}  // namespace

int SetFCTargetTSDMA(SDMDevice*, SDMTarget* target, uint32_t speed) {
    const uint8_t name = target->DiscTargetProperty.PortWWN[6];
    if (name == refusingTarget) return kLinkSpeedNotSet;
    speeds[name] = speed;
    return kLinkSpeedNotSaved;
}

namespace {

TEST(LinkSpeedCalls, ApplyTheLimitsOfTheChip) {
    const struct {
        uint16_t chip;
        uint32_t speed;
        MGAPI_STATUS status;
    } cases[] = {{0x2281, 0x64, 0},   {0x2281, 0x10, 143}, {0x2261, 0x16, 0}, {0x2261, 0x64, 143},
                 {0x2031, 0x32, 143}, {0x2532, 0x8, 0},    {0x8001, 0x10, 0}, {0x8021, 0x8, 113}};
    for (const auto& c : cases) {
        const harness::Library library(c.chip);
        EXPECT_EQ(MGAPI_SetTargetLinkSpeed(library.apiPort(), 0, c.speed), c.status)
            << std::hex << c.chip << " " << c.speed;
    }
}

TEST(LinkSpeedCalls, NameTheTargetThatRefuses) {
    const harness::Library library;
    EXPECT_EQ(MGAPI_SetTargetLinkSpeed(library.apiPort(), 2, 0x8), 139U);  // NVMe
    EXPECT_EQ(MGAPI_SetTargetLinkSpeed(library.apiPort(), 1, 0x8), 0U);
    EXPECT_EQ(speeds, (decltype(speeds){{0x20, 0x8}}));

    uint8_t failed[8] = {1};
    EXPECT_EQ(MGAPI_SetTargetLinkSpeedToAlltargets(library.apiPort(1), 0x16, nullptr, 8), 0U);
    EXPECT_EQ(MGAPI_SetTargetLinkSpeedToAlltargets(library.apiPort(0), 0x16, failed, 8), 143U);
    EXPECT_TRUE(support::Wwn(failed).isZero());
    refusingTarget = 0x20;
    EXPECT_EQ(MGAPI_SetTargetLinkSpeedToAlltargets(library.apiPort(1), 0x4, failed, 8), 143U);
    EXPECT_EQ(support::Wwn(failed).text(), "50-02-C0-5B-00-00-20-01");
}

TEST(LinkSpeedCalls, ReadATargetByItsPositionAndSayWhyNot) {
    const harness::Library library;
    MG_UINT32 speed = 7;
    EXPECT_EQ(MGAPI_GetTargetLinkSpeed(library.apiPort(), 2, &speed), 141U);  // NVMe
    EXPECT_EQ(speed, 0U);
    EXPECT_EQ(MGAPI_GetTargetLinkSpeed(library.apiPort(), 3, &speed), 139U);
    harness::FailChannel(Callback::PortParam);
    EXPECT_EQ(MGAPI_GetTargetLinkSpeed(library.apiPort(), 0, &speed), 140U);

    MG_UINT32 index = 7;
    EXPECT_EQ(MGAPI_GetPortIndex(nullptr, &index), 114U);
    EXPECT_EQ(index, 0U);
    EXPECT_EQ(MGAPI_GetPortIndex(library.apiPort(1), &index), 0U);
    EXPECT_EQ(index, 2U);
}

}  // namespace
}  // namespace mgapi
