#include "mgapi/core/events.hpp"

#include "mgapi/core/device_database.hpp"
#include "mgapi/lifecycle.hpp"
#include "tests/mgapi/facade/fakes.hpp"

namespace mgapi {
namespace {

using testing::DoAll;
using testing::ElementsAre;
using testing::Return;
using testing::SetArgReferee;

std::vector<int> announcedWords;
std::vector<std::string> announcedPaths;

MG_INT32 Record(MG_UINT32, MG_INT32 kind, MG_INT32 word, const char* text) {
    if (kind == 0) announcedWords.push_back(word);
    if (kind == 5) announcedPaths.emplace_back(text);
    return 0;
}

template <int>
MG_INT32 Ignore(MG_UINT32, MG_INT32, MG_INT32, const char*) {
    return 0;
}

class Events : public FacadeTest {
protected:
    Events() {
        port.DeviceAbilityFlags = 0x80000000;
        MGAPI_RegisterAlarmNotificationCallback(Ignore<0>);
        MGAPI_RegisterAlarmNotificationCallback(Record);
    }

    void queue(const std::vector<uint32_t>& codes) {
        EXPECT_CALL(below, getAen).WillOnce(DoAll(SetArgReferee<0>(codes), Return(0))).WillRepeatedly(Return(0));
    }

    void setLink(uint8_t state, uint16_t link1 = 0, uint16_t link2 = 0, uint16_t link3 = 0) {
        const DEVICEPORTPROPERTY property{
            .PortState = state, .LinkState1 = link1, .LinkState2 = link2, .LinkState3 = link3};
        ON_CALL(below, getPortProperty).WillByDefault(DoAll(SetArgReferee<0>(property), Return(0)));
    }

    SDMDevice& port = GetDeviceList().emplace_back(addPort(0x2261));
};

TEST_F(Events, BecomeAStatusWordAndAnAlarm) {
    std::vector<uint32_t> linkDownBeyondTheBuffer(64, 1);
    linkDownBeyondTheBuffer.resize(100, 3);
    const struct {
        int before;
        std::vector<uint32_t> codes;
        int result, after;
        std::vector<int> alarms;
    } cases[] = {
        {0, {1, 2}, 0, 0xC, {0x800C}},
        {0, {1, 2, 3}, -2, 0x100D, {0x100D}},
        {0, {3, 2}, -2, 0x8, {0x8008}},
        {0x10, {5, 6}, -2, 0x10, {}},
        {0x20, {4, 7, 77}, 0, 0x20, {}},
        {0x20, {8, 9}, 0, 0x10200, {0x18200}},
        {0, linkDownBeyondTheBuffer, 0, 0x4, {0x8004}},
    };
    for (const auto& c : cases) {
        port.DeviceStatus = c.before;
        queue(c.codes);
        EXPECT_EQ(CoreHandleAEN(), c.result) << c.after;
        EXPECT_EQ(port.DeviceStatus, c.after);
        EXPECT_EQ(std::exchange(announcedWords, {}), c.alarms);
    }
}

TEST_F(Events, FollowThePortState) {
    const struct {
        int before;
        uint8_t state;
        uint16_t link1, link2, link3;
        int result, after;
        std::vector<int> alarms;
    } cases[] = {
        {0, 3, 0, 1, 0, -2, 0x1021, {0x1021}},
        {0x1021, 2, 2, 6, 0, 0, 0x1301, {0x1301}},
        {0x1041, 1, 0, 0, 0, -2, 0, {0x40}},
        {0x1, 1, 0, 4, 0, -2, 0, {}},
        {0xA0, 1, 3, 5, 0x8000, 0, 0x10080, {0x10080}},
        {0x10000, 1, 3, 0, 0, 0, 0, {0}},
        {0x1001, 0, 0, 0, 0, 0, 0x1001, {}},
    };
    for (const int skip : {0, 1}) {
        CoreSetSkipAen(skip);
        for (const auto& c : cases) {
            port.DeviceStatus = c.before;
            setLink(c.state, c.link1, c.link2, c.link3);
            EXPECT_EQ(CoreHandlePortStateChange(), skip ? 0 : c.result) << c.before;
            EXPECT_EQ(port.DeviceStatus, c.after);
            EXPECT_EQ(std::exchange(announcedWords, {}), c.alarms);
        }
    }
}

TEST_F(Events, WaitForTheEndOfSingleUserMode) {
    CoreBeginSingleUserMode();
    setLink(3);
    EXPECT_EQ(CoreHandlePortStateChange(), 0);
    EXPECT_EQ(CoreDoSingleRefresh(), 0);
    CoreEndSingleUserMode();
    EXPECT_EQ(CoreDoSingleRefresh(), 1);
    EXPECT_EQ(CoreForceSingleRefresh(), -1);
}

TEST_F(Events, ReachTheClientAfterAFlashUpdateAndStayUntilReset) {
    queue({6});
    gFlashUpdateInProgress = true;
    EXPECT_EQ(MGAPI_DidConfigChange(), 0U);
    gFlashUpdateInProgress = false;
    EXPECT_EQ(MGAPI_DidConfigChange(), 1U);
    EXPECT_EQ(MGAPI_DidConfigChange(), 1U);
    MGAPI_ResetConfigChange();
    EXPECT_EQ(MGAPI_DidConfigChange(), 0U);
}

TEST_F(Events, ReachACallbackOnceAlsoBehindAnEmptiedSlot) {
    EXPECT_EQ(MGAPI_UnRegisterAlarmNotificationCallback(Ignore<0>), 0U);
    EXPECT_EQ(MGAPI_RegisterAlarmNotificationCallback(Record), 0U);
    CoreGenerateHostNotificationAlarm(0, 0, 1, nullptr);
    EXPECT_EQ(MGAPI_UnRegisterAlarmNotificationCallback(Record), 0U);
    CoreGenerateHostNotificationAlarm(0, 0, 2, nullptr);
    EXPECT_THAT(announcedWords, ElementsAre(1));
    EXPECT_EQ(MGAPI_UnRegisterAlarmNotificationCallback(Record), 2U);
    EXPECT_EQ(MGAPI_UnRegisterAlarmNotificationCallback(nullptr), 2U);
    EXPECT_EQ(MGAPI_RegisterAlarmNotificationCallback(nullptr), 2U);

    []<int... n>(std::integer_sequence<int, n...>) {
        EXPECT_EQ((MGAPI_RegisterAlarmNotificationCallback(Ignore<n>) | ...), 0U);
    }
    (std::make_integer_sequence<int, 32>());
    EXPECT_EQ(MGAPI_RegisterAlarmNotificationCallback(Record), 0xFFFFFFFF);
}

TEST_F(Events, MarkTheLunsWhosePathRunsThroughTheirTarget) {
    port.DeviceAbilityFlags |= 1U << 26;
    SDMTarget& target = port.TargetList.append({.TargetAgentFlags = 2, .TargetFlags = 1});
    support::Wwn::fromNumber(0x50000000000000AA).copyTo(target.DiscTargetProperty.NodeWWN);
    support::Wwn::fromNumber(0x50000000000000BB).copyTo(target.DiscTargetProperty.PortWWN);
    // LUNs 0 to 3 use the paths {this, another} adapter to {this, another} port; LUN 4 has none.
    ON_CALL(below, getPaths).WillByDefault([&](const FOGETPATHS& request, FOPATHSINFO& paths) {
        EXPECT_EQ(request.HbaAddr.AddressType, target.TargetMultipathControl ? 2 : 1);
        for (uint8_t i = 0; i < 4; ++i) {
            paths.CurrentPathIndex[i] = i;
            paths.PathEntry[i].HbaInstance = i / 2;
            if (i % 2 == 0) target.portWwn().copyTo(paths.PathEntry[i].PortName);
        }
        paths.CurrentPathIndex[4] = 0xFF;
        return SD_OK;
    });
    const auto marksAfter = [&](uint8_t control, uint8_t before) {
        target.TargetMultipathControl = control;
        target.LunList.clear();
        for (uint16_t id : {0, 1, 2, 3, 4, 5000}) target.LunList.push_back({.LunID = id, .LunIsCurrentPath = before});
        CoreHandleLunPathChange();
        std::string marks;
        for (const SDMLun& lun : target.LunList) marks += lun.LunIsCurrentPath ? '1' : '0';
        return marks;
    };
    EXPECT_EQ(marksAfter(0x00, 1), "100011");
    EXPECT_EQ(marksAfter(0x10, 1), "110111");
    EXPECT_EQ(marksAfter(0x10, 0), "100010");
    EXPECT_THAT(announcedPaths, ElementsAre("50-00-00-00-00-00-00-aa,50-00-00-00-00-00-00-bb,0,1"));
}

}  // namespace
}  // namespace mgapi
