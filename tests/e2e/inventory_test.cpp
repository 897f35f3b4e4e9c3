// Words in, through both libraries and the driver, documents out.
#include <gmock/gmock.h>

#include <future>

#include "tests/harness/host.hpp"
#include "tests/harness/plugin.hpp"

namespace {

using namespace harness;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;

const Words kPorts = {"FC_21-00-02-C0-4A-33-44-50", "FC_21-00-02-C0-4A-33-44-51", "FC_21-00-02-C0-4A-11-22-30",
                      "FC_21-00-02-C0-4A-11-22-31"};
const std::string kPort = kPorts[2];
const std::string kDisks = "_Target_50-02-C0-5B-00-00-10-01";
const std::string kVault = "_Target_50-02-C0-5B-00-00-20-01";
const std::string kNvme = "_Target_50-02-C0-5B-00-00-30-01";

Structure PortGet(const char* node, const std::string& port) {
    return PluginResult({"-t", "port", "-s", node, "get", port});
}
Structure TargetInfo(const std::string& target) {
    return PluginResult({"-t", "target", "-v", "info", "get", target}).item("TargetInfo");
}
Structure LunInfo(const std::string& lun) {
    return PluginResult({"-t", "lun", "-v", "info", "get", lun}).item("LunInfo");
}

TEST(Inventory, ListsTheDemoHost) {
    CreateHost();
    EXPECT_THAT(PluginList({"-t", "adapter", "list"}, "Adapters"),
                ElementsAre("Adapter_CVE2692_CFD2140B77302", "Adapter_CVE2872_CFD2318A40117"));
    EXPECT_EQ(PluginText({"-t", "adapter", "listcli"}),
              TextDocument("AdapterList:\nAdapters: Adapter_CVE2692_CFD2140B77302\n"
                           "AdapterList:\nAdapters: Adapter_CVE2872_CFD2318A40117\n"));
    EXPECT_EQ(PluginList({"-t", "port", "list"}, "Ports"), kPorts);
    EXPECT_THAT(PluginList({"-t", "target", "list"}, "Targets"),
                testing::UnorderedElementsAre(kPorts[0] + kDisks, kPorts[1] + kVault, kPort + kDisks, kPort + kVault,
                                              kPort + kNvme, kPorts[3] + kDisks, kPorts[3] + kVault));
    const Words luns = PluginList({"-t", "lun", "list"}, "Luns");
    EXPECT_EQ(luns.size(), 20U);
    EXPECT_THAT(luns, IsSupersetOf({kPorts[0] + kDisks + "_LUN_3", kPorts[3] + kVault + "_LUN_1"}));
}

TEST(Inventory, AHostWithoutDriverOrAdaptersHasEmptyLists) {
    for (const bool driver : {false, true}) {
        if (driver) CreateHost("empty");
        for (const char* node : {"adapter", "port", "target", "lun"}) {
            EXPECT_THAT(PluginList({"-t", node, "list"}, ""), IsEmpty()) << node;
        }
    }
}

TEST(Inventory, EightProcessesAtOnceAgree) {
    CreateHost();
    std::vector<std::future<Words>> runs(8);
    for (auto& run : runs) run = std::async(std::launch::async, PluginList, Words{"-t", "port", "list"}, "Ports");
    for (auto& run : runs) EXPECT_EQ(run.get(), kPorts);
}

TEST(Inventory, AnUnknownIdentifierGivesAnEmptyList) {
    CreateHost();
    const std::tuple<Words, std::string, std::string> commands[] = {
        {{"-t", "port", "-s", "info"}, "PortInformation", "PortInfo"},
        {{"-t", "port", "-s", "stats"}, "FCStatistics", "FCStats"},
        {{"-t", "port", "-s", "vpd"}, "VPDInformation", "VPD Data"},
        {{"-t", "target", "-v", "info"}, "TargetInformation", "TargetInfo"},
        {{"-t", "lun", "-v", "info"}, "LunInformation", "LunInfo"},
    };
    for (auto [words, structure, list] : commands) {
        words.insert(words.end(), {"get", kPort + kDisks + "_LUN_9"});
        const Structure result = PluginResult(words);
        EXPECT_EQ(result.typeName, structure);
        EXPECT_EQ(result.values(), (NamedValues{{"Message", "Failed, Invalid parameter"}, {list, ""}}));
        EXPECT_THAT(result.items(list), IsEmpty());
    }
    EXPECT_EQ(
        PluginText({"-t", "port", "-s", "info", "getcli", "help"}),
        TextDocument("PortInformation:\nMessage: Failed, Unknown\nPortInfo: ") + "Usage: get [port identifier]\r\n");
}

TEST(Inventory, DescribesAPort) {
    CreateHost();
    const Structure info = PortGet("info", kPorts[3]).item("PortInfo");
    EXPECT_EQ(info.fields.size(), 29U);
    EXPECT_THAT(info.values(), IsSupersetOf(NamedValues{
                                   {"Model", "CVE2872"},
                                   {"Pci Bus Number", "59"},
                                   {"Pci Function Number", "1"},
                                   {"Port Name", "21-00-02-C0-4A-11-22-31"},
                                   {"Principal Fabric WWN", "10-00-02-C0-5A-00-00-01"},
                                   {"Adjacent Fabric WWN", "20-01-02-C0-5A-00-00-02"},  // port 1 of switch 2
                                   {"Protocol Type", "FC"},
                                   {"Port State", "Online"},
                                   {"Port Speed", "32 Gbps"},
                                   {"Port Id", "0x020100"},
                                   {"Port Interface Type", "Physical Port"},
                                   {"Maximum Speed", "64 Gbps"},
                               }));

    EXPECT_THAT(PortGet("stats", kPort).item("FCStats").values(), IsSupersetOf(NamedValues{
                                                                      {"Link Failure Count", "1"},
                                                                      {"Loss Of Sync Count", "3"},
                                                                      {"Loss Of Signal Count", "2"},
                                                                      {"Invalid Transmission Word Count", "17"},
                                                                      {"Invalid Crc Count", "4"},
                                                                  }));
    EXPECT_THAT(PluginText({"-t", "port", "-s", "vpd", "getcli", kPort}),
                testing::HasSubstr("TagList:\nTag: Serial Number\nValue: CFD2318A40117\n"));
}

TEST(Inventory, DescribesTargetsAndLuns) {
    CreateHost();
    const Structure target = TargetInfo(kPort + kDisks);
    EXPECT_THAT(target.values(), IsSupersetOf(NamedValues{
                                     {"Target Port ID", "0x021000"},
                                     {"Target Node Name", "50-02-C0-5B-00-00-10-00"},
                                     {"Vendor ID", "NORTHBAY"},
                                     {"Product ID", "Ledger 4200     "},
                                     {"Product Revision", "7.31"},
                                     {"Product Type", "FCP Disk"},
                                     {"Lun Count", "4"},
                                     {"Congestion Current State", "Healthy"},
                                     {"Serial Number", "NB4200A17731"},
                                 }));
    EXPECT_THAT(target.field("Luns").values, ElementsAre("LUN_0", "LUN_1", "LUN_2", "LUN_3"));
    EXPECT_EQ(TargetInfo(kPort + kNvme)["Product Type"], "NVMe Disk");
    EXPECT_EQ(LunInfo(kPort + kDisks + "_LUN_3")["Lun Size In MB"], "4194303");
    EXPECT_EQ(LunInfo(kPort + kVault + "_LUN_1")["Lun Size In MB"], "511996");
}

TEST(Inventory, ATargetsTextsCannotBreakTheDocument) {
    CreateHost("demo", {{"/targets/0/vendor", "<a>&\xc3\xbf"}});
    EXPECT_EQ(TargetInfo(kPort + kDisks)["Vendor ID"], "<a>&?   ");
    EXPECT_EQ(LunInfo(kPort + kDisks + "_LUN_0")["Vendor ID"], "<a>&?   ");
}

TEST(Inventory, ATargetThatRefusesCommandsLeavesTheOthersAlone) {
    constexpr int kCheckCondition = 0x02;
    constexpr int kBusy = 0x08;
    for (const int status : {kCheckCondition, kBusy}) {
        CreateHost("demo", {{"/targets/0/scsi_status", std::to_string(status)}});
        EXPECT_EQ(TargetInfo(kPort + kDisks)["Target Port ID"], "0x021000");
        EXPECT_EQ(TargetInfo(kPort + kVault)["Lun Count"], "2");
    }
}

}  // namespace
