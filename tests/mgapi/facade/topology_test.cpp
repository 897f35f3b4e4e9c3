#include "mgapi/osd/topology.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "mgapi/core/device_database.hpp"
#include "mgapi/linux/fsw/ct_queries.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"

// Three local adapters: the first on a switch, the second without a fabric, the third a virtual port.
namespace {

using support::Wwn;

constexpr uint64_t kFirstAdapter = 0x21000024FF000001;
constexpr uint64_t kSwitch = 0x1000000533000001;
constexpr uint64_t kTape = 0x5000000000000001;        // answers INQUIRY
constexpr uint64_t kSilentDisk = 0x5000000000000002;  // does not, but the core knows it

int openAdapters = 0;
uint32_t exaggeration = 0;
HBA_UINT32 unnamed = UINT32_MAX;  // the adapter whose name cannot be had
int unnamedOpens = 0;
std::string secondAddress = "x";  // announced with the longest length

}  // namespace

HBA_UINT32 HBA_GetNumberOfAdapters() { return 3; }
HBA_STATUS HBA_GetAdapterName(HBA_UINT32 index, char* name) {
    if (index == unnamed) return HBA_STATUS_ERROR;
    name[0] = static_cast<char>('1' + index);
    return HBA_STATUS_OK;
}
HBA_HANDLE HBA_OpenAdapter(char* name) {
    if (name[0] == '\0') {
        ++unnamedOpens;
        return 0;
    }
    ++openAdapters;
    return name[0] - '0';
}
void HBA_CloseAdapter(HBA_HANDLE) { --openAdapters; }
HBA_STATUS HBA_GetAdapterAttributes(HBA_HANDLE adapter, HBA_ADAPTERATTRIBUTES* attributes) {
    std::snprintf(attributes->SerialNumber, sizeof attributes->SerialNumber, "SN%u", adapter);
    return HBA_STATUS_OK;
}
HBA_STATUS HBA_GetAdapterPortAttributes(HBA_HANDLE adapter, HBA_UINT32, HBA_PORTATTRIBUTES* port) {
    Wwn::fromNumber(kFirstAdapter + adapter - 1).copyTo(port->PortWWN.wwn);
    port->NumberofDiscoveredPorts = 2;
    return HBA_STATUS_OK;
}
HBA_STATUS HBA_GetDiscoveredPortAttributes(HBA_HANDLE, HBA_UINT32, HBA_UINT32 index, HBA_PORTATTRIBUTES* port) {
    Wwn::fromNumber(kTape).copyTo(port->PortWWN.wwn);
    return index == 1 ? HBA_STATUS_OK : HBA_STATUS_ERROR;
}
HBA_STATUS HBA_GetPortAttributesByWWN(HBA_HANDLE, HBA_WWN name, HBA_PORTATTRIBUTES* port) {
    port->PortWWN = name;
    return Wwn(name.wwn).number() == kTape ? HBA_STATUS_OK : HBA_STATUS_ERROR;
}
HBA_STATUS HBA_SendScsiInquiry(HBA_HANDLE, HBA_WWN, HBA_UINT64, HBA_UINT8, HBA_UINT32, void* data, HBA_UINT32, void*,
                               HBA_UINT32) {
    std::memcpy(data, "\x21\x90......ACME    Tape Drive      1.00", 36);
    return HBA_STATUS_OK;
}

namespace mgapi {

std::optional<CT_GIEL_RESP> GetInterconnectElementList(HBA_HANDLE adapter) {
    if (adapter != 1) return std::nullopt;
    CT_GIEL_RESP reply{.NumberElements = 1 + exaggeration};
    Wwn::fromNumber(kSwitch).copyTo(reply.BasicElements[0].Name);
    return reply;
}
std::optional<CT_GIET_RESP> GetInterconnectElementType(HBA_HANDLE, const Wwn&) { return CT_GIET_RESP{.Type = 1}; }
std::optional<CT_GDID_RESP> GetInterconnectElementDomainID(HBA_HANDLE, const Wwn&) { return std::nullopt; }
std::optional<CT_GMAL_RESP> GetInterconnectElementManagementAddressList(HBA_HANDLE, const Wwn&) {
    CT_GMAL_RESP reply{.NumberElements = 1 + exaggeration, .Addresses = {{15, "http://10.0.0.789"}, {255, {}}}};
    secondAddress.copy(reinterpret_cast<char*>(reply.Addresses[1].Text), sizeof reply.Addresses[1].Text);
    return reply;
}
std::optional<CT_GPL_RESP> GetInterconnectElementPortType(HBA_HANDLE, const Wwn& name) {
    if (name.isZero()) return std::nullopt;
    return CT_GPL_RESP{.NumberElements = 2 + exaggeration,
                       .Port = {{.PortName = {1}, .PortType = 0x81}, {.PortName = {2}}}};
}
std::optional<CT_GPPN_RESP> GetInterconnectElementPhyscalPortNumber(HBA_HANDLE, const Wwn&) {
    return CT_GPPN_RESP{.PhyscalPortNumber = 7};
}
std::optional<CT_GPS_RESP> GetInterconnectElementPortState(HBA_HANDLE, const Wwn& port) {
    return port.bytes[0] == 2 ? std::optional(CT_GPS_RESP{.PortType = 0x84}) : std::nullopt;
}
std::optional<CT_GAPNL_RESP> GetInterconnectElementAttachedPorts(HBA_HANDLE, const Wwn& port) {
    if (port.isZero()) return std::nullopt;
    CT_GAPNL_RESP reply{.NumberAttachedElements = 3 + exaggeration};
    auto* entry = reply.AttachedPorts;
    for (uint64_t name : {kTape, kSilentDisk, kFirstAdapter})
        support::CopyBytes(entry++->PortName, Wwn::fromNumber(name).bytes);
    return reply;
}

namespace {

TEST(Topology, ShowsSwitchesTargetsAndLocalAdapters) {
    for (uint64_t i = 0; i < 3; ++i)
        Wwn::fromNumber(kFirstAdapter + i).copyTo(GetDeviceList().emplace_back().DevicePortProperty.WWN);
    GetDeviceList().front().BeaconControlFlags = 0x01ED0017;
    GetDeviceList().back().DeviceNodeProperty.InterfaceType = 3;
    Wwn::fromNumber(kSilentDisk).copyTo(GetDeviceList().front().TargetList.append({}).DiscTargetProperty.PortWWN);

    ASSERT_EQ(OSSUpdateCoreFabricDevices(), 0);
    EXPECT_EQ(openAdapters, 0);
    EXPECT_FALSE(g_topoArray[2]);

    ASSERT_TRUE(g_topoArray[0] && g_topoArray[1]);
    const CT_INTERCONNECT_ELEMENT& fabric = g_topoArray[0]->Elements.at(0);
    const auto& attached = fabric.Ports.at(0).AttachedPorts;
    ASSERT_EQ(attached.size(), 3U);
    EXPECT_EQ(std::tie(attached[0].Type, attached[0].TypeQual, attached[0].TypeMod), std::tuple(1, 1, 0x80));
    EXPECT_EQ(attached[0].Vendor + attached[0].Product + attached[0].Version, "ACME    Tape Drive      1.00");
    EXPECT_EQ(attached[1].Type, 0);
    EXPECT_EQ(std::tie(attached[2].Type, attached[2].Serial, attached[2].BeaconControlFlags),
              std::tuple(99, "SN1", 1U));
    EXPECT_EQ(fabric.Ports.at(1).AttachedPorts.at(2).Serial, "") << "only switches hang on an E_Port";

    const CT_INTERCONNECT_ELEMENT& alone = g_topoArray[1]->Elements.at(0);
    EXPECT_EQ(std::tie(alone.Type, alone.Serial, alone.BeaconControlFlags), std::tuple(99, "SN2", 100U));
    EXPECT_EQ(alone.Ports.at(0).AttachedPorts.size(), 1U);

    OSSUpdateBeaconTopo(Wwn::fromNumber(kFirstAdapter), 0);
    EXPECT_EQ(attached[2].BeaconControlFlags, 0U);
    std::string address;
    EXPECT_EQ(FindVSWAPISwitchIPByWWN(Wwn::fromNumber(kTape), address), 1);
    EXPECT_EQ(FindVSWAPISwitchIPByWWN(Wwn::fromNumber(kSwitch), address), 0);
    EXPECT_EQ(address, "10.0.0.7");

    OSSUpdateCoreDevices();
    EXPECT_FALSE(g_topoArray[0]) << "fabric scanning is off";
}

TEST(Topology, LooksForLocalPortsOnlyAmongNamedAdapters) {
    unnamed = 1;
    ASSERT_EQ(OSSUpdateCoreFabricDevices(), 0);
    EXPECT_FALSE(g_topoArray[1]);
    ASSERT_TRUE(g_topoArray[0]);
    const auto& attached = g_topoArray[0]->Elements.at(0).Ports.at(0).AttachedPorts;
    EXPECT_EQ(attached.at(1).Type, 99) << "no target is known, so every adapter is searched";
    EXPECT_EQ(unnamedOpens, 1) << "the rebuild tries the empty name, the search does not";
    EXPECT_EQ(openAdapters, 0);
}

TEST(Topology, ReadsNoMoreThanAResponseHolds) {
    exaggeration = 1'000'000;
    ASSERT_EQ(OSSUpdateCoreFabricDevices(), 0);
    ASSERT_TRUE(g_topoArray[0]);
    const auto& elements = g_topoArray[0]->Elements;
    ASSERT_EQ(elements.size(), 33U);
    ASSERT_EQ(elements[0].ManagementAddressNames.size(), 32U);
    EXPECT_EQ(elements[0].ManagementAddressNames[1].Length, 254);
    EXPECT_EQ(elements[0].NumberPorts, 1'000'002U);
    ASSERT_EQ(elements[0].Ports.size(), 513U);
    EXPECT_EQ(elements[0].Ports[0].AttachedPorts.size(), 513U);
}

TEST(Topology, KeepsWhatWasBuiltWhenMemoryRunsOut) {
    int result = 0;
    {
        const harness::AllocationFailures failures(
            [](size_t size) { return size == sizeof(CT_ATTACHED_PORT_DESCRIPTOR); });
        result = OSSUpdateCoreFabricDevices();
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(openAdapters, 0);
    EXPECT_FALSE(g_topoArray[1]) << "the rebuild stops at once";
    ASSERT_TRUE(g_topoArray[0]);
    ASSERT_EQ(g_topoArray[0]->Elements.size(), 1U) << "the switch being built stays";
    const CT_INTERCONNECT_ELEMENT& fabric = g_topoArray[0]->Elements[0];
    EXPECT_EQ(fabric.Name, Wwn::fromNumber(kSwitch));
    EXPECT_EQ(std::tie(fabric.Type, fabric.NumberPorts), std::tuple(1, 2U));
    EXPECT_EQ(fabric.ManagementAddressNames.size(), 1U);
    ASSERT_EQ(fabric.Ports.size(), 1U) << "and so does its port";
    EXPECT_EQ(std::tie(fabric.Ports[0].PortType, fabric.Ports[0].PhyscalPortNumber), std::tuple(0x81, 7U));
    EXPECT_TRUE(fabric.Ports[0].AttachedPorts.empty());
}

// Fields that belong together are kept together or not at all: no address keeps a length without its text, and no
// port a device type without the names that came with it.
TEST(Topology, KeepsNoRecordHalfFilledWhenMemoryRunsOut) {
    secondAddress = std::string(200, 'a');
    const auto rebuild = [](bool (*refuses)(size_t)) {
        OSSCleanupTopo();
        const harness::AllocationFailures failures(refuses);
        return OSSUpdateCoreFabricDevices();
    };

    exaggeration = 1;
    EXPECT_EQ(rebuild([](size_t size) { return size == 200 + 1; }), 1);
    ASSERT_TRUE(g_topoArray[0]);
    const auto& addresses = g_topoArray[0]->Elements.at(0).ManagementAddressNames;
    ASSERT_EQ(addresses.size(), 1U) << "the address whose text had no room is not there";
    EXPECT_EQ(std::tie(addresses[0].Length, addresses[0].Name), std::tuple(15, "http://10.0.0.7"));

    exaggeration = 0;
    EXPECT_EQ(rebuild([](size_t size) { return size == sizeof "Tape Drive      "; }), 1);
    ASSERT_TRUE(g_topoArray[0]);
    const auto& tape = g_topoArray[0]->Elements.at(0).Ports.at(0).AttachedPorts.at(0);
    EXPECT_EQ(std::tie(tape.Type, tape.Vendor), std::tuple(99, "")) << "the tape is not half identified";
}

TEST(Topology, TakesTheHostPartOfAManagementAddress) {
    for (const auto& [text, host] : {std::pair("//a.b", "a.b"), {"", ""}, {"switch", ""}, {"x:/", ""}}) {
        const CT_INTERCONNECT_ELEMENT_MANAGEMENT_ADDRESS address{static_cast<uint8_t>(std::strlen(text)), text};
        std::string found = "old";
        EXPECT_EQ(GetSwitchIPFromMA(&address, found), 0);
        EXPECT_EQ(found, host);
    }
}

}  // namespace
}  // namespace mgapi
