#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "mgapi/common/src/san/link_speed.hpp"
#include "mgapi/common/src/san/link_speed_requests.hpp"
#include "mgapi/common/src/san/target_beacon.hpp"
#include "mgapi/common/src/san/target_selection.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "support/clock.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

struct TargetRequests : testing::Test {
    harness::Library library;
    SDMDevice* port = library.port(1);

    void request(size_t target, const char* text) {
        AddTargetToBeaconTargetList(port, port->TargetList[target].portWwn().bytes, text, 0, kAddByPortWwn);
    }
    uint32_t speed(size_t target) {
        uint32_t code = 0;
        EXPECT_EQ(GetFCTargetLinkSpeed(port, &port->TargetList[target], code), 0);
        return code;
    }
};

TEST_F(TargetRequests, ATargetWithoutARequestIsSetToFourGigabits) {
    request(1, "16");
    EXPECT_EQ(SetFCTargetLinkSpeedAllTargets(port), 0);
    EXPECT_EQ(speed(0), 0x4U);
    EXPECT_EQ(speed(1), 0x16U);
    EXPECT_EQ(SetFCTargetLinkSpeedSelectedTargets(port), 234);
    request(0, "10");
    EXPECT_EQ(SetFCTargetLinkSpeedSelectedTargets(port), 233);
}

TEST_F(TargetRequests, ALaterSuccessDoesNotHideAFailure) {
    for (const auto set : {SetFCTargetLinkSpeedSelectedTargets, SetFCTargetLinkSpeedAllTargets}) {
        request(0, "5");
        request(1, "8");
        EXPECT_EQ(set(port), 231);
        EXPECT_EQ(speed(1), 0x8U);
    }
    AddTargetToBeaconTargetList(nullptr, port->TargetList[0].portWwn().bytes, "5", 0, kAddByPortWwn);
    EXPECT_EQ(SetFCTargetLinkSpeedAllTargetsAllHBAs(), 231);
}

// An NVMe target takes no speed and counts as failed: neither mode lets the other target's success hide it, whether
// the NVMe target comes first or last. Text mode otherwise gives the last target's result, so the run over all targets
// ends with the NVMe target's own 235 when it is the last.
TEST(TargetLinkSpeeds, AFailedNvmeTargetIsNotHiddenByASuccess) {
    struct Case {
        const char* targets;  ///< of the first port; target 2 is the NVMe one
        int xml;
        int selected;
        int all;
    };
    for (const Case& c : {Case{"[2, 0]", 0, 231, 231}, Case{"[2, 0]", 1, 231, 231}, Case{"[0, 2]", 0, 231, 235},
                          Case{"[0, 2]", 1, 231, 231}}) {
        SCOPED_TRACE(testing::Message() << c.targets << " xml " << c.xml);
        const harness::Library library("demo", {{"/adapters/0/ports/0/targets", c.targets}});
        SDMDevice* port = library.port(0);
        SDMTarget& fcp = *std::ranges::find_if(port->TargetList, [](const SDMTarget& t) { return !t.isNvme(); });
        const auto speed = [&] {
            uint32_t code = 0;
            EXPECT_EQ(GetFCTargetLinkSpeed(port, &fcp, code), 0);
            return code;
        };
        bXmlOutPut = c.xml;
        AddTargetToBeaconTargetList(port, fcp.portWwn().bytes, "8", 0, kAddByPortWwn);
        EXPECT_EQ(SetFCTargetLinkSpeedSelectedTargets(port), c.selected);
        EXPECT_EQ(speed(), 0x8U);
        EXPECT_EQ(SetFCTargetLinkSpeedAllTargets(port), c.all);
        EXPECT_EQ(speed(), 0x4U);
        bXmlOutPut = 0;
    }
}

// Over all adapters the last port that failed decides: the first port's NVMe target is not hidden by the ports after
// it, which are all set.
TEST(TargetLinkSpeeds, APortThatFailedIsNotHiddenByTheLaterPorts) {
    for (const int xml : {0, 1}) {
        const harness::Library library("demo");
        bXmlOutPut = xml;
        EXPECT_EQ(SetFCTargetLinkSpeedAllTargetsAllHBAs(), xml ? 231 : 235) << "xml " << xml;
        bXmlOutPut = 0;
        SDMDevice* last = library.port(3);
        uint32_t code = 0;
        EXPECT_EQ(GetFCTargetLinkSpeed(last, &last->TargetList[0], code), 0);
        EXPECT_EQ(code, 0x4U);
    }
}

TEST_F(TargetRequests, TheListActsOnTheFirstEntryOfAName) {
    const support::Wwn name = port->TargetList[0].portWwn();
    request(0, "123456789");
    request(0, "8");
    UpdateEntryInBeaconTargetList(library.port(0), name, "2");
    EXPECT_EQ(FindTargetInBeaconList(nullptr, name)->tsDMA, 0x1234567);
    DeleteBeaconEntryInBeaconTargetList(name);
    EXPECT_EQ(FindTargetInBeaconList(nullptr, name)->tsDMA, 8);
}

TEST_F(TargetRequests, ThePresetBeaconFlashesTwelveTimesAndCleansUp) {
    EXPECT_EQ(UpdateTargetBeaconControlFlag(port), 240);
    request(0, "Preset");
    ASSERT_EQ(UpdateTargetBeaconControlFlag(port), 0);
    EXPECT_EQ(port->TargetList[0].BeaconControlFlags, 1U);
    const harness::ConsoleCapture console;
    EXPECT_EQ(CreateThreadForTargetBeacon(port), 0);
    EXPECT_EQ(std::ranges::count(console.diagnostics(), '\b'), 12);
    EXPECT_EQ(port->TargetList[0].BeaconControlFlags, 0U);
    EXPECT_EQ(CountTargetInBeaconList(), 0);
}

// A counted run pauses for the statistics monitor's rate (10 s) before every cycle but the first while no key is
// pressed, and ends 3 s after its last cycle. Input that has ended holds no key; Enter makes the cycle the last.
TEST_F(TargetRequests, ACountedBeaconPausesUntilEnterIsPressed) {
    struct Case {
        const char* input;  ///< nullptr: input that has ended
        long cycles;
        double seconds;
    };
    for (const Case& c : {Case{nullptr, 6, 53}, Case{"\n", 1, 3}}) {
        int ends[2] = {-1, -1};
        ASSERT_EQ(pipe(ends), 0);
        if (c.input) {
            ASSERT_EQ(write(ends[1], c.input, 1), 1);
        }
        const harness::StandardInput input(c.input ? ends[0] : open("/dev/null", O_RDONLY));
        request(0, "2");
        ASSERT_EQ(UpdateTargetBeaconControlFlag(port), 0);
        const harness::ConsoleCapture console;
        const support::Stopwatch watch;
        EXPECT_EQ(CreateThreadForTargetBeacon(port), 0);
        EXPECT_EQ(std::ranges::count(console.diagnostics(), '\b'), c.cycles) << (c.input ? "Enter" : "ended");
        EXPECT_EQ(std::round(watch.seconds()), c.seconds) << (c.input ? "Enter" : "ended");
    }
}

}  // namespace
}  // namespace mgapi
