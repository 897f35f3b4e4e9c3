// The inventory commands, and answers of the library that no simulated adapter yields, over a hand-made model.
#include <gmock/gmock.h>

#include <optional>

#include "esx-cli-plugin/commands/chip_family.hpp"
#include "esx-cli-plugin/commands/identifiers.hpp"
#include "esx-cli-plugin/commands/lun/lun.hpp"
#include "esx-cli-plugin/commands/port/port.hpp"
#include "esx-cli-plugin/commands/target/target.hpp"
#include "support/file.hpp"
#include "support/text.hpp"
#include "support/wwn.hpp"
#include "tests/esx-cli-plugin/printed.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

namespace fcplugin {
namespace {

using harness::NamedValues;
using testing::IsSupersetOf;

const std::string kPort = "FC_21-00-02-C0-FE-4A-6B-01";
const std::string kTarget = kPort + "_Target_50-00-00-AA-BB-CC-DD-10";
const std::string kLun = kTarget + "_LUN_12";

// One adapter whose ports are listed in the order 1, 0; port 1 sees one target with one LUN.
struct Model {
    MGAPI_SDMLun lun{.LunID = 12};
    MGAPI_SDMTarget target{.LunList = {1, &lun, &lun}};
    MGAPI_PROTOCOL entries[2]{};
    MGAPI_ProtocolList entryLists[2]{{1, &entries[0], &entries[0]}, {1, &entries[1], &entries[1]}};
    MGAPI_PHYPORT ports[2]{{.PortNumber = 1, .pProtocolList = &entryLists[0], .pNext = &ports[1]},
                           {.PortNumber = 0, .pProtocolList = &entryLists[1]}};
    MGAPI_PhyPortList portList{2, &ports[0], &ports[1]};
    MGAPI_ADAPTER adapter{.pPhyPortList = &portList};
    MGAPI_AdapterEntryList list{1, &adapter, &adapter};
    MGAPISDMDevice& device = entries[0].FCInfo.mSDMDevice;

    // What the library answers.
    bool present = true;
    MGAPI_STATUS status = 0;
    MGAPI_LOCKDOWNINFO lockdown{};
    std::string vpd;
    std::string nvramFile;
    MG_INT32 dportMode = 0;
    MG_UINT32 targetSpeed = SD_SPEED_8GBIT;
    int speedsSet = 0;
    MGAPI_SANCONGMGMTV2 congestion[2]{};  ///< the port's record, then the target's
    support::Bytes rdp;
    MGAPI_SFP_DATA sfp{};

    Model() {
        support::SetFieldText(adapter.AdapterModel, "QX");
        support::SetFieldText(adapter.SerialNumber, "S1");
        support::Wwn::fromNumber(0x210002C0FE4A6B01).copyTo(entries[0].FCInfo.WWPN);
        support::Wwn::fromNumber(0x500000AABBCCDD10).copyTo(target.DiscTargetProperty.PortWWN);
        device.DeviceChipProperty = {.VendorID = 0x1077, .DeviceID = 0x2281};
        device.TargetList = {1, &target, &target};
    }
} model;

template <class Node>
std::string Execute(NrxStringArray words) {
    Node node({});
    return Printed([&] { Node::InvokeCmdProcessor(node.GetCmdProcessor(words), words); });
}

template <class Node>
harness::Structure Document(const NrxStringArray& words) {
    return harness::ParseDocument(Execute<Node>(words)).items.at(0);
}

harness::Structure PortCommand(const NrxStringArray& words) { return Document<PhysicalPortCmdsProcessor>(words); }
NamedValues PortInfo() { return PortCommand({"-s", "info", "get", kPort}).item("PortInfo").values(); }
harness::Structure TargetCommand(const NrxStringArray& words) { return Document<FCTargetCmdsProcessor>(words); }
harness::Structure TargetInfo() {
    return Document<FCTargetCmdsProcessor>({"-v", "info", "get", kTarget}).item("TargetInfo");
}

TEST(Identifiers, AnAdapterResolvesToItsLowestPort) {
    PortRef found;
    const auto resolve = [&](const char* word) { return GetPhyPortFromAdapterString({word}, &model.list, found); };
    for (const char* word : {"Adapter_QX_S1", "ADAPTER_qx_s1", "Adapter__QX__S1", "Adapter_QX_S1_extra"}) {
        found = {};
        EXPECT_EQ(resolve(word), 0U) << word;
        EXPECT_EQ(found.entry, &model.entries[1]);
    }
    for (const char* word : {"Port_QX_S1", "Adapter_QX", ""}) EXPECT_EQ(resolve(word), 6U) << word;

    support::SetFieldText(model.adapter.AdapterModel, "Q_X");
    EXPECT_EQ(resolve("adapter_q_x_S1"), 0U);
    support::SetFieldText(model.adapter.AdapterModel, "");
    EXPECT_EQ(resolve("Adapter__S1"), 0U);
    model.adapter.pPhyPortList = nullptr;
    EXPECT_EQ(resolve("Adapter__S1"), 6U);
}

TEST(Identifiers, PortsTargetsAndLunsMatchExactly) {
    using Results = std::array<Result, 3>;
    const auto resolve = [](const NrxStringArray& words, const MGAPI_AdapterEntryList* list) {
        PortRef port;
        TargetRef target;
        MGAPI_SDMLun* lun = nullptr;
        return Results{GetPhyPortFromPortString(words, list, port), GetTargetFromTargetString(words, list, target),
                       GetLunFromLunString(words, list, lun)};
    };
    const std::tuple<NrxStringArray, Results, Results> withAndWithoutModel[] = {
        {{kPort}, {0, 6, 6}, {14, 6, 6}},
        {{kTarget}, {6, 0, 6}, {14, 14, 6}},
        {{kLun, "more"}, {6, 6, 0}, {14, 14, 14}},
        {{support::ToLower(kLun)}, {6, 6, 6}, {14, 14, 14}},
        {{kTarget + "_LUN_012"}, {6, 6, 6}, {14, 14, 14}},
        {{"FC210002C0FE4A6B01"}, {6, 6, 6}, {6, 6, 6}},
        {{}, {6, 6, 6}, {6, 6, 6}},
        {{"-H"}, {5, 5, 5}, {5, 5, 5}},
    };
    for (const auto& [words, with, without] : withAndWithoutModel) {
        EXPECT_EQ(resolve(words, &model.list), with) << testing::PrintToString(words);
        EXPECT_EQ(resolve(words, nullptr), without) << testing::PrintToString(words);
    }
}

TEST(ChipFamily, OverlapsAndNeedsTheVendor) {
    EXPECT_TRUE(Is10GAdapter({0x1077, 0x8021}) && IsK4KAdapter({0x1077, 0x8021}));
    EXPECT_TRUE(IsTundraAdapter({0x1077, 0x8831}) && !IsTundraFCOrLater({0x1077, 0x8831}));
    EXPECT_FALSE(IsFerruleOrLater({0x1077, 0x2881}) || IsVesperAdapter({0x1078, 0x2281}));
    EXPECT_TRUE(IsDellAdapter({0x1077, 0, 0, 0x02F3}) && !IsDellAdapter({0x1078, 0, 0x1028}));
}

TEST(Inventory, WithoutAModelAListPrintsNothing) {
    model.present = false;
    EXPECT_EQ(Execute<PhysicalPortCmdsProcessor>({"list"}), "");
    EXPECT_EQ(PortCommand({"-s", "stats", "get", kPort}).message(), "Failed, Host not found");
}

TEST(PortInfo, NamesTheDriversCodes) {
    model.adapter.AdapterModel[0] = 0;
    model.device.DevicePortProperty = {.PortType = 9, .PortState = 2, .PortSpeed = 16, .SupportedSpeed = 0x1C};
    model.device.DeviceChipProperty.PcieLinkCap = 0x0188;
    model.device.DeviceChipProperty.PcieLinkStat = 0x0205;
    model.device.DeviceNodeProperty.BIPepFwVersion[1] = 7;
    model.lockdown = {.bConfig = 1, .bFWRetVal = 134, .bMPIRetVal = 113};
    EXPECT_THAT(PortInfo(), IsSupersetOf(NamedValues{
                                {"Model", "NA"},
                                {"Port Type", "Bridge Port"},
                                {"Port State", "Unknown"},
                                {"Port Speed", "10 Gbps"},
                                {"Flash Pep Version", "0.07.00"},
                                {"Maximum Speed", "10 Gbps"},
                                {"Temperature In Celsius", "-5"},
                                {"Pci Bus Max Width", "x32"},
                                {"Pci Bus Max Speed", "32 Gtps"},
                                {"Pci Bus Negotiated Width", "Unknown"},
                                {"Pci Bus Negotiated Speed", "Unknown"},
                                {"Config Lockdown", "true"},
                                {"Firmware Update Lockdown", "Unsupported Firmware"},
                                {"Mpi Lockdown", "Unknown"},
                            }));
}

TEST(PortInfo, AFailedReadingIsUnknownWhereTheFamilyHasIt) {
    model.status = MGAPI_FAILURE;
    for (const auto& [chip, temperature, lockdown] :
         {std::tuple{0x2281, "Unknown", "Unknown"}, {0x8031, "Unknown", "NA"}, {0x2532, "NA", "NA"}}) {
        model.device.DeviceChipProperty.DeviceID = chip;
        EXPECT_THAT(PortInfo(), IsSupersetOf(NamedValues{{"Temperature In Celsius", temperature},
                                                         {"Config Lockdown", lockdown},
                                                         {"Firmware Update Lockdown", lockdown},
                                                         {"Mpi Lockdown", lockdown}}));
    }
}

TEST(PortVpd, ShowsKnownKeywordsInKeyOrder) {
    using namespace std::string_literals;
    const std::pair<std::string, NamedValues> cases[] = {
        {"\x82\x02\0Hi\x90\0\0V9\1aEC\1bpn\1cSN\3d\0eEC\1fRV\1g\x78PN\1h"s,
         {{"Engineering Date Code", "f"},
          {"Product Identifier", "Hi"},
          {"Serial Number", "d"},
          {"Multi Boot Version", "a"}}},
        {"\x78", {}},
        {"PN\1x"s + std::string(1014, '\0') + "SN\x20xyz", {{"Part Number", "x"}}},
    };
    for (const auto& [image, expected] : cases) {
        model.vpd = image;
        NamedValues shown;
        for (const auto& row : PortCommand({"-s", "vpd", "get", kPort}).items("VPD Data")) {
            shown.emplace_back(row["Tag"], row["Value"]);
        }
        EXPECT_EQ(shown, expected);
    }
    model.status = 1;
    EXPECT_EQ(PortCommand({"-s", "vpd", "get", kPort}).message(), "Failed, VPD failed");
}

TEST(PortUpdateNvram, AsksForARebootOnlyAfterSuccess) {
    const auto failed = [](const char* why) { return NamedValues{{"Reboot Required", "false"}, {"Message", why}}; };
    const NrxStringArray update{"updatenvram", kPort, "/tmp/nvram.txt"};
    EXPECT_EQ(PortCommand({"updatenvram", kPort}).values(), failed("Failed, Invalid parameter"));
    EXPECT_EQ(PortCommand(update).values(), failed("Failed, File not found"));
    EXPECT_EQ(model.nvramFile, "");
    harness::PutFile("/tmp/nvram.txt", "");
    EXPECT_EQ(PortCommand(update).values(), (NamedValues{{"Reboot Required", "true"}, {"Message", "Success"}}));
    EXPECT_EQ(model.nvramFile, "/tmp/nvram.txt");
    model.status = 6;
    EXPECT_EQ(PortCommand(update).values(), failed("Failed, NVRAM update failed"));
    model.device.DeviceNodeProperty.InterfaceType = 3;
    EXPECT_EQ(PortCommand(update).values(), failed("Failed, feature not supported for virtual port"));
}

TEST(PortFwDump, ASuccessWithoutADumpLeavesTheFileAlone) {
    harness::PutFile("/tmp/dump", "earlier");
    EXPECT_EQ(PortCommand({"-s", "fwdump", "get", kPort, "/tmp/dump"}).message(), "Failed, FW Dump Not Available");
    EXPECT_EQ(support::ReadTextFile("/tmp/dump"), "earlier");
}

TEST(TargetInfo, TellsTheStateOfTheSecureLink) {
    MGAPI_EDIFPORTENTRY& link = model.target.TargetSecurePortInfo;
    support::CopyBytes(link.RemoteWWPN, model.target.DiscTargetProperty.PortWWN);
    const std::tuple<int, int, int, std::string> cases[] = {
        {0, 0, 1, "NA"},
        {0, 0, 2, "Auth Pending"},
        {0, 0, 6, "Auth Unknown"},
        {0, 31, 1, "Auth Failed"},
        {0, 31, 2, "Auth Pending"},
        {1, 0, 3, "Login Complete"},
        {1, 0, 4, "Auth Pending"},
        {1, 31, 5, "Auth Pending"},
        {1, 31, 6, "Auth Unknown"},
        {2, 31, 0, "Auth Unknown"},
        {1, 31, 4, "Auth Complete"},
    };
    for (const auto& [remote, rekeys, auth, state] : cases) {
        std::tie(link.RemoteState, link.RekeyCount, link.AuthState) = std::tie(remote, rekeys, auth);
        EXPECT_EQ(TargetInfo()["Session State"], state) << remote << rekeys << auth;
        EXPECT_EQ(TargetInfo()["Secure Mode"], state == "Auth Complete" ? "Enabled" : "Disabled");
    }
    link.RemoteType = 2;
    EXPECT_THAT(TargetInfo().values(),
                IsSupersetOf(NamedValues{{"Remote Type", "Initiator"}, {"Rekey Count", "0x1F"}}));
    link.RemotePID[2] = 1;
    EXPECT_THAT(
        TargetInfo().values(),
        IsSupersetOf(NamedValues{
            {"Remote Type", "Unknown"}, {"Session State", "NA"}, {"Secure Mode", "Disabled"}, {"Rekey Count", "0x0"}}));
}

TEST(LunInfo, ShowsTheWholeUniqueIdAndARoundedDownSize) {
    model.lun.LunMaxLogicalBlockAddress = 2'097'151;
    model.lun.LunBytesPerBlock = 512;
    EXPECT_EQ(Execute<FCLunCmdsProcessor>({"-v", "info", "getcli", kLun}),
              harness::TextDocument("LunInformation:\nMessage: Success\nLunInfo: LunInfoList:\nLun Number: 12\n"
                                    "Vendor ID: \nProduct ID: \nProduct Revision: \nLun Worldwide Unique ID: NA\n"
                                    "Lun Size In MB: 1023\n"));
    model.lun.WWULN[1] = 0xAB;
    EXPECT_THAT(Document<FCLunCmdsProcessor>({"-v", "info", "get", kLun}).item("LunInfo")["Lun Worldwide Unique ID"],
                testing::MatchesRegex("00-AB(-00){30}"));
}

TEST(PortDPortDiag, OnlyModeOneIsOnAndAFailedReadIsNoMode) {
    const auto dport = [](const char* verb, const char* value = "true") {
        return PortCommand({"-s", "dportdiag", verb, kPort, value});
    };
    model.dportMode = 2;
    EXPECT_EQ(dport("get").values(), (NamedValues{{"Message", "Success"}, {"Diagnostics Port Status", "false"}}));
    EXPECT_EQ(dport("run").message(), "Failed, Port not in diagnostics mode");

    model.dportMode = static_cast<MG_INT32>(MGAPI_FAILURE);
    for (const char* verb : {"get", "set", "run"}) {
        EXPECT_EQ(dport(verb).message(), "Failed, DPortDiag read failed") << verb;
    }
    EXPECT_EQ(dport("get")["Diagnostics Port Status"], "false");
}

std::size_t g_refusedSize = 0;

TEST(DataBlock, AnAnswerWithoutRoomForItsBlockIsAMemoryErrorThatChangesNothing) {
    model.device.DevicePortProperty = {
        .PortState = SD_PORT_STATE_ONLINE, .SupportedSpeed = 0x40, .ScmFabricConnectionFlags = 1};
    model.device.DeviceDriverProperty.Attributes = 1U << 26;
    support::CopyBytes(model.congestion[1].PortWWN, model.target.DiscTargetProperty.PortWWN);
    model.congestion[0].next = &model.congestion[1];
    struct Case {
        harness::Structure (*command)(const NrxStringArray&);
        NrxStringArray words;
        const char* listField;
        std::size_t blockBytes;
    };
    const Case cases[] = {
        {TargetCommand, {"-v", "tsdma", "get", kTarget}, "Target TSDMA Info", 4096},
        {TargetCommand, {"-v", "tsdma", "set", kTarget, "32_Gbps"}, "Target TSDMA Info", 4096},
        {PortCommand, {"-s", "scmstats", "get", kPort}, "Port FCGD Stats", 8192},
        {PortCommand, {"-s", "scmchk", "get", kPort}, "Port FCGD Status", 4096},
        {TargetCommand, {"-v", "scmstats", "get", kTarget}, "Target FCGD Stats", 8192},
        {TargetCommand, {"-v", "scmchk", "get", kTarget}, "Target FCGD Status", 4096},
    };
    for (const Case& each : cases) {
        const std::string name = each.words[1] + " " + each.words[2];
        const int speedsSet = model.speedsSet;
        g_refusedSize = each.blockBytes;
        std::optional<harness::Structure> refused;
        {
            const harness::AllocationFailures failures([](std::size_t size) { return size == g_refusedSize; });
            refused = each.command(each.words);
        }
        EXPECT_EQ(refused->message(), "Failed, Memory Error") << name;
        EXPECT_THAT(refused->items(each.listField), testing::IsEmpty()) << name;
        EXPECT_EQ(model.speedsSet, speedsSet) << name;

        const harness::Structure shown = each.command(each.words);
        EXPECT_EQ(shown.message(), "Success") << name;
        EXPECT_THAT(shown.item(each.listField)["Data"], testing::StartsWith("Node Name: ")) << name;
    }
    EXPECT_EQ(model.speedsSet, 1);
}

// Sixty-three empty optical element descriptors fill the 508 bytes of an answer and decode into some 21 KB of lines,
// more than the answer's text buffer of 16384 bytes holds: the text ends with the last section that fits whole.
TEST(DataBlock, TheRdpTextStopsAtTheFirstSectionBeyondItsBuffer) {
    model.device.DevicePortProperty.PortState = SD_PORT_STATE_ONLINE;
    const auto rdpText = [](uint32_t descriptors) {
        constexpr uint32_t kOpticalElementTag = 0x10007;
        model.rdp.assign(4 * (1 + 2 * descriptors), 0);
        support::MutableByteView rdp(model.rdp);
        rdp.write(0, support::be32(static_cast<uint32_t>(model.rdp.size())));
        for (uint32_t i = 0; i < descriptors; ++i) rdp.write(4 + 8 * i, support::be32(kOpticalElementTag));
        const harness::Structure shown = PortCommand({"-s", "rdp", "get", kPort});
        EXPECT_EQ(shown.message(), "Success");
        return shown.item("Read Diagnostics Parameters Data")["RDPInfo"];
    };
    const std::string section = rdpText(1);
    ASSERT_FALSE(section.empty());
    std::string expected;
    while (expected.size() + section.size() <= 16383) expected += section;
    ASSERT_LT(expected.size(), 63 * section.size());
    EXPECT_EQ(rdpText(63), expected);
}

// A decode that runs out of memory must leave one document, the failure's: not a half-written one and another behind.
TEST(DataBlock, ADecodeThatRunsOutOfMemoryLeavesOnlyTheFailureDocument) {
    model.device.DevicePortProperty.PortState = SD_PORT_STATE_ONLINE;
    // Thirty-one FEC descriptors, which decode into some 4 KB of lines.
    constexpr uint32_t kFecTag = 0x10005, kDescriptors = 31, kDescriptorWords = 4;
    model.rdp.assign(4 * (1 + kDescriptors * kDescriptorWords), 0);
    support::MutableByteView rdp(model.rdp);
    rdp.write(0, support::be32(static_cast<uint32_t>(model.rdp.size())));
    for (uint32_t i = 0; i < kDescriptors; ++i) {
        const size_t at = 4 + 16 * i;
        rdp.write(at, support::be32(kFecTag));
        rdp.write(at + 4, support::be32(8));
        rdp.write(at + 8, support::be32(i));
        rdp.write(at + 12, support::be32(i + 1));
    }
    std::ranges::fill(support::MutableBytesOf(model.sfp), 0x41);
    const std::pair<NrxStringArray, const char*> commands[] = {
        {{"-s", "rdp", "get", kPort}, "Read Diagnostics Parameters Data"},
        {{"-s", "dmi", "get", kPort}, "Dmi Info"},
        {{"-s", "dmi", "getraw", kPort}, "Dmi Info"},
    };
    for (const auto& [words, listField] : commands) {
        const std::string name = words[1] + " " + words[2];
        const std::string refused = Printed([&] {
            const harness::AllocationFailures failures([](std::size_t size) { return size >= 700 && size < 8192; });
            NrxStringArray given = words;
            PhysicalPortCmdsProcessor node({});
            PhysicalPortCmdsProcessor::InvokeCmdProcessor(node.GetCmdProcessor(given), given);
        });
        const auto documents = [](const std::string& text) {
            size_t count = 0;
            for (size_t at = text.find("<?xml"); at != std::string::npos; at = text.find("<?xml", at + 1)) ++count;
            return count;
        };
        EXPECT_EQ(documents(refused), 1U) << name << ":\n" << refused;
        const harness::Structure failure = harness::ParseDocument(refused).items.at(0);
        EXPECT_EQ(failure.message(), "Failed, Unknown") << name << ": neither command names a memory error";
        EXPECT_THAT(failure.items(listField), testing::IsEmpty()) << name;

        const std::string shown = Execute<PhysicalPortCmdsProcessor>(words);
        EXPECT_EQ(documents(shown), 1U) << name;
        EXPECT_EQ(harness::ParseDocument(shown).items.at(0).message(), "Success") << name;
    }
}

}  // namespace
}  // namespace fcplugin

// In this test program, these take the place of the management library's.

using fcplugin::model;

MGAPI_AdapterEntryList* MGAPI_GetAdapterList() { return model.present ? &model.list : nullptr; }

MGAPI_STATUS MGAPI_GetAdapterAsicBoardTemperature(MGAPISDMDevice*, MGAPI_BoardThermalTemp* temperature) {
    temperature->IntTemp = -5;
    return model.status;
}

MGAPI_STATUS MGAPI_GetLockdownStatus(MGAPISDMDevice*, MGAPI_LOCKDOWNINFO* info) {
    *info = model.lockdown;
    return model.status;
}

MGAPI_STATUS MGAPI_GetVpd(MG_UINT32, MG_UINT32, MG_UINT8* buffer, MG_UINT32* size) {
    support::CopyBytes({buffer, *size}, support::TextBytes(model.vpd));
    return model.status;
}

MGAPI_STATUS MGAPI_UpdateAdapterNVRAMFromFile(MGAPISDMDevice*, const MG_INT8* fileName) {
    model.nvramFile = fileName;
    return model.status;
}

MGAPI_STATUS MGAPI_IsMezzAdapter(MGAPISDMDevice*, MG_BOOLEAN* isMezzanine) {
    *isMezzanine = 0;
    return 0;
}

MG_INT32 MGAPI_CheckAdapterDPortOption(MGAPISDMDevice*) { return model.dportMode; }

MG_INT32 MGAPI_ConfigureAdapterDPortSettings(MGAPISDMDevice*, MG_UINT8, MG_BOOLEAN) { return 0; }

MGAPI_STATUS MGAPI_SDGetFwDump2(MG_UINT32, MG_UINT32, MG_UINT8** buffer, MG_UINT32* size) {
    // As the library answers when it has no device list.
    *buffer = nullptr;
    *size = 0;
    return model.status;
}

MGAPI_STATUS MGAPI_GetTargetLinkSpeed(MGAPISDMDevice*, MG_UINT16, MG_UINT32* speed) {
    *speed = model.targetSpeed;
    return 0;
}

MGAPI_STATUS MGAPI_SetTargetLinkSpeed(MGAPISDMDevice*, MG_UINT16, MG_UINT32) {
    ++model.speedsSet;
    return 0;
}

MGAPI_STATUS MGAPI_GetSCMRStatisticsList(MGAPISDMDevice*, MGAPI_SANCONGMGMTV2** list) {
    *list = &model.congestion[0];
    return 0;
}

MGAPI_STATUS MGAPI_FreeSCMRStatisticsList(MGAPI_SANCONGMGMTV2*) { return 0; }

MGAPI_STATUS MGAPI_DiagnosticsRDPTest(MGAPISDMDevice*, MG_UINT8* data, MG_UINT32* size) {
    if (*size < model.rdp.size()) return MGAPI_FAILURE;
    std::ranges::copy(model.rdp, data);
    *size = static_cast<MG_UINT32>(model.rdp.size());
    return 0;
}

MGAPI_STATUS MGAPI_GetSFPData(MGAPISDMDevice*, MGAPI_SFP_DATA* data) {
    *data = model.sfp;
    return 0;
}
