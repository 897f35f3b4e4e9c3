// The inventory commands, and answers of the library that no simulated adapter yields, over a hand-made model.
#include <gmock/gmock.h>

#include <cstring>
#include <optional>

#include "esx-cli-plugin/commands/chip_family.hpp"
#include "esx-cli-plugin/commands/congestion.hpp"
#include "esx-cli-plugin/commands/identifiers.hpp"
#include "esx-cli-plugin/commands/lun/lun.hpp"
#include "esx-cli-plugin/commands/port/port.hpp"
#include "esx-cli-plugin/commands/target/target.hpp"
#include "esx-cli-plugin/common/debug_log.hpp"
#include "formats/sff_diagnostics.hpp"
#include "support/file.hpp"
#include "support/text.hpp"
#include "support/wwn.hpp"
#include "tests/esx-cli-plugin/printed.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

// The plug-in's, which the dmi report fills.
extern "C" float valueArray[formats::sff::kQuantities][formats::sff::kLevels];

namespace fcplugin {
namespace {

using harness::NamedValues;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using namespace std::string_literals;

// Each identifier extends the one before it. The hex pairs must equal the WWPNs that the model's
// constructor plants, and 12 its LunID, or nothing resolves.
const std::string kPort = "FC_21-00-02-C0-FE-4A-6B-01";
const std::string kTarget = kPort + "_Target_50-00-00-AA-BB-CC-DD-10";
const std::string kLun = kTarget + "_LUN_12";

// One adapter whose ports are listed in the order 1, 0; port 1 sees one target with one LUN.
struct Model {
    // A list is a count, its first node and its last, so a list of one names the same node twice.
    // The members point at each other, so a Model must stay where it was built: a copy would still
    // point into the first.
    MGAPI_SDMLun lun{.LunID = 12};
    MGAPI_SDMTarget target{.LunList = {1, &lun, &lun}};
    MGAPI_PROTOCOL entries[2]{};
    MGAPI_ProtocolList entryLists[2]{{1, &entries[0], &entries[0]}, {1, &entries[1], &entries[1]}};
    // Port 1 comes first and owns entries[0], the entry with the device and the target; port 0
    // owns entries[1]. A lookup that simply took the first port would be caught.
    MGAPI_PHYPORT ports[2]{{.PortNumber = 1, .pProtocolList = &entryLists[0], .pNext = &ports[1]},
                           {.PortNumber = 0, .pProtocolList = &entryLists[1]}};
    MGAPI_PhyPortList portList{2, &ports[0], &ports[1]};
    MGAPI_ADAPTER adapter{.pPhyPortList = &portList};
    MGAPI_AdapterEntryList list{1, &adapter, &adapter};
    // Port 1's device. The device of port 0 stays zeroed.
    MGAPISDMDevice& device = entries[0].FCInfo.mSDMDevice;

    // What the library answers.
    bool present = true;
    // Shared by the temperature, lockdown, VPD, SFP, NVRAM and dump calls, so setting it fails all
    // of them together. The mezzanine, beacon, target speed and congestion calls return 0 whatever
    // it holds.
    MGAPI_STATUS status = 0;
    MGAPI_LOCKDOWNINFO lockdown{};
    std::string vpd;
    // The port starts at 99 so that the later check for port 0 cannot pass unless a read took
    // place.
    MG_UINT32 vpdHandle = 0, vpdPort = 99, vpdSize = 0;  ///< what the last VPD read asked for
    MGAPI_SFP_DATA sfp{};
    int sfpReads = 0;
    bool sfpZeroedOnEntry = false;
    std::string nvramFile;
    // Doubles as the error channel: the D-Port check returns its mode directly, and a failed read
    // is MGAPI_FAILURE in the same number.
    MG_INT32 dportMode = 0;
    MG_BOOLEAN mezzanine = 0;
    int modeReads = 0;  ///< beacon and D-Port mode reads
    MG_UINT32 targetSpeed = SD_SPEED_8GBIT;
    int speedsSet = 0;
    MGAPI_SANCONGMGMTV2 congestion[2]{};  ///< the port's record, then the target's
    bool congestionListEmpty = false;
    support::Bytes rdp;

    // Tests change the one global model and do not put it back; the first even leaves the adapter
    // without a port list. Each test therefore counts on starting with a model fresh from this
    // constructor.
    Model() {
        support::SetFieldText(adapter.AdapterModel, "QX");
        support::SetFieldText(adapter.SerialNumber, "S1");
        support::Wwn::fromNumber(0x210002C0FE4A6B01).copyTo(entries[0].FCInfo.WWPN);
        support::Wwn::fromNumber(0x500000AABBCCDD10).copyTo(target.DiscTargetProperty.PortWWN);
        // With this chip both the temperature and the lockdown states are read. Tests that need a
        // family without them replace the device ID.
        device.DeviceChipProperty = {.VendorID = 0x1077, .DeviceID = 0x2281};
        device.DeviceHandle = 77;
        device.TargetList = {1, &target, &target};
    }
} model;

// Runs one command line as the plug-in does: the node picks the processor for the words, which
// then runs while its output is captured. The words are taken by value, so the caller's array is
// unchanged and can be used again in failure messages. The result code is stored only if asked
// for.
template <class Node>
std::string Execute(NrxStringArray words, Result* result = nullptr) {
    Node node({});
    return Printed([&] {
        const Result returned = Node::InvokeCmdProcessor(node.GetCmdProcessor(words), words);
        if (result) *result = returned;
    });
}

/// The debug log of one port command at level 1.
std::string PortDebugLog(const NrxStringArray& words) {
    dwDbgLevel = 1;
    Execute<PhysicalPortCmdsProcessor>(words);
    // Back to 0 before the file is read, so that commands run through Execute alone add no debug
    // lines.
    dwDbgLevel = 0;
    return harness::FileContent(GetInstallationPath());
}

// For commands whose output is a document; the "cli" twins print plain text and go through
// Execute.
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

// Words are matched in any case, runs of underscores count as one, and further parts after the
// serial number are ignored.
TEST(Identifiers, AnAdapterResolvesToItsLowestPort) {
    PortRef found;
    const auto resolve = [&](const char* word) { return GetPhyPortFromAdapterString({word}, &model.list, found); };
    for (const char* word : {"Adapter_QX_S1", "ADAPTER_qx_s1", "Adapter__QX__S1", "Adapter_QX_S1_extra"}) {
        // Cleared for each word, so that the entry found for the word before cannot satisfy the
        // check.
        found = {};
        EXPECT_EQ(resolve(word), 0U) << word;
        // entries[1] belongs to port 0, the lowest number although it is listed second.
        EXPECT_EQ(found.entry, &model.entries[1]);
    }
    for (const char* word : {"Port_QX_S1", "Adapter_QX", ""}) EXPECT_EQ(resolve(word), 6U) << word;

    // A model name that itself holds the separator must still match, so the word cannot simply be
    // split into three parts.
    support::SetFieldText(model.adapter.AdapterModel, "Q_X");
    EXPECT_EQ(resolve("adapter_q_x_S1"), 0U);
    support::SetFieldText(model.adapter.AdapterModel, "");
    EXPECT_EQ(resolve("Adapter__S1"), 0U);
    // An adapter that matches but has no port list gives the same 6 as a word that matches
    // nothing.
    model.adapter.pPhyPortList = nullptr;
    EXPECT_EQ(resolve("Adapter__S1"), 6U);
}

TEST(Identifiers, PortsTargetsAndLunsMatchExactly) {
    using Results = std::array<Result, 3>;
    // Puts the same words through all three lookups; the results stand in the order port, target,
    // LUN.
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
    // The form of the word is judged before the model is consulted. Without a model a well-formed
    // word gives 14 and a malformed one still gives 6. The lower-case LUN shows the difference:
    // its form is accepted, hence 14 without a model, but no LUN has exactly that name, hence 6
    // with one. A request for help gives 5 in both cases.
    for (const auto& [words, with, without] : withAndWithoutModel) {
        EXPECT_EQ(resolve(words, &model.list), with) << testing::PrintToString(words);
        EXPECT_EQ(resolve(words, nullptr), without) << testing::PrintToString(words);
    }
}

// The families are not exclusive, so code that branches on them depends on the order of its
// checks: 0x8021 belongs to two of them at once. A known device ID under another vendor belongs to
// none that is asked here.
TEST(ChipFamily, OverlapsAndNeedsTheVendor) {
    EXPECT_TRUE(Is10GAdapter({0x1077, 0x8021}) && IsK4KAdapter({0x1077, 0x8021}));
    EXPECT_TRUE(IsTundraAdapter({0x1077, 0x8831}) && !IsTundraFCOrLater({0x1077, 0x8831}));
    EXPECT_FALSE(IsFerruleOrLater({0x1077, 0x2881}) || IsVesperAdapter({0x1078, 0x2281}));
    // The subsystem number 0x02F3 is enough while the field before it is 0. With vendor 0x1078 the
    // answer is no, even though that field is filled.
    EXPECT_TRUE(IsDellAdapter({0x1077, 0, 0, 0x02F3}) && !IsDellAdapter({0x1078, 0, 0x1028}));
}

// A list without a host prints no document at all, while a get still answers with one that carries
// the failure.
TEST(Inventory, WithoutAModelAListPrintsNothing) {
    model.present = false;
    EXPECT_EQ(Execute<PhysicalPortCmdsProcessor>({"list"}), "");
    EXPECT_EQ(PortCommand({"-s", "stats", "get", kPort}).message(), "Failed, Host not found");
}

TEST(PortInfo, NamesTheDriversCodes) {
    // A zero in the first character empties the name, which is then shown as "NA".
    model.adapter.AdapterModel[0] = 0;
    // 0x1C is 16 + 8 + 4. The maximum speed is the highest of these, 16, the same code that the
    // port speed shows as "10 Gbps".
    model.device.DevicePortProperty = {.PortType = 9, .PortState = 2, .PortSpeed = 16, .SupportedSpeed = 0x1C};
    model.device.DeviceChipProperty.PcieLinkCap = 0x0188;
    model.device.DeviceChipProperty.PcieLinkStat = 0x0205;
    // The first part of the version is printed as it is and the others with two digits, so 0, 7, 0
    // gives "0.07.00".
    model.device.DeviceNodeProperty.BIPepFwVersion[1] = 7;
    // The two return values outrank their flags: 134 is shown as "Unsupported Firmware" and 113,
    // which has no text of its own, as "Unknown".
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

// "Unknown" means that the reading was tried and failed, "NA" that the chip's family does not
// offer it. 0x8031 has a temperature but no lockdown, so it shows one of each.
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

// The log gives each lockdown state as the number that the library answered for it, beside the word or the failure
// that the document shows. A reading that failed as a whole is set aside, although the model's failing call still
// writes its states: they are logged as 0.
TEST(PortInfo, TheLogGivesLockdownStatesAsNumbers) {
    const std::string prefix = "PhysicalPortInfoCmdsProcessor::CmdGetCommon: ";
    const struct {
        uint16_t chip;
        MGAPI_STATUS status;
        const char* config;
        const char* firmware;
        const char* mpi;
    } cases[] = {
        {0x2281, MGAPI_SUCCESS, "1", "0", "1"},
        {0x2281, MGAPI_FAILURE, "0", "0", "0"},
        {0x2532, MGAPI_SUCCESS, "NA", "NA", "NA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip);
        model.device.DeviceChipProperty.DeviceID = c.chip;
        model.status = c.status;
        // The firmware flag is left at 0 and the other two are 1. The log must show these flags,
        // not the return values 113 and MGAPI_LOCKDOWN_UNSUPPORTED that decide the words in the
        // document.
        model.lockdown = {.bConfig = 1, .bMPI = 1, .bFWRetVal = MGAPI_LOCKDOWN_UNSUPPORTED, .bMPIRetVal = 113};
        const std::string log = PortDebugLog({"-s", "info", "get", kPort});
        EXPECT_THAT(log, HasSubstr(prefix + "Config Lockdown=" + c.config + "\r\n"));
        EXPECT_THAT(log, HasSubstr(prefix + "Firmware Update Lockdown=" + c.firmware + "\r\n"));
        EXPECT_THAT(log, HasSubstr(prefix + "Mpi Lockdown=" + c.mpi + "\r\n"));
        EXPECT_THAT(log, HasSubstr(prefix + "Port Number=1\r\n"));
    }
}

// Plants an image, runs "vpd get" and returns the tags and values in the order shown. The images
// used with it must be ones that the command accepts, since it expects "Success".
NamedValues VpdShown(const std::string& image) {
    model.vpd = image;
    NamedValues shown;
    const harness::Structure document = PortCommand({"-s", "vpd", "get", kPort});
    EXPECT_EQ(document.message(), "Success");
    for (const harness::Structure& row : document.items("VPD Data")) {
        EXPECT_EQ(row.typeName, "TagList");
        EXPECT_EQ(row.names(), (harness::Words{"Tag", "Value"}));
        shown.emplace_back(row["Tag"], row["Value"]);
    }
    return shown;
}

TEST(PortVpd, ShowsKnownKeywordsInKeyOrder) {
    // A field is a two-letter keyword, a length byte and that many bytes. In the first image the
    // second EC replaces the first, "b" becoming "f", the three bytes of SN are shown up to their
    // zero as "d", and the lower-case pn is no keyword. The PN behind the end tag 0x78 is not
    // read. The 0x90 section gives its length as 0, yet its fields are shown.
    const std::pair<std::string, NamedValues> cases[] = {
        {"\x82\x02\0Hi\x90\0\0V9\1aEC\1bpn\1cSN\3d\0eEC\1fRV\1g\x78PN\1h"s,
         {{"Engineering Date Code", "f"},
          {"Product Identifier", "Hi"},
          {"Serial Number", "d"},
          {"Multi Boot Version", "a"}}},
        {"\x82\x05\0Alpha\x90\x0B\0PN\x04P123RV\x01\x7F\x78"s,
         {{"Product Identifier", "Alpha"}, {"Part Number", "P123"}}},
        {"V9\x01"
         "aEC\x01"
         "bSN\x01"
         "c"s,
         {{"Engineering Date Code", "b"}, {"Serial Number", "c"}, {"Multi Boot Version", "a"}}},
        {"MN\x01"
         "aRM\x01"
         "bV0\x01"
         "cV1\x01"
         "dV3\x01"
         "eV4\x01"
         "fV5\x01"
         "g\x91\0\0V2\x01h\x78"s,
         {{"Manufacturing Id", "a"},
          {"Multi Boot Version", "b"},
          {"Miscellaneous Info", "c"},
          {"Efi Driver Version", "d"},
          {"Firmware Version", "e"},
          {"Bios Version", "f"},
          {"FCode Version", "g"}}},
        {"\x78", {}},
        {"\x78PN\x01x"s, {}},
        {"SN\x02zz"s, {{"Serial Number", "zz"}}},  // no end tag: the zero bytes behind are empty fields
        {"PN\1x"s + std::string(1014, '\0') + "SN\x20xyz", {{"Part Number", "x"}}},
    };
    // The last image fills the buffer exactly: 4 + 1014 + 6 = 1024 bytes. Its zeros are 338 empty
    // fields of three bytes, which bring the walk to SN at offset 1018. That field claims 32 bytes
    // where 3 remain, so it is dropped and only PN is shown.
    for (const auto& [image, expected] : cases) EXPECT_EQ(VpdShown(image), expected) << testing::PrintToString(image);
    // It asks for port 0 of the device, with room for 1024 bytes.
    EXPECT_EQ(model.vpdHandle, 77U);
    EXPECT_EQ(model.vpdPort, 0U);
    EXPECT_EQ(model.vpdSize, 1024U);
    // A read shows its own fields only.
    EXPECT_EQ(VpdShown("V9\x01z"s), (NamedValues{{"Multi Boot Version", "z"}}));
    // The V9 of the read before must be gone, so the fields cannot be left to pile up between
    // commands.
    EXPECT_EQ(VpdShown("SN\x01z"s), (NamedValues{{"Serial Number", "z"}}));
}

TEST(PortVpd, FailuresShowAnEmptyListAndTheTwinsUsage) {
    struct Case {
        NrxStringArray words;
        bool present;
        MGAPI_STATUS status;
        Result result;
        const char* message;
    };
    // The result follows the first check that fails: the words (5 or 6), then the host (14), then
    // the read itself (41). The library's own status 7 does not reach the caller.
    const Case cases[] = {
        {{"help"}, true, 0, 5, "Failed, Unknown"},
        {{}, true, 0, 6, "Failed, Invalid parameter"},
        {{"FC_21-00-02-C0-FE-4A-6B-09"}, true, 0, 6, "Failed, Invalid parameter"},
        {{kPort}, false, 0, 14, "Failed, Host not found"},
        {{kPort}, true, 7, 41, "Failed, VPD failed"},
    };
    for (const Case& each : cases) {
        for (const bool twin : {false, true}) {
            model.present = each.present;
            model.status = each.status;
            NrxStringArray words{"-s", "vpd", twin ? "getcli" : "get"};
            words.insert(words.end(), each.words.begin(), each.words.end());
            Result result = 0;
            const std::string printed = Execute<PhysicalPortCmdsProcessor>(words, &result);
            const std::string name = testing::PrintToString(words);
            EXPECT_EQ(result, each.result) << name;
            if (twin) {
                EXPECT_THAT(printed, HasSubstr(each.message)) << name;
                // Usage is printed when the words were at fault. A missing host or a failed read
                // would not be cured by other words, so there the twin prints the message alone.
                EXPECT_EQ(printed.ends_with("Usage: get\r\n"), each.result == 5 || each.result == 6) << name;
                continue;
            }
            const harness::Structure document = harness::ParseDocument(printed).items.at(0);
            EXPECT_EQ(document.typeName, "VPDInformation") << name;
            EXPECT_EQ(document.names(), (harness::Words{"Message", "VPD Data"})) << name;
            EXPECT_EQ(document.message(), each.message) << name;
            // Even when it is empty the list keeps its declared type, so a reader of the document
            // finds the same fields after a failure.
            EXPECT_EQ(document.field("VPD Data").type, "list of structure") << name;
            EXPECT_THAT(document.items("VPD Data"), IsEmpty()) << name;
        }
    }
}

TEST(PortVpd, HelpAndUsage) {
    const std::string help = Execute<PhysicalPortCmdsProcessor>({"-s", "vpd", "help"});
    EXPECT_EQ(help,
              "\r\nFollowing is the list of available commands in the VPD command mode.\r\n"
              "For detailed information of each command, please type 'command ?'\r\n"
              "All commands are case insensitive.\r\n\r\n"
              "get         : get Corvan VPD information\r\n"
              "help        : list of available commands\r\n"
              "getcli      : get Corvan VPD information\r\n");
    // The usage text belongs to the "cli" twin, although it names the plain command. The plain one
    // prints nothing for "?", which keeps loose text out of the output that is read as a document.
    EXPECT_EQ(Execute<PhysicalPortCmdsProcessor>({"-s", "vpd", "getcli", "?"}), "Usage: get\r\n");
    EXPECT_EQ(Execute<PhysicalPortCmdsProcessor>({"-s", "vpd", "get", "?"}), "");
    EXPECT_EQ(Execute<PhysicalPortCmdsProcessor>({"-s", "vpd", "help", "?"}), help);
    EXPECT_THAT(Execute<PhysicalPortCmdsProcessor>({"help"}),
                HasSubstr("vpd         : use this command to get Corvan Fibre Channel Port's VPD info\r\n"));
}

TEST(PortVpd, DebugLinesOfTheWalkAndTheDisplay) {
    // A value of one unprintable byte: the walk logs the RV field's data in hex, as AB, while the
    // identifier string is logged as text.
    model.vpd = "\x82\x02\0Hi\x90\0\0RV\x01\xAB\x78"s;
    std::string log = PortDebugLog({"-s", "vpd", "get", kPort});
    for (const char* line : {"PhysicalPortVPDCmdsProcessor::CmdGet: Entered\r\n",
                             "PhysicalPortVPDCmdsProcessor::CmdGetCommon: Entered\r\n",
                             "PhysicalPortVPDCmdsProcessor::CmdGetCommon: MapVpdData: Entered\r\n",
                             ": tmpText= 0x82  \"Hi\"\n", ": tmpText= 0x90\n", ": tmpText= \"RV\"  AB\n",
                             ": tmpText= 0x78\n", "PhysicalPortVPDCmdsProcessor::CmdGetCommon: MapVpdData: Exiting\r\n",
                             ": Message=Success\r\n", ": Tag=Product Identifier\r\n", ": Value=Hi\r\n"}) {
        EXPECT_THAT(log, HasSubstr(line));
    }
    // The substring checks above say nothing about order, so these two place the walk's lines
    // between its entry and its exit.
    EXPECT_LT(log.find("MapVpdData: Entered"), log.find("tmpText= 0x82"));
    EXPECT_GT(log.find("MapVpdData: Exiting"), log.find("tmpText= 0x78"));

    model.status = 7;
    log = PortDebugLog({"-s", "vpd", "getcli", kPort});
    EXPECT_THAT(log, HasSubstr("PhysicalPortVPDCmdsProcessor::CmdGetCli: Entered\r\n"));
    EXPECT_THAT(log, HasSubstr("PhysicalPortVPDCmdsProcessor::CmdGetCommon: Get VPD Data failed err=7\r\n"));
    EXPECT_THAT(log, HasSubstr(": Message=Failed, VPD failed\r\n"));
    log = PortDebugLog({"-s", "vpd", "get", "FC_00"});
    EXPECT_THAT(log, HasSubstr("PhysicalPortVPDCmdsProcessor::CmdGetCommon: Get phy port failed err=6\r\n"));
}

// The usage of "help" is its listing, and like every other usage it says that it was entered.
TEST(CommandClass, EveryUsageSaysThatItWasEntered) {
    for (const char* node : {"vpd", "dmi", "stats"}) {
        for (const char* leaf : {"help", "getcli"}) {
            EXPECT_THAT(PortDebugLog({"-s", node, leaf, "?"}), HasSubstr("CmdsProcessor::Usage: Entered\r\n"))
                << node << " " << leaf;
        }
    }
    // The checks above accept any class name before "CmdsProcessor"; this one pins the name for
    // one node.
    EXPECT_THAT(PortDebugLog({"-s", "vpd", "help", "?"}),
                HasSubstr("PhysicalPortVPDCmdsProcessor::Usage: Entered\r\n"));
}

// An SFP with digital monitoring, a vendor name with a percent sign, and 25.5 C.
void PlantTransceiver() {
    model.sfp.SFPDataA0[0] = 3;
    model.sfp.SFPDataA0[92] = 0x68;
    // Exactly 16 bytes, padded with blanks and without a terminator. The "%s" shows up any place
    // where the name would be used as a format.
    std::memcpy(&model.sfp.SFPDataA0[20], "ACME 100%s      ", 16);
    // The temperature is a whole number of degrees and a fraction in 256ths: 0x19 is 25, and 0x80
    // is 128/256 or 0.5.
    model.sfp.SFPDataA2[96] = 0x19;
    model.sfp.SFPDataA2[97] = 0x80;
}

// Adds the node's words in front, so callers give just the leaf and its arguments.
harness::Structure DmiCommand(const NrxStringArray& words, Result* result = nullptr) {
    NrxStringArray all{"-s", "dmi"};
    all.insert(all.end(), words.begin(), words.end());
    return harness::ParseDocument(Execute<PhysicalPortCmdsProcessor>(all, result)).items.at(0);
}

TEST(PortDmi, GetrawShowsEachPageIn768Characters) {
    // One page counts up and the other down, so swapped pages or a shifted byte would show.
    // Together they hold every byte value in both.
    for (size_t i = 0; i < 256; ++i) {
        model.sfp.SFPDataA0[i] = static_cast<uint8_t>(i);
        model.sfp.SFPDataA2[i] = static_cast<uint8_t>(255 - i);
    }
    Result result = 1;
    const harness::Structure document = DmiCommand({"getraw", kPort}, &result);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(document.typeName, "DMIInformation");
    EXPECT_THAT(document.names(), ElementsAre("Message", "Dmi Info"));
    EXPECT_EQ(document.message(), "Success");
    const harness::Structure item = document.item("Dmi Info");
    EXPECT_EQ(item.typeName, "DMIInfoList");
    EXPECT_THAT(item.names(), ElementsAre("Dmi A0Data In Hex", "Dmi A2Data In Hex"));
    std::string a0, a2;
    for (int i = 0; i < 256; ++i) {
        // Two digits and a blank for each byte, the last one included: 256 × 3 = 768 characters.
        a0 += support::Format("%02X ", i);
        a2 += support::Format("%02X ", 255 - i);
    }
    EXPECT_EQ(item["Dmi A0Data In Hex"], a0);
    EXPECT_EQ(item["Dmi A2Data In Hex"], a2);
    // Both pages come from a single read, and the record was cleared before the library got it, so
    // bytes that the library leaves alone are zero.
    EXPECT_EQ(model.sfpReads, 1);
    EXPECT_TRUE(model.sfpZeroedOnEntry);
}

TEST(PortDmi, GetShowsTheReportAndFillsTheExportedArrays) {
    PlantTransceiver();
    Result result = 1;
    const harness::Structure document = DmiCommand({"get", kPort}, &result);
    EXPECT_EQ(result, kSuccess);
    EXPECT_THAT(document.names(), ElementsAre("Message", "Dmi Info"));
    const harness::Structure item = document.item("Dmi Info");
    EXPECT_EQ(item.typeName, "DMIInfoList");
    EXPECT_THAT(item.names(), ElementsAre("Dmi Data"));
    EXPECT_THAT(item["Dmi Data"], HasSubstr("  Vendor: ACME 100%s      \n"));
    EXPECT_THAT(item["Dmi Data"], HasSubstr("\n        Value      25.50 "));
    // Besides the text, the command leaves its numbers in the exported array; the first one is the
    // temperature that was planted.
    EXPECT_EQ(valueArray[0][0], 25.5F);
}

TEST(PortDmi, FailuresTheirMessagesAndResults) {
    struct Case {
        const char* name;
        NrxStringArray words;
        bool present;
        MGAPI_STATUS status;
        Result result;
        const char* message;
        int reads;
    };
    // A record of zeros is a read that worked but found nothing, so the result is success while
    // the message says "Data not available". Any of the nonzero statuses here becomes 13. Where
    // the words or the host are at fault, the expected 0 reads show that the transceiver was not
    // touched.
    const Case cases[] = {
        {"all zero get", {"get", kPort}, true, 0, kSuccess, "Failed, Data not available", 1},
        {"all zero getraw", {"getraw", kPort}, true, 0, kSuccess, "Failed, Data not available", 1},
        {"read fails", {"get", kPort}, true, 5, 13, "Failed, SFP DMI data read failed", 1},
        {"read fails raw", {"getraw", kPort}, true, MGAPI_FAILURE, 13, "Failed, SFP DMI data read failed", 1},
        {"help word", {"get", "help"}, true, 0, 5, "Failed, Unknown", 0},
        {"no such port", {"get", "FC_21-00-02-C0-FE-4A-6B-02"}, true, 0, 6, "Failed, Invalid parameter", 0},
        {"no FC prefix", {"getraw", "XX_21-00-02-C0-FE-4A-6B-01"}, true, 0, 6, "Failed, Invalid parameter", 0},
        {"no word", {"get"}, true, 0, 6, "Failed, Invalid parameter", 0},
        {"no model", {"get", kPort}, false, 0, 14, "Failed, Host not found", 0},
    };
    for (const Case& each : cases) {
        model.present = each.present;
        model.status = each.status;
        // The counter runs on from case to case unless it is cleared.
        model.sfpReads = 0;
        Result result = 1;
        const harness::Structure document = DmiCommand(each.words, &result);
        EXPECT_EQ(result, each.result) << each.name;
        EXPECT_EQ(document.typeName, "DMIInformation") << each.name;
        EXPECT_THAT(document.names(), ElementsAre("Message", "Dmi Info")) << each.name;
        EXPECT_EQ(document.message(), each.message) << each.name;
        EXPECT_THAT(document.items("Dmi Info"), IsEmpty()) << each.name;
        EXPECT_EQ(model.sfpReads, each.reads) << each.name;
    }
}

TEST(PortDmi, UsageComesFromTheTwinsAndHelpListsTheLeaves) {
    const std::pair<NrxStringArray, std::string> cases[] = {
        {{"-s", "dmi", "getcli", "?"}, "Usage: get [port identifier]\r\n"},
        {{"-s", "dmi", "getrawcli", "?"}, "Usage: getraw [port identifier]\r\n"},
        {{"-s", "dmi", "get", "?"}, ""},
        {{"-s", "dmi", "getraw", "?"}, ""},
    };
    for (const auto& [words, printed] : cases)
        EXPECT_EQ(Execute<PhysicalPortCmdsProcessor>(words), printed) << words[2];
    const std::string help = Execute<PhysicalPortCmdsProcessor>({"-s", "dmi", "help"});
    EXPECT_THAT(help, HasSubstr("available commands in the port dmi command mode."));
    EXPECT_THAT(help, HasSubstr("get         : Get Corvan Physical Port SFP DMI information\r\n"
                                "getraw      : Get Corvan Physical Port SFP DMI information as raw hex data\r\n"
                                "help        : List of available commands\r\n"
                                "getcli      : Get Corvan Physical Port SFP DMI information\r\n"
                                "getrawcli   : Get Corvan Physical Port SFP DMI information as raw hex data\r\n"));
}

// Without memory for the report the command fails, rather than answer "Success" with an empty "Dmi Data"; every
// class tells that failure in the same words, whether or not it lists the code.
TEST(PortDmi, AReportWithoutMemoryIsAMemoryError) {
    PlantTransceiver();
    // Filled inside the block and checked after it, when memory is available again, so the checks
    // themselves cannot be refused.
    std::optional<harness::Structure> refused;
    Result result = 0;
    {
        // The lower bound lets the small allocations of the command and of its failure document
        // through; the range is meant for the report's buffer.
        const harness::AllocationFailures failures([](std::size_t size) { return size >= 2048 && size < 65536; });
        refused = DmiCommand({"get", kPort}, &result);
    }
    EXPECT_EQ(result, kNoMemory);
    EXPECT_EQ(refused->message(), "Failed, Memory Error");
    EXPECT_THAT(refused->items("Dmi Info"), IsEmpty());
    EXPECT_EQ(DmiCommand({"get", kPort}).message(), "Success") << "the next run has its memory";
}

TEST(PortDmi, DebugLinesNameTheLeaves) {
    PlantTransceiver();
    const std::pair<const char*, const char*> cases[] = {
        {"get", "PhysicalPortDMICmdsProcessor::CmdGet: Entered\r\n"},
        {"getcli", "PhysicalPortDMICmdsProcessor::CmdGetCli: Entered\r\n"},
        {"getraw", "PhysicalPortDMICmdsProcessor::CmdGetRaw: Entered\r\n"},
        {"getrawcli", "PhysicalPortDMICmdsProcessor::CmdGetRawCli: Entered\r\n"},
    };
    for (const auto& [leaf, line] : cases)
        EXPECT_THAT(PortDebugLog({"-s", "dmi", leaf, kPort}), HasSubstr(line)) << leaf;
}

// The order of the checks shows in what reaches the library. Too few words and a missing file are
// both refused while nvramFile is still empty.
TEST(PortUpdateNvram, AsksForARebootOnlyAfterSuccess) {
    const auto failed = [](const char* why) { return NamedValues{{"Reboot Required", "false"}, {"Message", why}}; };
    const NrxStringArray update{"updatenvram", kPort, "/tmp/nvram.txt"};
    EXPECT_EQ(PortCommand({"updatenvram", kPort}).values(), failed("Failed, Invalid parameter"));
    EXPECT_EQ(PortCommand(update).values(), failed("Failed, File not found"));
    EXPECT_EQ(model.nvramFile, "");
    // An empty file is enough, because the command checks just that it exists and passes the name
    // on.
    harness::PutFile("/tmp/nvram.txt", "");
    EXPECT_EQ(PortCommand(update).values(), (NamedValues{{"Reboot Required", "true"}, {"Message", "Success"}}));
    EXPECT_EQ(model.nvramFile, "/tmp/nvram.txt");
    model.status = 6;
    EXPECT_EQ(PortCommand(update).values(), failed("Failed, NVRAM update failed"));
    // The status is still 6, so the different message shows that a virtual port is refused before
    // any update is tried.
    model.device.DeviceNodeProperty.InterfaceType = 3;
    EXPECT_EQ(PortCommand(update).values(), failed("Failed, feature not supported for virtual port"));
}

// The library's answer here is a status of success with a null buffer and a size of 0. That must
// count as a failure before the output file is opened for writing, or the earlier dump would be
// lost.
TEST(PortFwDump, ASuccessWithoutADumpLeavesTheFileAlone) {
    harness::PutFile("/tmp/dump", "earlier");
    EXPECT_EQ(PortCommand({"-s", "fwdump", "get", kPort, "/tmp/dump"}).message(), "Failed, FW Dump Not Available");
    EXPECT_EQ(support::ReadTextFile("/tmp/dump"), "earlier");
}

TEST(TargetInfo, TellsTheStateOfTheSecureLink) {
    MGAPI_EDIFPORTENTRY& link = model.target.TargetSecurePortInfo;
    support::CopyBytes(link.RemoteWWPN, model.target.DiscTargetProperty.PortWWN);
    // The columns are RemoteState, RekeyCount and AuthState. No single one decides: AuthState 1 is
    // "NA" without rekeys but "Auth Failed" with 31, and AuthState 4 is "Auth Complete" with 31
    // rekeys but "Auth Pending" with none.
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
        // Only a completed authentication counts as secure; "Login Complete" is still "Disabled".
        EXPECT_EQ(TargetInfo()["Secure Mode"], state == "Auth Complete" ? "Enabled" : "Disabled");
    }
    // The last row of the loop is still in place, so the count shown is its 31, in hex 0x1F.
    link.RemoteType = 2;
    EXPECT_THAT(TargetInfo().values(),
                IsSupersetOf(NamedValues{{"Remote Type", "Initiator"}, {"Rekey Count", "0x1F"}}));
    // One differing byte in the port ID and the entry no longer counts as this target's link: the
    // record still holds 31 rekeys, but 0x0 is shown.
    link.RemotePID[2] = 1;
    EXPECT_THAT(
        TargetInfo().values(),
        IsSupersetOf(NamedValues{
            {"Remote Type", "Unknown"}, {"Session State", "NA"}, {"Secure Mode", "Disabled"}, {"Rekey Count", "0x0"}}));
}

TEST(LunInfo, ShowsTheWholeUniqueIdAndARoundedDownSize) {
    // 2,097,151 × 512 is 1,073,741,312 bytes, 512 short of 1024 MB, so rounding down gives 1023.
    model.lun.LunMaxLogicalBlockAddress = 2'097'151;
    model.lun.LunBytesPerBlock = 512;
    EXPECT_EQ(Execute<FCLunCmdsProcessor>({"-v", "info", "getcli", kLun}),
              harness::TextDocument("LunInformation:\nMessage: Success\nLunInfo: LunInfoList:\nLun Number: 12\n"
                                    "Vendor ID: \nProduct ID: \nProduct Revision: \nLun Worldwide Unique ID: NA\n"
                                    "Lun Size In MB: 1023\n"));
    // One byte that is not zero turns "NA" into all 32 bytes, leading and trailing zeros included.
    model.lun.WWULN[1] = 0xAB;
    EXPECT_THAT(Document<FCLunCmdsProcessor>({"-v", "info", "get", kLun}).item("LunInfo")["Lun Worldwide Unique ID"],
                testing::MatchesRegex("00-AB(-00){30}"));
}

TEST(PortDPortDiag, OnlyModeOneIsOnAndAFailedReadIsNoMode) {
    // The value "true" is passed with each verb, although it only has a meaning for "set".
    const auto dport = [](const char* verb, const char* value = "true") {
        return PortCommand({"-s", "dportdiag", verb, kPort, value});
    };
    // The mode is compared with 1, not tested for being nonzero, so 2 reads as off and "run" is
    // refused.
    model.dportMode = 2;
    EXPECT_EQ(dport("get").values(), (NamedValues{{"Message", "Success"}, {"Diagnostics Port Status", "false"}}));
    EXPECT_EQ(dport("run").message(), "Failed, Port not in diagnostics mode");

    // The failure arrives in place of a mode. Each verb must recognise it before comparing, or
    // "run" would report a port that is merely not in diagnostics mode.
    model.dportMode = static_cast<MG_INT32>(MGAPI_FAILURE);
    for (const char* verb : {"get", "set", "run"}) {
        EXPECT_EQ(dport(verb).message(), "Failed, DPortDiag read failed") << verb;
    }
    EXPECT_EQ(dport("get")["Diagnostics Port Status"], "false");
}

TEST(PortStandUpGates, OnlyAMezzanineFlagOfOneRefusesTheCommand) {
    const auto get = [](const char* node) { return PortCommand({"-s", node, "get", kPort}).message(); };
    // Nonzero but not 1, so both commands go on to read their mode, once each.
    model.mezzanine = 2;
    EXPECT_EQ(get("beacon"), "Success");
    EXPECT_EQ(get("dportdiag"), "Success");
    EXPECT_EQ(model.modeReads, 2);

    model.mezzanine = 1;
    EXPECT_EQ(get("beacon"), "Failed, feature not supported");
    EXPECT_EQ(get("dportdiag"), "Failed, Feature not supported for this port");
    // Still 2: the refusal comes before the port is asked for its mode.
    EXPECT_EQ(model.modeReads, 2);
}

// Read by the predicate in the test below, which captures nothing and so cannot be handed the size
// directly.
std::size_t g_refusedSize = 0;

TEST(DataBlock, AnAnswerWithoutRoomForItsBlockIsAMemoryErrorThatChangesNothing) {
    // Port state, speed, driver attributes and connection flags are set so that the six commands
    // succeed once they have their memory; otherwise the second run of each case would fail too.
    model.device.DevicePortProperty = {
        .PortState = SD_PORT_STATE_ONLINE, .SupportedSpeed = 0x40, .ScmFabricConnectionFlags = 1};
    model.device.DeviceDriverProperty.Attributes = 1U << 26;
    support::CopyBytes(model.congestion[1].PortWWN, model.target.DiscTargetProperty.PortWWN);
    // The target's record is reached through the port's, as the library's list would have it.
    model.congestion[0].next = &model.congestion[1];
    struct Case {
        harness::Structure (*command)(const NrxStringArray&);
        NrxStringArray words;
        const char* listField;
        // The exact size of the allocation to refuse. A block that changes size must be followed
        // here, or nothing is refused and the command succeeds.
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
        // The block has to be obtained before the speed is set; in the other order "tsdma set"
        // would report a failure after it had changed the target.
        EXPECT_EQ(model.speedsSet, speedsSet) << name;

        // The same words again, now with memory, to show that the refusal was the only thing in
        // the way.
        const harness::Structure shown = each.command(each.words);
        EXPECT_EQ(shown.message(), "Success") << name;
        EXPECT_THAT(shown.item(each.listField)["Data"], testing::StartsWith("Node Name: ")) << name;
    }
    // Of all the runs just one reached the library's setter: the second run of "tsdma set".
    EXPECT_EQ(model.speedsSet, 1);
}

std::vector<MGAPI_SANCONGMGMTV2> g_records;

// The list is freed as it is read, so a copy that kept its link would lead into freed records.
TEST(CongestionRecords, CopiesLeadNowhereAndAnEmptyListIsAFailedRead) {
    // A command table with a single verb, made for this test so that the reader runs inside a real
    // request. A failure in it then comes back as the result of run(). The worker captures
    // nothing, hence the global for its records.
    static constexpr Verb kRead[] = {{.name = "get", .worker = [](Request& request) {
                                          g_records = ReadCongestionRecords(request, {.entry = &model.entries[0]});
                                      }}};
    constexpr CommandTable kTable{.className = "Records", .mode = "records", .verbs = kRead};
    const auto read = [&] {
        Serializer out;
        Result result = kSuccess;
        // The text that the request prints is of no interest here and is discarded.
        Printed([&] { result = Request(out, Serializer::eOutputFormat::kText, kTable, kRead[0], {}).run(); });
        return result;
    };
    model.congestion[0].next = &model.congestion[1];
    // Marks the second record, so that the check below shows that both were copied and in what
    // order.
    model.congestion[1].Result = 7;
    EXPECT_EQ(read(), kSuccess);
    ASSERT_EQ(g_records.size(), 2U);
    EXPECT_EQ(g_records[1].Result, 7);
    for (const MGAPI_SANCONGMGMTV2& record : g_records) EXPECT_EQ(record.next, nullptr);

    // The library call still returns success, so the missing list itself has to be treated as the
    // failure.
    model.congestionListEmpty = true;
    model.device.DeviceDriverProperty.Attributes = 1U << 26;
    model.device.DevicePortProperty.ScmFabricConnectionFlags = 1;
    EXPECT_EQ(read(), kCfgReadFailed);
    EXPECT_EQ(TargetCommand({"-v", "scmstats", "get", kTarget}).message(), "Failed, Unknown");
}

// Sixty-three empty optical element descriptors fill the 508 bytes of an answer and decode into some 21 KB of lines,
// more than the answer's text buffer of 16384 bytes holds: the text ends with the last section that fits whole.
TEST(DataBlock, TheRdpTextStopsAtTheFirstSectionBeyondItsBuffer) {
    model.device.DevicePortProperty.PortState = SD_PORT_STATE_ONLINE;
    const auto rdpText = [](uint32_t descriptors) {
        constexpr uint32_t kOpticalElementTag = 0x10007;
        // One word for the length and two for each descriptor, its tag and its own length. The
        // lengths stay 0, which makes the descriptors empty: 63 of them take 4 × 127 = 508 bytes.
        model.rdp.assign(4 * (1 + 2 * descriptors), 0);
        support::MutableByteView rdp(model.rdp);
        rdp.write(0, support::be32(static_cast<uint32_t>(model.rdp.size())));
        for (uint32_t i = 0; i < descriptors; ++i) rdp.write(4 + 8 * i, support::be32(kOpticalElementTag));
        const harness::Structure shown = PortCommand({"-s", "rdp", "get", kPort});
        EXPECT_EQ(shown.message(), "Success");
        return shown.item("Read Diagnostics Parameters Data")["RDPInfo"];
    };
    const std::string section = rdpText(1);
    // An empty section would keep the loop below from ending.
    ASSERT_FALSE(section.empty());
    // The bound is one less than the buffer of 16384 bytes, which also has to hold the terminating
    // zero.
    std::string expected;
    while (expected.size() + section.size() <= 16383) expected += section;
    // Makes sure that 63 sections really are more than fit; otherwise the test would pass without
    // reaching the limit.
    ASSERT_LT(expected.size(), 63 * section.size());
    EXPECT_EQ(rdpText(63), expected);
}

// A decode that runs out of memory must leave one document, the failure's: not a half-written one and another behind.
TEST(DataBlock, ADecodeThatRunsOutOfMemoryLeavesOnlyTheFailureDocument) {
    model.device.DevicePortProperty.PortState = SD_PORT_STATE_ONLINE;
    // Thirty-one FEC descriptors, which decode into some 4 KB of lines.
    constexpr uint32_t kFecTag = 0x10005, kDescriptors = 31, kDescriptorWords = 4;
    // 4 × (1 + 31 × 4) = 500 bytes, which stays within the 508 of an answer.
    model.rdp.assign(4 * (1 + kDescriptors * kDescriptorWords), 0);
    support::MutableByteView rdp(model.rdp);
    rdp.write(0, support::be32(static_cast<uint32_t>(model.rdp.size())));
    for (uint32_t i = 0; i < kDescriptors; ++i) {
        // Descriptors are 16 bytes apart behind the length word: a tag, a length of 8 and two
        // counters, here i and i + 1.
        const size_t at = 4 + 16 * i;
        rdp.write(at, support::be32(kFecTag));
        rdp.write(at + 4, support::be32(8));
        rdp.write(at + 8, support::be32(i));
        rdp.write(at + 12, support::be32(i + 1));
    }
    // A record of zeros would be answered with "Data not available" and the commands under test
    // would have nothing to decode.
    std::ranges::fill(support::MutableBytesOf(model.sfp), 0x41);
    const std::pair<NrxStringArray, const char*> commands[] = {
        {{"-s", "rdp", "get", kPort}, "Read Diagnostics Parameters Data"},
        {{"-s", "dmi", "get", kPort}, "Dmi Info"},
        {{"-s", "dmi", "getraw", kPort}, "Dmi Info"},
    };
    for (const auto& command : commands) {
        // Named, not bound: clang's C++20 lets no lambda capture a structured binding.
        const NrxStringArray& words = command.first;
        const char* const listField = command.second;
        const std::string name = words[1] + " " + words[2];
        const std::string refused = Printed([&] {
            // Set up inside the captured call, so the refusals end before Printed returns what it
            // collected.
            const harness::AllocationFailures failures([](std::size_t size) { return size >= 700 && size < 8192; });
            NrxStringArray given = words;
            PhysicalPortCmdsProcessor node({});
            PhysicalPortCmdsProcessor::InvokeCmdProcessor(node.GetCmdProcessor(given), given);
        });
        const auto documents = [](const std::string& text) {
            size_t count = 0;
            // Each document opens with an XML declaration, so counting those counts the documents,
            // even a half-written one.
            for (size_t at = text.find("<?xml"); at != std::string::npos; at = text.find("<?xml", at + 1)) ++count;
            return count;
        };
        EXPECT_EQ(documents(refused), 1U) << name << ":\n" << refused;
        const harness::Structure failure = harness::ParseDocument(refused).items.at(0);
        EXPECT_EQ(failure.message(), "Failed, Memory Error") << name;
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

// A null list is how the commands learn that there is no host.
MGAPI_AdapterEntryList* MGAPI_GetAdapterList() { return model.present ? &model.list : nullptr; }

// The value is written even when the status is a failure, so a command that ignored the status
// would show -5 in place of "Unknown".
MGAPI_STATUS MGAPI_GetAdapterAsicBoardTemperature(MGAPISDMDevice*, MGAPI_BoardThermalTemp* temperature) {
    temperature->IntTemp = -5;
    return model.status;
}

MGAPI_STATUS MGAPI_GetLockdownStatus(MGAPISDMDevice*, MGAPI_LOCKDOWNINFO* info) {
    *info = model.lockdown;
    return model.status;
}

MGAPI_STATUS MGAPI_GetVpd(MG_UINT32 device, MG_UINT32 port, MG_UINT8* buffer, MG_UINT32* size) {
    // Noted before anything can fail, so a test can check what was asked for whatever the answer.
    std::tie(model.vpdHandle, model.vpdPort, model.vpdSize) = std::tie(device, port, *size);
    // The size is not changed to the image's length, so the caller has to find the end of the data
    // from the data.
    support::CopyBytes({buffer, *size}, support::TextBytes(model.vpd));
    return model.status;
}

MGAPI_STATUS MGAPI_GetSFPData(MGAPISDMDevice* device, MGAPI_SFP_DATA* data) {
    ++model.sfpReads;
    // Another port's device is refused, which catches a command that resolved the wrong port.
    if (device != &model.device) return MGAPI_FAILURE;
    // Must come before the copy below, which overwrites what the caller passed in.
    model.sfpZeroedOnEntry = support::AllBytesAre(support::BytesOf(*data), 0);
    if (model.status == 0) *data = model.sfp;
    return model.status;
}

MGAPI_STATUS MGAPI_UpdateAdapterNVRAMFromFile(MGAPISDMDevice*, const MG_INT8* fileName) {
    // The name is kept even if the status is a failure; the file itself is not opened.
    model.nvramFile = fileName;
    return model.status;
}

// The flag is passed on as it is, including values other than 0 and 1.
MGAPI_STATUS MGAPI_IsMezzAdapter(MGAPISDMDevice*, MG_BOOLEAN* isMezzanine) {
    *isMezzanine = model.mezzanine;
    return 0;
}

MGAPI_STATUS MGAPI_GetAdapterBeaconStatus(MGAPISDMDevice*, MGAPI_BEACON_TYPE* state) {
    ++model.modeReads;
    *state = OFFBeaconType;
    return 0;
}

MG_INT32 MGAPI_CheckAdapterDPortOption(MGAPISDMDevice*) {
    // Counted together with the beacon reads, since both tell whether a command got past its
    // mezzanine check.
    ++model.modeReads;
    return model.dportMode;
}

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
    // Counts the call without changing targetSpeed, so a later read still gives the old speed.
    ++model.speedsSet;
    return 0;
}

MGAPI_STATUS MGAPI_GetSCMRStatisticsList(MGAPISDMDevice*, MGAPI_SANCONGMGMTV2** list) {
    *list = model.congestionListEmpty ? nullptr : &model.congestion[0];
    return 0;
}

// The records are members of the model and were not allocated, so there is nothing to release.
MGAPI_STATUS MGAPI_FreeSCMRStatisticsList(MGAPI_SANCONGMGMTV2*) { return 0; }

MGAPI_STATUS MGAPI_DiagnosticsRDPTest(MGAPISDMDevice*, MG_UINT8* data, MG_UINT32* size) {
    // On entry the size is the caller's room and on return the length of the answer. An answer
    // that does not fit is refused as a whole.
    if (*size < model.rdp.size()) return MGAPI_FAILURE;
    std::ranges::copy(model.rdp, data);
    *size = static_cast<MG_UINT32>(model.rdp.size());
    return 0;
}
