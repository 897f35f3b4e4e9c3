#include "mgapi/linux/fsw/ct_queries.hpp"

#include <algorithm>
#include <ctime>

#include "mgapi/linux/fsw/ct_print.hpp"

#include "mgapi/osd/os.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/system.hpp"
#include "tests/mgapi/diag/fixture.hpp"

namespace mgapi {
namespace {

using support::be32;
using support::Wwn;

class CtQueries : public Diagnostics {
protected:
    CtQueries() {
        uint32_t index = 0;
        char name[256] = {};
        SDGetHBAAPIIndexUsingSDMIndex(index, port()->portWwn());
        HBA_GetAdapterName(index, name);
        adapter = HBA_OpenAdapter(name);
    }
    ~CtQueries() override { HBA_CloseAdapter(adapter); }

    HBA_HANDLE adapter;
    const Wwn target = *Wwn::parse(kTarget);
    std::optional<CORE_CT_RESP_FTR> route;
};

TEST_F(CtQueries, WalkTheFabricUnderBothVersionsOfTheInterface) {
    for (const uint32_t version : {1, 2}) {
        gHbaApiVersion = version;
        EXPECT_THAT(GetPortIDFromPortName(adapter, target).value().PortID, ElementsAre(0x02, 0x10, 0x00));
        const Wwn second = GetInterconnectElementList(adapter).value().BasicElements[1].Name;
        EXPECT_EQ(GetInterconnectElementType(adapter, second).value().Type, 1);
        EXPECT_EQ(GetInterconnectElementDomainID(adapter, second).value().DomainID, 2);
        EXPECT_TRUE(GetInterconnectElementManagementAddress(adapter, second));
        EXPECT_EQ(Wwn(GetInterconnectElementFabricName(adapter, second).value().Name).number(), 0x100002C05A000001U);
        EXPECT_EQ(GetInterconnectElementManagementAddressList(adapter, second).value().Addresses[0].Length, 17);
        EXPECT_THAT(Sent(Callback::MsiocbPassthru, kFrameOffset, 12),
                    ElementsAre(1, 0, 0, 0, 0xFA, 1, 0, 0, 0x01, 0x16, 0x07, 0xF9));
        const Wwn first = GetInterconnectElementPortType(adapter, second).value().Port[0].PortName;
        EXPECT_EQ(GetInterconnectElementPhyscalPortNumber(adapter, first).value().PhyscalPortNumber, 1U);
        EXPECT_EQ(GetInterconnectElementPortState(adapter, first).value().PortState, 1);
        EXPECT_EQ(GetInterconnectElementAttachedPorts(adapter, first).value().NumberAttachedElements, 1U);
        EXPECT_EQ(GetInterconnectElementPortSpeedCap(adapter, first).value().PortOperatingSpeed, 0x0200);
        EXPECT_TRUE(GetPortFC_4_Feautures(adapter, {.PortFcId = 0x021000}));
        EXPECT_FALSE(GetInterconnectElementType(adapter, target));
    }
    gHbaApiVersion = 3;
    EXPECT_FALSE(GetInterconnectElementList(adapter));
    EXPECT_EQ(GetFC_4_Types(adapter), 0U);
}

TEST_F(CtQueries, ATraceRouteTakesOnlyThePathsThatFit) {
    console.clear();
    ASSERT_EQ(CTGetTraceRoutePath(adapter, target, route), 0U);
    ASSERT_EQ(route->Paths.size(), 2U);
    EXPECT_THAT(console.coreMessages(),
                testing::IsSupersetOf({"Debug: CTGetTraceRoutePath: GetFTRList Command Response 0x8002 - Reason Code 0 "
                                       "- Paths 2",
                                       "Debug: CTGetTraceRoutePath: GetFTRList Got data:  paths:  2."}));
    EXPECT_EQ(route->Paths[1].Egress_Physical_Port_Number, 0x10U);

    harness::PatchAnswer(Callback::MsiocbPassthru, kFrameOffset + 44, Bytes{0xFF, 0, 0, 0}, {.times = 1});
    ASSERT_EQ(CTGetTraceRoutePath(adapter, target, route), 0U);
    EXPECT_EQ(std::tuple(route->Number_Path_Entries, route->Paths.size()), std::tuple(51U, 51U));

    harness::PatchAnswer(Callback::MsiocbPassthru, kFrameOffset + 44, Bytes(4, 0));
    EXPECT_EQ(CTGetTraceRoutePath(adapter, target, route), 0xFFFFFFFFU);
    EXPECT_FALSE(route);
}

TEST_F(CtQueries, ATraceRouteWithoutMemoryForItsPathsFails) {
    console.clear();
    {
        const harness::AllocationFailures refused([](size_t size) { return size == 2 * sizeof(CT_RESP_FTR::Path); });
        EXPECT_EQ(CTGetTraceRoutePath(adapter, target, route), 0xFFFFFFFFU);
    }
    EXPECT_FALSE(route);
    EXPECT_THAT(console.coreMessages(), testing::Contains("Debug: CTGetTraceRoutePath: malloc Failed. \n"));
}

TEST_F(CtQueries, TheDriversOfOneSecondShareATokenThatTheTraceRouteRaisesByOne) {
    const auto tokenAt = [](size_t offset) {
        return support::ByteView(Sent(Callback::MsiocbPassthru, kFrameOffset + offset, 4)).read<be32>(0)->value();
    };
    std::optional<CORE_CT_RESP_FCP> reply;
    for (int attempt = 0; attempt < 3; ++attempt) {  // until both fall within one second
        const std::time_t start = std::time(nullptr);
        ASSERT_EQ(CTDoFCPing(adapter, target, reply), 0U);
        const uint32_t pinged = tokenAt(32);
        ASSERT_EQ(CTGetTraceRoutePath(adapter, target, route), 0U);
        const uint32_t traced = tokenAt(44);
        if (std::time(nullptr) != start) continue;
        EXPECT_LT(pinged, 65536U);
        EXPECT_EQ(traced, pinged + 1);
        EXPECT_EQ(reply->Token.value(), pinged);
        return;
    }
    FAIL() << "no two calls within one second";
}

TEST_F(CtQueries, OnlyABusyFabricIsAskedAgain) {
    for (const auto& [reason, requests] : {std::pair{3, 6U}, {5, 6U}, {9, 1U}}) {
        harness::ClearFaults();
        harness::ResetCallCounts();
        harness::RejectCt(reason);
        console.clear();
        EXPECT_EQ(CTGetTraceRoutePath(adapter, target, route), 0xFFFFFFFFU);
        EXPECT_EQ(CallCount(Callback::MsiocbPassthru), requests);
        // Each answer is logged with its count of paths.
        EXPECT_EQ(std::ranges::count_if(console.coreMessages(),
                                        [](const std::string& line) { return support::Contains(line, " - Paths "); }),
                  requests);
    }
}

TEST_F(CtQueries, ANameIsChosenOnlyFromAnAcceptedList) {
    const auto choose = [&](const char* typed, HBA_STATUS status) {
        EXPECT_TRUE(std::freopen(harness::PutFile("/tmp/typed", typed).c_str(), "r", stdin));
        Wwn name = Wwn::fromNumber(7);
        EXPECT_EQ(GetPortNames(adapter, &name), status);
        return name.number();
    };
    EXPECT_EQ(choose("5\n", 0), target.number());
    EXPECT_EQ(choose("7\n", 0), 7U);
    EXPECT_EQ(choose("0\n", 0), 7U);
    harness::RejectCt(9);
    EXPECT_EQ(choose("1\n", 1), 7U);
}

TEST_F(CtQueries, ThePrintersNameTheListedCodesAndCallTheRestReserved) {
    console.clear();
    printInterconnectElementType(3);
    printInterconnectElementType(4);
    printInterconnectElementPortType(0x7F);
    printInterconnectElementPortType(0x83);
    printInterconnectElementPortModuleType(0);
    printInterconnectElementPortModuleType(9);
    printInterconnectElementTXPortType(4);
    printInterconnectElementTXPortType(0);
    printInterconnectElementPortState(4);
    printInterconnectElementPortState(5);
    printInterconnectElementPortOpSpeed(8);
    printInterconnectElementPortSpeedCap(8);
    PrintBuffer(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0xA9});
    EXPECT_THAT(
        console.coreMessages(),
        ElementsAre("Debug: Bridge Type.", "Debug: Reserved.", "Debug: NX_Port Type.",
                    "Debug: Vendor Specific/Reserved Port Type.", "Debug: Reserved Module Type.",
                    "Debug: SFP Without Serial Number Module Type.",
                    "Debug: Long wave laser Cost reduced - LC (1310nm).", "Debug: Reserved TX Port Type.",
                    "Debug: Fault - the port is not operational.", "Debug: Vendor Specific/Reserved Port State.",
                    "Debug: Vendor Specific/Reserved Port Operational Speed.", "Debug:  Buffer Size 9 0x9",
                    "Debug: \n\t01 02 03 04\t05 06 07 08", "Debug: \n\tA9 00 00 00\t00 00 00 00"));
}

}  // namespace
}  // namespace mgapi
