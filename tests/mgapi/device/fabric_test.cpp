#include "mgapi/core/fabric.hpp"

#include <gmock/gmock.h>

#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

using harness::Library;
using support::Wwn;

const Wwn kFirstSwitch = Wwn::fromNumber(0x100002c05a000001);
const Wwn kSecondSwitch = Wwn::fromNumber(0x100002c05a000002);

using Query = int (*)(const SDMDevice*, Wwn&);

Wwn Ask(Query query, const SDMDevice* port) {
    Wwn name = Wwn::fromNumber(1);
    EXPECT_EQ(query(port, name), 0);
    return name;
}

TEST(Fabric, NamesTheSwitches) {
    Library library;
    const SDMDevice* port = library.port(1);
    EXPECT_EQ(Ask(CoreGetPrincipalFabricWWN, port), kFirstSwitch);
    EXPECT_EQ(Ask(CoreGetAttachedSwitchFabricWWN, port), kSecondSwitch);
    EXPECT_EQ(Ask(CoreGetAdjacentAdapterPortName, port), port->portWwn());
    EXPECT_EQ(Ask(CoreGetAdjacentFabricWWN, port), library.corePort(1)->DevicePortProperty.AdjacentFabricWWN);
    EXPECT_EQ(CoreGetDestinationAddressType(port, kSecondSwitch), 3);
    EXPECT_EQ(CoreGetDestinationAddressType(port, port->portWwn()), 2);
}

TEST(Fabric, ASwitchThatGivesNoDomainIsPassedOver) {
    Library library;
    const SDMDevice* port = library.port(0);  // on the first switch
    const struct {
        harness::When rejected;  // call 1 is the element list
        Wwn principal, attached;
    } cases[] = {
        {{.call = 2, .times = 1}, kSecondSwitch, Wwn()},
        {{.call = 3, .times = 1}, kFirstSwitch, kFirstSwitch},
        {{.call = 2}, kFirstSwitch, Wwn()},
        {{.call = 1}, Wwn::fromNumber(1), Wwn::fromNumber(1)},
    };
    for (const auto& c : cases) {
        for (const auto& [query, expected] :
             {std::pair{&CoreGetPrincipalFabricWWN, c.principal}, {CoreGetAttachedSwitchFabricWWN, c.attached}}) {
            harness::ClearFaults();
            harness::RejectCt(9, 0, c.rejected);
            EXPECT_EQ(Ask(query, port).text(), expected.text()) << c.rejected.call;
        }
    }
}

TEST(Fabric, TheSwitchAcceptsRdpAndCableBeaconRequests) {
    Library library;
    std::vector<uint8_t> response;
    ASSERT_EQ(CoreELSendRDP(library.port(), response), 0U);
    // The reply begins with the length of its descriptor list; the first descriptor repeats the command.
    EXPECT_EQ(support::ByteView(response).read<support::be32>(4).value(), 1U);
    EXPECT_EQ(response.at(12), 0x18);
    ASSERT_EQ(CoreELSendLCB(library.port(), {.SubCommand = 1, .Reserved1 = 9, .Duration = 0x0105}, response), 0U);
    EXPECT_THAT(response, testing::ElementsAre(1, 0, 0, testing::_, testing::_, 0, 1, 5));
    EXPECT_EQ(CoreELSendRDP(nullptr, response), 0x20000075U);
}

}  // namespace
}  // namespace mgapi
