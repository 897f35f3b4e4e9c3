#include "mgapi/common/src/cli/command_line.hpp"

#include <gtest/gtest.h>
#include <mgapi/command_line.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include "mgapi/common/src/cli/event_thread.hpp"
#include "mgapi/common/src/cli/identifiers.hpp"
#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/cli/usage.hpp"
#include "mgapi/common/src/cli/user_parameters.hpp"
#include "mgapi/common/src/cli/version.hpp"
#include "mgapi/common/src/cna/cobalt_diagnostics.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/diag/exclusions.hpp"
#include "mgapi/common/src/diag/parameters.hpp"
#include "mgapi/common/src/edif/option_parser.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/monitor/edc_options.hpp"
#include "mgapi/common/src/nvram/boot_requests.hpp"
#include "mgapi/common/src/san/lun_names.hpp"
#include "mgapi/common/src/san/lun_qos.hpp"
#include "mgapi/common/src/san/qos_requests.hpp"
#include "mgapi/common/src/san/target_selection.hpp"
#include "mgapi/common/src/san/virtual_san.hpp"
#include "mgapi/common/src/selections/operations.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/menu_config.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/osd/os.hpp"
#include "support/text.hpp"
#include "support/thread_sanitizer.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/system.hpp"

namespace {
// Event codes waiting for the next query. Whichever port asks first takes them all, so a test
// fills this again before each pass it wants to see.
std::vector<SD_UINT32> g_events;
// Runs at the start of each event query, on the thread that asks. Blocking in it holds that thread
// in the middle of its pass over the ports.
std::function<void()> g_onEventQuery;
}  // namespace

// Delivers the queued events to the port that asks first.
extern "C" SD_UINT32 SDGetAen(int, ASYNCEVENT* events, SD_UINT32 size, SD_UINT32* count) {
    // Called before the queue is touched, so a hook may wait here without any event having been
    // handed out yet.
    if (g_onEventQuery) g_onEventQuery();
    // The size is in bytes, so the copy stops at the number of whole records that fit. The count
    // set next is the full queue length, even when fewer were copied.
    for (size_t i = 0; i < g_events.size() && i < size / sizeof *events; ++i) events[i].EventCode = g_events[i];
    *count = g_events.size();
    // Emptying the queue makes every later port get a count of zero, so an event is delivered once
    // and not once per port.
    g_events.clear();
    return 0;
}

namespace mgapi {
namespace {
// Options in the order in which the parser stored them. Names are kept as strings of their own,
// because the view passed in need not outlive the call.
std::vector<std::pair<std::string, uint32_t>> g_memoryOptions;
}  // namespace

// The engine's own check of a memory option answers with the number that the value names.
int ParseCobaltDiagnosticsUserInputs(std::string_view, std::string_view value) {
    // The text must match exactly: "1122" answers 1122, while "0x20" matches none of these and
    // falls through to 0.
    for (const int answer : {-1, 1122, 1123, 1125}) {
        if (value == std::to_string(answer)) return answer;
    }
    return 0;
}

// Takes the place of the engine's store, so that a test can count what was stored and see that a
// refused value never got here.
void AddUserConfig(std::string_view name, uint32_t value) { g_memoryOptions.emplace_back(name, value); }

namespace {

using Lines = std::vector<std::string>;

// The console capture is a member, so it is already running when the constructor body writes its
// files. Those files have relative names and land in the working directory.
class CommandLine : public testing::Test {
protected:
    CommandLine() {
        std::ofstream("adapters_adapter_provider.properties") << "\n";
        SetAppPath("/tmp/");
        // The temporary stream is destroyed at the end of the statement, which closes the file, so
        // the content is on disk before a test names it in a "-b" line.
        std::ofstream("image.bin") << "image";
    }

    // Enables the options that are gated by configuration. Tests that expect a disabled option
    // must run that line before calling this, since nothing here closes the gates again.
    static void openGates() {
        std::ofstream file(TCLIGetConfigFileName());
        for (const char* key :
             {"hba.nvram.program", "host.monitor.temperature", "hba.utility.fwtable", "hba.virtual.qos",
              "hba.diagnostics.fcping", "hba.utility.edc", "hba.diagnostics.lcb"}) {
            file << "node." << key << ".enable=1\n";
        }
        // This gate is set in memory rather than in the file, so it stays open for later tests in
        // the same process.
        ParserConfig[1] = {.CL_Name = "Enable_Adapter_Statistics", .CL_UserValue = 1};
    }

    // The word W stands for a world wide name.
    int call(int (*entry)(int, char**), const std::string& line) {
        // The first word plays the program name, and the count passed to the entry point includes
        // it.
        Lines words{"vexcli"};
        // The replacement applies to whole words only, so a W inside a longer word stays as it is.
        for (const auto word : support::Tokens(line)) words.emplace_back(word == "W" ? "2100002400000001" : word);
        std::vector<char*> argv;
        // Pointers are taken only once all the words are in place, because a growing vector moves
        // its strings. They are valid until this call returns, so the parser has to copy whatever
        // it keeps.
        for (std::string& word : words) argv.push_back(word.data());
        console.clear();
        return entry(static_cast<int>(argv.size()), argv.data());
    }

    // Goes through the full entry point, so a valid line is also carried out, whereas parse stops
    // at the option state.
    int run(const std::string& line) { return call(RunFCCommandLine, line); }

    // Resets the option state first, so that flags set by an earlier line cannot satisfy the check
    // on this one.
    int parse(const std::string& line) {
        InitializeParameters();
        return call(ParseArg, line);
    }

    harness::ConsoleCapture console;
};

// Each accepted line must print nothing, leave the error flag clear and leave the expected
// operation number behind. A few rows still return a status other than 0.
TEST_F(CommandLine, ValidLinesSetTheOptionState) {
    struct Case {
        const char* line;
        int operation;
        // A lambda without captures that reads the globals directly, so it must be called before
        // the next line is parsed.
        bool (*holds)();
        int status = 0;
    };
    // Some rows show conversions. LUN 65534 is held as -2, which is 65534 - 65536. "nv.bin"
    // becomes "nv.dat", while "../table" has no extension and gains one, so the dots of the path
    // are not taken for it. FN is read back as FI, and FX as FCoEConfigMax.
    const Case cases[] = {
        {"/G", -1, [] { return bHostInfo == 1; }},
        {"-s -pr fc --28xx -c /force", -1,
         [] { return bSilent && bAllHBA && g_AdapterFamilyType == 9 && g_ForceUpdate; }},
        {"-i vpd", 111, [] { return bAllHBA == 1; }},
        {"-i 128 /flash", 162, [] { return deviceNumber == 128 && bSearchByDevNumber; }},
        {"-l W 01:02:03 65534", -1, [] { return bSearchByDevWWPN && targetPortID[2] == 3 && lunID == -2; }},
        {"-l -h", -1, [] { return bHBALunInfo && bHelp; }},
        {"-n 0 EB Enable FR 2112", -1,
         [] { return RetrieveValueFromUserNVRAMConfig("EB") == 0 && RetrieveValueFromUserNVRAMConfig("FR") == 2112; }},
        {"-n 0 IBM", -1, [] { return bLoadNVRAMTemplate && !bUpdateHBAParam; }},
        {"-p 0 W W 010203 255", -1, [] { return g_cmdtargetitemlist.at(0).targetid == 255; }},
        {"-m 0 unselect W W", -1, [] { return bUnSelectiveTargetLUN == 1; }},
        {"-b all --activate 1 image.bin", -1, [] { return bUpdateOptionROM && getUserOptionROMReq()->activateFw; }},
        {"-b 0 image.bin -gnvl image.bin", -1,
         [] { return bUpdateGlobalNVRAM && bUpdateOptionROM && FileName == "image.bin"; }},
        {"-b 0 -op 2 -src image.bin", -1, [] { return g_iFlashMode == 3 && !bSaveFlashToFile; }},
        {"-r 0 save nv.bin", -1, [] { return FileName == "nv.dat"; }},
        {"-u 0 save ../table", 6, [] { return FileName == "../table.dat"; }},
        {"-r 0 nv.dat --force", -1, [] { return bLoadHBANVRAMForce && !bUpdateRawNVRAM; }},
        {"-e 0 Disable all", 37, [] { return g_SDMBootDeviceList.size() == 4; }},
        {"-e 0 W W 300 ALT3", 36, [] { return g_SDMBootDeviceList.at(0).Entry == 3; }},
        {"-kr 0 -ex W tc 20 DP 0102030405060708", -1,
         [] { return CountDisableDiagDeviceList() == 1 && GetUserDiagParamValue("tc") == 20 && bCustomPattern; }},
        {"-ctp 0 tc 5", -1, [] { return bCTPingTest == 1; }},
        {"-fcep 0 -wwn W -c 3", -1, [] { return bEchoPingTest == 1; }},
        {"-fs 0 PO Enable", -1, [] { return bSetFeatures == 1; }},
        {"-ls 0 --reset", -1, [] { return bResetLinkStatus && !bViewLinkStatus; }},
        {"-tm all SetRate 300", 160, [] { return bMonitorHbaTemperature == 1; }},
        {"-tb 0 W W on", -1, [] { return g_BeaconTargetList.size() == 1; }, 132},
        {"-q 0 -targets", -1, [] { return bGetTargetLinkSpeed && bAllTarget; }, 137},
        {"-q 0 W 128", -1, [] { return g_BeaconTargetList.size() == 1; }},
        {"-sfp 0 --devaddr 0xa2 --info status", -1,
         [] { return GetUserEdcInputs()->DevAddr == 0xA2 && GetUserEdcInputs()->Option == 17; }},
        {"-qos 0 --vp W --bwspd 2.5 Mbps --vp W --bwspd 4 --lock 1", -1,
         [] { return GetUserQoSvPortList().at(0).QoSValType == 1 && GetUserQoSvPortList().at(1).QoSSettingLock == 1; }},
        {"-qos 0 --vp W --bwspd 2 mbps --vp W --bwspd 3 gbps", -1,
         [] { return GetUserQoSvPortList().at(0).QoSValType == 1 && GetUserQoSvPortList().at(1).QoSValType == 0; }},
        {"-fcoe 0 --mon --fc --lif1", -1, [] { return g_CobaltOperation == 15; }},
        {"-fcoe 0 --setparam --port1 PT 2", -1, [] { return GetUserInputForCobaltParams("PT") == 2; }},
        {"-cna 0 --fcf --set VI 7", 117, [] { return RetrieveValueFromUserFcFParamConfig("VI") == 7; }},
        {"-cna 0 --fcf --set VI 65535", 117, [] { return RetrieveValueFromUserFcFParamConfig("VI") == 65535; }},
        {"-fcoe 0 --setparam --port0 FN 1 FX 0", -1,
         [] { return GetUserInputForCobaltParams("FI") == 1 && GetUserInputForCobaltParams("FCoEConfigMax") == 0; }},
        {"-fwdump 0 dump", 43, [] { return FileName == "dump.gz"; }},
        {"-bbcr 0 --enable 15", 128, [] { return GetBBCRSCNSetting() == 15; }},
        {"-lcb 0 -BC ON", -1, [] { return bLCB == 1; }},
        {"-pc 0 --type cna", 35, [] { return bPersonalityChange == 1; }},
        {"-xmfgoem 0 --bse 1A2B", 155, [] { return g_SubSysDeviceId == 0x1A2B; }},
        {"-xmfgoem 0 --fcs out", 98, [] { return RequestedRegion() == 0xA6 && FileName == "out"; }},
    };
    // Several rows use gated options and would end as disabled without this.
    openGates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse(c.line), c.status);
        EXPECT_EQ(console.text(), "");
        EXPECT_TRUE(!bParseErr && bOptionEnable && c.holds());
        EXPECT_EQ(g_CmdOperation, c.operation);
    }
}

// Covers the whole entry point: every row must give its status and exactly the one message line.
// The rows mix values just past a limit, missing values, unknown words and options that contradict
// each other.
TEST_F(CommandLine, ARefusedLineIsExplainedOnceAndIsNoSuccess) {
    const std::string unsupported = "Unsupported command line option!";
    const std::string missing = "Option requires additional input(s)!";
    const std::string named = "Unsupported command line option 'odd'!";
    // Lines and messages are strings because some are built to length. The 300-character option
    // name shows the cut: "Invalid option '" takes 16 characters, so 239 of the name remain within
    // 255.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"-odd", 137, unsupported},
        {"/topology", 137, unsupported},
        {"-g -o", 134, missing},
        {"-f none", 1, "Unable to open file 'none' for reading!"},
        {"-tp", 136, "Topology support is currently disabled!"},
        {"-l 129", 135, "HBA instance number must be from 0 to 128!"},
        {"-t 0 zz00002400000001", 135, "Invalid World Wide Port Name!"},
        {"-l 0 W 70000", 135, "Invalid LUN ID!"},
        {"-e 0 W W 70000", 133, "Invalid LUN ID!"},
        {"-e 0 W W 65535", 111, "Invalid number!"},
        {"-p 0 W W 010203 256", 111, "Target ID value must be 0-254!"},
        {"-p 0 W W 010203 1 2200002400000002 2200002400000002 010204 1", 110, "Error: Dupplicate target ID!"},
        {"-pl 0 --set 256 0 disk", 111, "Target ID value must be 0-254!"},
        {"-n 0 HD 126", -1, "HardLoop ID value must be 0-125!"},
        {"-ha 0 " + std::string(101, 'a'), 135, "HBA/Port alias name exceeds max length (100 characters)!"},
        {"-b 0 none", 1, "Unable to open boot/multi-boot image file (none)!"},
        {"-b 0 -rg boot image.bin", 137, "Unsupported command line option 'boot'!"},
        {"-b 0 image.bin -gnvl none", 135, "Unsupported command line option 'image.bin'!"},
        {"-b 0 image.bin x -gnvl", 135, "Unsupported command line option 'image.bin'!"},
        {"-kl 0 tc 2 ti 5", 48, "Diagnostics Test Increment value (5) must be less than Test Count value (2)!"},
        {"-kl 0 tc", 134, missing},
        {"-gs 0 SetRate 4", 52, "Invalid/unsupported input!"},
        {"-qos 0 --vp W --pri low --vp W --bwper 5", 135, "Detected more than one QoS type in the command line!"},
        {"-qos 0 --vp W --bwspd 2.5 MBPS", 137, "Unsupported command line option 'MBPS'!"},
        {"-qos 0 --vp W --pri high --lock", 134, missing},
        {"-n 0 " + std::string(300, 'x') + " 1", -1, "Invalid option '" + std::string(239, 'x')},
        {"-rdp 0 --info odd", 135, unsupported},
        {"-tb all W on", 130, "Please specify the HBA instance or WWPN number!"},
        {"-tm", 137, ""},
        {"-tm 0 SetRate", 134, missing},
        {"-mpidump 0 --save", 134, missing},
        {"-fcoe 0 odd", 137, named},
        {"-fcoe 0 --info --port2", 134, "Specified FCoE engine port is invalid!"},
        {"-mbiv 0 odd file", 137, named},
        {"-vp 0 create odd 3", 137, named},
        {"-lunqos 0 --configure", 134, missing},
        {"-cna 0 --fcf --set VI 65536", -1, "Invalid VLAN id value!"},
        {"-fcoe 0 --setparam FI 1 --port0", -1, "Invalid FCoE parameter setting (FI=1)!"},
    };
    // Must come before openGates, because this line is refused as disabled only while the gates
    // are closed.
    EXPECT_EQ(run("-u 0 /version"), 136);
    EXPECT_EQ(console.lines(), Lines{"Option is currently disabled!"});
    openGates();
    for (const auto& [line, status, message] : cases) {
        EXPECT_EQ(run(line), status) << line;
        EXPECT_EQ(console.lines(), Lines{message}) << line;
    }
    // With -h after it, "-f" ends in success and silence, unlike "-f none" above, which fails on
    // the file.
    EXPECT_EQ(run("-f -h"), 0);
    EXPECT_EQ(console.text(), "");
    // The order of the two options makes no difference. The line is explained, yet the status is
    // still 0.
    for (const char* line : {"-x -h", "-h -x"}) {
        EXPECT_EQ(run(line), 0);
        EXPECT_EQ(console.lines(), Lines{"Online help is not available with XML output!"});
    }
}

// Each way that a refusal's text is stored keeps its first 255 characters.
TEST_F(CommandLine, AStoredReasonIsCutAt255Characters) {
    // The whole messages are longer than this because the word alone has 300 characters, so each
    // row really exercises the cut.
    constexpr size_t kLongestReason = 255;
    const std::string word(300, 'x');
    // Shared by the two parsers that return their text through an argument. The first row reads
    // the global status text instead.
    std::string message;
    const std::tuple<const char*, std::function<std::string()>, std::string> cases[] = {
        {"status text",
         [&] {
             run("-n 0 " + word + " 1");
             return g_statusMsg;
         },
         "Invalid option '" + word + "'!"},
        {"option parser",
         [&] {
             ParseDataPattern(word, message);
             return message;
         },
         "Invalid hexadecimal number (" + word + ")!"},
        {"encryption option parser",
         [&] {
             ParseEConfigParameters("--set", "-load", word, message);
             return message;
         },
         "Unsupported config load option (" + word + ")!"},
    };
    for (const auto& [path, stored, whole] : cases) {
        // Without this, a parser that wrote nothing could pass on text left by the row before it.
        message.clear();
        EXPECT_EQ(stored(), whole.substr(0, kLongestReason)) << path;
    }
}

// "-o" opens its file for appending as the first pass meets it; a file that cannot be opened ends the line there, so
// the second pass never sees it, and the system log counts as chosen only once it is open.
TEST_F(CommandLine, TheLogFileIsOpenedByTheFirstPass) {
    // Existing content shows that the log is appended to and not truncated.
    harness::PutFile("made", "kept\n");
    // The line is refused for "-odd", but the log opened on the way stays open, so the message
    // printed next still reaches the file.
    EXPECT_EQ(parse("-o made -odd"), 137);
    PrintMessage(kLogPlain, "appended\n");
    // The log is closed before the file is read back, so the comparison sees the finished content.
    TCLIUnInitializeLogFile();
    EXPECT_EQ(harness::FileContent("made"), "kept\nappended\n");

    // The directory is absent, so opening for append cannot create the file.
    const std::string refused = "Unable to open file '/tmp/none/log' for writing!";
    // Status 1 instead of the 137 of an unknown option shows that "-odd" was never judged. In the
    // second line "-v" comes first and still prints no version.
    for (const char* line : {"-o /tmp/none/log -odd", "-v -o /tmp/none/log"}) {
        EXPECT_EQ(run(line), 1) << line;
        EXPECT_EQ(console.lines(), Lines{refused}) << line;
    }
    // Uses parse so that the flags can be read afterwards: "-v" has left no mark although it is a
    // valid option.
    EXPECT_EQ(parse("-o /tmp/none/log -v"), 1);
    EXPECT_TRUE(bParseErr && !bGetAppVersion);

    // There is no /var/adm here, as on an ESXi host.
    for (const char* line : {"-s -o system -odd", "-o system -i vpd"}) {
        // The first of these lines asks for silence with "-s", and the refusal is printed all the
        // same.
        EXPECT_EQ(run(line), 1) << line;
        EXPECT_EQ(console.lines(), Lines{"Unable to open file '/var/adm/messages' for writing!"}) << line;
        EXPECT_EQ(bSysLog, 0) << line;
    }
    // Both lines end with 136, not with the 1 that a log which cannot be opened gives.
    EXPECT_EQ(run("-x -o system -v"), 136);
    EXPECT_EQ(run("-o -h -v"), 136);
}

// Each pair of rows straddles a limit: a word of 255 characters passes and 256 fails, a line of 2
// + 4092 = 4094 characters passes and 4095 fails, 254 words pass and 255 fail. The first row shows
// that tabs and a carriage return separate words, the second that an option file may not name
// another.
TEST_F(CommandLine, OptionFilesHaveLimits) {
    std::string words;
    for (int i = 0; i < 253; ++i) words += " -s";
    const std::pair<std::string, int> cases[] = {
        {"-ha 0\r\nmy\tport\n", 0},
        {"-g -f other", 134},
        {"-trace 0 " + std::string(255, 'a'), 0},
        {"-trace 0 " + std::string(256, 'a'), 15},
        {"-g" + std::string(4092, ' '), 0},
        {"-g" + std::string(4093, ' '), 15},
        {"-g" + words, 0},
        {"-g -s" + words, 135},
    };
    for (const auto& [content, status] : cases) {
        // Opening the stream truncates the file, so each row starts from its own content alone.
        std::ofstream("options") << content;
        // "-odd" would give 137 if it were judged, so a status of 0 shows that the words of the
        // file replace the typed ones. The size in the failure text tells apart rows that start
        // alike.
        EXPECT_EQ(parse("-odd -f options"), status) << content.substr(0, 12) << content.size();
    }
}

// A word is kept as a copy of its own; without room for it the line ends, whether it was typed or read from a file.
TEST_F(CommandLine, AWordThatCannotBeCopiedEndsTheLine) {
    // Forty characters and the terminator make 41 bytes, the one size refused below, so the other
    // allocations go through.
    std::string alias(40, 'a');
    std::ofstream("options") << "-ha 0 " << alias << "\n";
    std::string program = "x", option = "-ha", adapter = "0";
    // The vector is built by hand, before allocations are refused. Going through call would copy
    // the alias inside the refused scope and could fail in the test itself instead of in the
    // parser.
    std::vector<char*> argv{program.data(), option.data(), adapter.data(), alias.data()};
    const std::function<int()> lines[] = {
        [&] { return FirstPassParseArg(static_cast<int>(argv.size()), argv.data(), false); },
        [&] { return parse("-f options"); },
    };
    for (const auto& line : lines) {
        // The first entry does not pass through call, so nothing else clears the console for it.
        console.clear();
        int status = 0;
        {
            // The scope ends before the checks, so that building the expected text and any failure
            // message can allocate freely.
            const harness::AllocationFailures refused([](size_t size) { return size == 41; });
            status = line();
        }
        EXPECT_EQ(status, 115);
        EXPECT_EQ(console.lines(), Lines{"Unable to allocate memory!"});
    }
}

// These refusals leave the status text as it was: the binding's port id and a udev name that cannot be queued.
TEST_F(CommandLine, SomeRefusalsHaveNoTextOfTheirOwn) {
    const std::string w = "2100002400000001";
    // Static, so that lambdas without captures can read it.
    static size_t refusedSize = sizeof(UdevNameEntry);
    const std::pair<int, std::function<int()>> cases[] = {
        {131, [&] { return ParsePBParameters(w, w, "0102zz", "1"); }},
        {135,
         [] {
             const harness::AllocationFailures refused([](size_t asked) { return asked == refusedSize; });
             return ParseUDevParameters("1", "0", "disk", kOpUdevSet);
         }},
    };
    for (const auto& [status, parse] : cases) {
        // A marker text and a cleared flag show that the refusal raises the flag by itself and
        // writes no text.
        g_statusMsg = "earlier";
        bParseErr = 0;
        EXPECT_EQ(parse(), status);
        EXPECT_EQ(g_statusMsg, "earlier");
        EXPECT_NE(bParseErr, 0);
    }
    // The queue and the flag are global, so they are cleared for whichever test runs next in this
    // process.
    FreeUdevTargetLunItemList();
    bParseErr = 0;
}

// A boot target that is no number is refused before its LUN; one past 16 bits only after it.
TEST_F(CommandLine, ABootTargetIsJudgedAroundItsLun) {
    const std::string w = "2100002400000001";
    // Where both values are bad, the status tells which was judged first: "x" with LUN 70000 gives
    // 111, but 70000 with LUN "x" gives 133. 65535 fits in 16 bits and still counts with the first
    // kind, since with LUN "x" it gives 111.
    const std::tuple<const char*, const char*, int, const char*> cases[] = {
        {"x", "70000", 111, "Invalid number!"},
        {"70000", "x", 133, "Invalid LUN ID!"},
        {"70000", "5", 111, "Invalid number!"},
        {"65535", "x", 111, "Invalid number!"},
    };
    for (const auto& [target, lun, status, message] : cases) {
        g_statusMsg.clear();
        EXPECT_EQ(ParseBootDeviceParameters(w, w, target, lun, "", 1), status) << target << " " << lun;
        EXPECT_EQ(g_statusMsg, message) << target << " " << lun;
    }
    // None of the refusals may leave an entry behind in the queue.
    EXPECT_TRUE(g_SDMBootDeviceList.empty());
    bParseErr = 0;
}

// A queued QoS item is a copy of its own; without room for it the option is refused.
TEST_F(CommandLine, AQosItemThatCannotBeQueuedGives115) {
    // Set anew for each case, because the two queues hold records of different types. The
    // predicate reads it at the time of each allocation.
    static size_t refusedSize;
    const std::pair<size_t, std::function<int()>> cases[] = {
        {sizeof(sUserQoSvPortOptions),
         [] {
             // This parser takes its words from the global argument list, so they are put there on
             // each call, including the second one with room.
             argumentList = {"--vp", "21:00:00:24:ff:00:00:01", "--pri", "low"};
             return ParsevPortQoSParameters(0);
         }},
        {sizeof(sUservSANOptions), [] { return ParseVSANQoSParameters("--vf", "5", "--pri", "3"); }},
    };
    for (const auto& [size, parse] : cases) {
        // Both queues start empty, so the emptiness check after the refusal speaks for this case
        // alone.
        FreeParsingvPortList();
        g_ParsingVSANList.clear();
        g_statusMsg.clear();
        bParseErr = 0;
        refusedSize = size;
        int status = 0;
        {
            const harness::AllocationFailures refused([](size_t asked) { return asked == refusedSize; });
            status = parse();
        }
        EXPECT_EQ(status, 115);
        EXPECT_EQ(g_statusMsg, "") << "only the EDC record says so";
        EXPECT_NE(bParseErr, 0);
        EXPECT_TRUE(g_ParsingQoSvPortList.empty() && g_ParsingVSANList.empty());
        // The same words succeed once memory is available, which pins the refusal on the
        // allocation and not on the option itself.
        EXPECT_EQ(parse(), 0) << "the same option with room";
    }
    FreeParsingvPortList();
    g_ParsingVSANList.clear();
    bParseErr = 0;
}

// A range of LUNs is queued LUN by LUN; a range that is cut short for want of room refuses the option.
TEST_F(CommandLine, ALunQosRangeThatCannotBeQueuedGives115) {
    // The range is inclusive: 0 to 3 makes four LUNs, hence the four entries expected at the end.
    const std::string line = "-lunqos 0 --configure 21:00:00:24:ff:00:00:01 Lun[0-3]=2";
    int status = 0;
    {
        // Every allocation of this size fails, so the range is cut short at its first LUN.
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(LunQoS); });
        status = parse(line);
    }
    EXPECT_EQ(status, 115);
    EXPECT_EQ(g_statusMsg, "Unable to allocate memory!");
    EXPECT_EQ(parse(line), 0) << "with room";
    // Exactly four also means that the refused attempt left nothing in the queue.
    EXPECT_EQ(GetQoSLunList().size(), 4U);
    FreeQoSLunList();
    bParseErr = 0;
}

// The lines vary how the secret is introduced: with a slash or a dash, with a suffix, behind
// another option, split into two words, or without an action. Their statuses are ignored, since
// what counts is that the value is absent even where the line is malformed.
TEST_F(CommandLine, SecretsStayOutOfTheLog) {
    harness::StartLibraryLog();
    for (const char* line : {"--set /secretkey hush", "--add shared_secret_2 hush",
                             "--set shared_secret -secretkey hush", "--set sharedsecret key hush", "-secretkey hush"}) {
        parse(std::string("-ec ") + line);
    }
    // Shows that arguments were in fact logged; otherwise the next check would pass on an empty
    // log.
    EXPECT_TRUE(support::Contains(harness::LibraryLog(), "argumentList[1]=--add"));
    EXPECT_FALSE(support::Contains(harness::LibraryLog(), "hush"));
}

TEST_F(CommandLine, AValidLineStartsTheCoreAndASignalEndsTheProcess) {
    { const harness::Library host; }
    SetAppPath("/tmp/");
    // Ignored before the run, and the signal raised after it must leave this process alive, so
    // starting the core may not install an ending handler over it.
    std::signal(SIGINT, SIG_IGN);
    EXPECT_EQ(run("-kl 0"), 0);
    // The harness library above is already destroyed, so a filled list shows that the run itself
    // started the core.
    EXPECT_FALSE(GetMyDeviceList().empty());
    std::raise(SIGINT);
    // No test is running, so the handler must not wait for one. The thread sanitizer holds a signal raised inside a
    // handler back until the handler returns, which this one never does.
    if (!support::kUnderThreadSanitizer) {
        // The death test runs the statement in a child process, so the test itself survives. The
        // child must die of the signal; leaving with an ordinary exit status does not pass.
        EXPECT_EXIT(std::raise(SIGTERM), testing::KilledBySignal(SIGTERM), "");
    }
}

// First three different events on one port, then more events than are printed, then the event
// thread's function with its loop already stopped.
TEST_F(CommandLine, EventsArePrintedAndRecorded) {
    const harness::Library library;
    SDMDevice& port = GetMyDeviceList().front();
    port.DeviceAbilityFlags |= 0x80000000;
    // The position in this list is the number printed, so the last line, Event[2], belongs to code
    // 8.
    g_events = {3, 2, 8};
    EXPECT_EQ(handleAEN(), -2);
    EXPECT_EQ(port.DeviceStatus, 0x8);
    EXPECT_TRUE(console.lines().back().ends_with(": Event[2] (FEC Active)"));

    console.clear();
    // Seventy events give 65 lines, so the output is bounded by what the caller has room for and
    // not by the count reported to it.
    g_events.assign(70, 1);
    EXPECT_EQ(handleAEN(), 0);
    EXPECT_EQ(console.lines().size(), 65U);

    harness::StartLibraryLog();
    // Stopping the loop first lets the call below run through to its cleanup and return, instead
    // of polling on. The log is then searched for each step, without regard to their order.
    OSSStopCorePollingLoop();
    EXPECT_EQ(CreateGetAenThread(), 0);
    for (const char* step : {"mutex_unlock!", "cond_destroy!", "mutex destroyed!", "exit"}) {
        EXPECT_TRUE(support::Contains(harness::LibraryLog(), std::string("CreateGetAenThread: ") + step)) << step;
    }
}

// A second thread polls while this one rebuilds the device list. The hook parks the poller inside
// its pass until the rebuild is about to start, then lingers, so that a rebuild that did not wait
// would replace the list under the walk.
TEST_F(CommandLine, ARebuildWaitsForThePollingPassThatWalksTheLists) {
    const harness::Library library;
    const size_t ports = GetMyDeviceList().size();
    constexpr int kRounds = 3;
    constexpr int kSpins = 20000;
    std::atomic<bool> rebuilding = false;
    // The first query of a pass holds the walk in the middle of the list until the rebuild has begun.
    std::atomic<bool> held = false;
    g_onEventQuery = [&] {
        // The exchange returns the old value, so the first query of a round waits and the later
        // ones pass straight through.
        if (held.exchange(true)) return;
        while (!rebuilding) std::this_thread::yield();
        // Lingering after the rebuild has been announced gives the other thread time to get into
        // it while the walk is still unfinished.
        for (int spin = 0; spin < kSpins; ++spin) std::this_thread::yield();
    };
    for (int round = 0; round < kRounds; ++round) {
        // The rebuild stops the loop.
        OSSPreCorePollingLoop();
        // Set again in each round, because the rebuild may have replaced the devices that carried
        // the flag.
        for (SDMDevice& port : GetMyDeviceList()) port.DeviceAbilityFlags |= device_ability::kAenEnabled;
        // Both flags must be down before the thread starts. A stale held would let the query pass
        // at once and the wait below end before any walk had begun.
        held = false;
        rebuilding = false;
        std::thread poller(pollingEvents);
        while (!held) std::this_thread::yield();
        // Must come before the call. The rebuild waits for the pass and the pass waits for this
        // flag, so setting it afterwards would leave both waiting forever.
        rebuilding = true;
        EXPECT_EQ(TCLIReinitializeDevices(), 0);
        // Joined within the round, so that the old poller cannot see the flags being reset for the
        // next one.
        poller.join();
    }
    // The hook refers to local variables of this test, so it has to go before they do.
    g_onEventQuery = nullptr;
    EXPECT_EQ(GetMyDeviceList().size(), ports);
}

TEST_F(CommandLine, VersionExitCodesAndHelp) {
    EXPECT_EQ(run("-v"), 0);
    EXPECT_EQ(console.lines().at(1), "Version 2.4.1 (Build 4)");
    // Eight characters, counting the trailing space, and the terminator.
    char text[9];
    // The number packs one part per byte: 2, 4, 1 and 4 make 0x02040104, which is 33816836.
    EXPECT_EQ(GetAppVersion(text, sizeof text), 33816836U);
    EXPECT_STREQ(text, "2.4.1.4 ");

    // No list has been written yet, and a missing list gives 1.
    EXPECT_EQ(DisplayAppExitCodes(), 1);
    // Covers blanks around the name, a carriage return, a comment, a lone dash and an empty line.
    // The last field is the one shown, and the name is padded to 40 columns, here 4 letters and 36
    // spaces.
    std::ofstream(TCLIGetExitCodesFileName()) << "135= NAME ,first, second\r\n# comment\n-\n\n";
    EXPECT_EQ(DisplayAppExitCodes(), 0);
    EXPECT_EQ(console.lines().back(), "135\tNAME" + std::string(36, ' ') + "second");
    {
        std::ofstream codes(TCLIGetExitCodesFileName());
        for (int code = 0; code < 30; ++code) codes << code << "=NAME,text\n";
    }
    console.clear();
    EXPECT_EQ(DisplayAppExitCodes(), 0);
    EXPECT_EQ(console.diagnostics(), "");
    bMenu = 1;
    EXPECT_EQ(DisplayAppExitCodes(), 0);
    bMenu = 0;
    EXPECT_EQ(console.diagnostics(), "\n\t\tPress <Enter> to continue: ");
    console.clear();

    HelpOpionParser();
    EXPECT_FALSE(support::Contains(console.text(), "vexcli -g"));
    openGates();
    HelpOpionParser();
    EXPECT_TRUE(support::Contains(console.text(), "Link speeds"));
    // The console is not cleared between the two help calls, so this holds for the text of both.
    EXPECT_FALSE(support::Contains(console.text(), "FrameSize"));

    // Sixty empty lines are enough for two pauses but not for a third.
    std::ofstream("fc_contents.dat") << std::string(60, '\n');
    DisplayUsage(true);
    EXPECT_EQ(console.diagnostics(), "\n\t\tPress <Enter> to continue: \n\t\tPress <Enter> to continue: ");
}

// In menu mode the list pauses after lines 25, 49, 73, ... of the file. Comments take no line; an empty line and the
// read that finds the end of the file take one each.
TEST_F(CommandLine, TheExitCodeListPausesByThePage) {
    // Codes are numbered from 1, so 0 for the empty line means none. The expected numbers are
    // running totals of codes printed, not codes per page.
    struct Case {
        int codes;
        int emptyLineAfter;
        std::vector<int> codesBeforeEachPause;
    };
    const Case cases[] = {
        {23, 0, {}},       {24, 0, {24}},     {25, 0, {25}},  {26, 0, {25}},         {48, 0, {25, 48}},
        {49, 0, {25, 49}}, {50, 0, {25, 49}}, {25, 10, {24}}, {73, 0, {25, 49, 73}},
    };
    bMenu = 1;
    const std::string prompt = "\n\t\tPress <Enter> to continue: ";
    for (const auto& [codes, emptyLineAfter, expected] : cases) {
        {
            std::ofstream file(TCLIGetExitCodesFileName());
            file << "# codes\n";
            for (int code = 1; code <= codes; ++code) {
                // The dash after each code takes no line of the page either, or the first pause
                // would come after about half as many codes.
                file << code << "=NAME,text\n-\n";
                if (code == emptyLineAfter) file << "\n";
            }
        }
        console.clear();
        EXPECT_EQ(DisplayAppExitCodes(), 0);
        const std::string text = console.text();
        // Counts the names printed between two positions. When no more are found, find returns
        // npos, which is greater than any end position and so stops the loop.
        const auto codesIn = [&](size_t from, size_t to) {
            int count = 0;
            for (size_t at = text.find("\tNAME", from); at < to; at = text.find("\tNAME", at + 1)) ++count;
            return count;
        };
        std::vector<int> pauses;
        int printed = 0;
        size_t from = 0;
        // Walks from prompt to prompt, adding the codes in between, so each entry is the total
        // shown when that pause came.
        for (size_t at; (at = text.find(prompt, from)) != std::string::npos; from = at + prompt.size()) {
            printed += codesIn(from, at);
            pauses.push_back(printed);
        }
        // The codes after the last prompt complete the total, which shows that pausing loses none
        // of them.
        printed += codesIn(from, text.size());
        EXPECT_EQ(printed, codes) << codes;
        EXPECT_EQ(pauses, expected) << codes << " codes, empty line after " << emptyLineAfter;
    }
    bMenu = 0;
}

// Only a value that the engine takes is stored; a byte below 0x10 is taken too.
TEST_F(CommandLine, EngineMemoryOptionsAreStoredOnlyWhenTaken) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"SZ 0x20 OF 1122", 1126, "Invalid/unsupported diagnostics inputs (OF = 1122)!"},
        {"SZ 0x20 SZ 1125", 1126, "Invalid/unsupported diagnostics inputs (SZ = 1125)!"},
        {"SZ 0x20 AD -1", 1126, "Invalid/unsupported diagnostics inputs (AD = -1)!"},
        {"SZ 0x20 BY 1123", 0, ""},
    };
    for (const auto& [pairs, status, message] : cases) {
        g_memoryOptions.clear();
        EXPECT_EQ(parse(std::string("-fcoe 0 --diag --write ") + pairs), status) << pairs;
        EXPECT_EQ(console.text(), *message ? std::string(message) + "\n" : "") << pairs;
        // The first option is stored before the second is judged, so a refused line leaves one
        // entry and an accepted line two.
        EXPECT_EQ(g_memoryOptions.size(), status == 0 ? 2U : 1U) << pairs;
    }
    EXPECT_EQ(g_memoryOptions.back(), std::make_pair(std::string("BY"), 1123U));
    EXPECT_EQ(g_CobaltOperation, 22);
}

// Every status that a refused command line can end with has its line in the list that is shipped.
TEST_F(CommandLine, TheShippedExitCodeListNamesEveryStatus) {
    // Copies the shipped list to the place where the program looks for it, so the real file goes
    // through the real reader.
    std::ofstream(TCLIGetExitCodesFileName())
        << std::ifstream(harness::SourcePath("data/fctcli-exitcodes.txt")).rdbuf();
    EXPECT_EQ(DisplayAppExitCodes(), 0);
    const Lines lines = console.lines();
    for (const int code : {0,   1,   13,  15,  30,  31,  32,  33,  48,  52,  95,  110, 111,
                           115, 130, 131, 132, 133, 134, 135, 136, 137, 282, 287, 344, 1126}) {
        // The tab ends the number, so that 13 does not also match the lines of 130 to 137.
        const std::string start = std::to_string(code) + "\t";
        // Exactly one, so a status listed twice fails just as a missing one does.
        EXPECT_EQ(std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(start); }), 1)
            << code;
    }
}

}  // namespace
}  // namespace mgapi
