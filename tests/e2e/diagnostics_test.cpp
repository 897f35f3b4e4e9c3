#include <gmock/gmock.h>

#include <functional>

#include "cvsdm/driver/passthru.hpp"
#include "tests/e2e/settings_commands.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
using testing::HasSubstr;

const std::string kTarget = "50-02-C0-5B-00-00-10-01";
const std::string kInvalid = "Failed, Invalid parameter";

std::string Outcome(const char* node, const char* verb, const std::string& words = "") {
    const Structure result = PortNode{node}(verb, words);
    return result.fields.front().name == "Message" ? result.message() : result["Test Result"];
}

uint32_t CallsAtStartUp(Callback callback) {
    ResetCallCounts();
    PluginText({"-t", "port", "list"});
    return CallCount(callback);
}

TEST(Diagnostics, ThePingsReachADiscoveredTarget) {
    CreateHost("single");
    EXPECT_EQ(PortNode{"fcping"}("run", "50-2-c0-5b-0-0-10-1 3x TRUE").values(),
              (NamedValues{{"Diagnostic Test", "FCPing"}, {"Test Result", "Success"}}));
    EXPECT_EQ(PluginText(PortNode{"ctdiag"}.words("runcli", "ctping " + kTarget + " 2 false")),
              TextDocument("CTDiagResult:\nDiagnostic Test: CTPing\nTest Result: Success\n"));
    EXPECT_EQ(Outcome("ctdiag", "run", "CTFCTraceRoute " + kTarget + " 1 true"), "Success");
    RejectCt(9);
    EXPECT_EQ(Outcome("ctdiag", "run", "CTPing " + kTarget + " 1 true"), "Failed, Diagnostic test failed");
    EXPECT_EQ(PortNode{"ctdiag"}("run")["Diagnostic Test"], "Unknown");
}

TEST(Diagnostics, BadWordsAndUnfitPortsAreRefused) {
    CreateHost("single");
    const std::tuple<const char*, const char*, std::string, std::string> cases[] = {
        {"fcping", "run", kTarget + " 1", kInvalid},
        {"fcping", "run", kTarget + " 65536 true", kInvalid},
        {"fcping", "run", "50:02:C0:5B:00:00:10:01 1 true", "Failed, Target not found"},
        {"fcping", "run", kTarget + "-07 1 true", "Failed, Target not found"},
        {"ctdiag", "run", "CTPing " + kTarget + "x 1 true", "Failed, Target not found"},
        {"ctdiag", "run", "CTPing " + kTarget + " 0 true", kInvalid},
        {"fcecho", "run", kTarget, kInvalid},
        {"loopback", "run", "1 1 65536 Stop Internal Random", kInvalid},
        {"loopback", "run", "1 1 8 Stop", kInvalid},
        {"loopback", "run", "1 1 8 Stop FCoE_Echo Random", "Failed, Loopback type not supported for this adapter"},
        {"loopback", "run", "1 1 8 Stop Internal Custom -d 12345678",
         "Failed, Custom Data should be of 8 chars separated by '-' (hifen)"},
        {"rwbuffer", "run", "10001 1 8 Stop Random", kInvalid},
        {"rwbuffer", "run", "1 1 24 Stop Random", kInvalid},
        {"rwbuffer", "run", "1 1 8", kInvalid},
        {"dportdiag", "set", "", kInvalid},
        {"dportdiag", "run", "", "Failed, Port not in diagnostics mode"},
        {"beacon", "set", "blink", kInvalid},
        {"beacon", "set", "", kInvalid},
    };
    for (const auto& [node, verb, words, message] : cases) EXPECT_EQ(Outcome(node, verb, words), message) << words;

    PatchNvram(0, 0x114, support::Bytes{0x50});  // the first byte of the boot target's name
    EXPECT_EQ(Outcome("loopback", "run", "1 1 8 Stop Internal Random"),
              "Failed, Feature not supported in Boot-From-SAN mode");
    EXPECT_EQ(CallCount(Callback::Loopback), 0U);

    CreateHost("single", {{"/adapters/0/ports/0/link", "down"}});
    for (const char* node : {"fcping", "fcecho"}) EXPECT_EQ(Outcome(node, "run"), "Failed, Feature requires link up");
    EXPECT_EQ(Outcome("ctdiag", "run", "CTFCTraceRoute"), "Failed, Feature requires link up");
    EXPECT_EQ(Outcome("rdp", "get"), "Failed, Feature requires link up");
    EXPECT_EQ(Outcome("rwbuffer", "run", "1 1 8 Stop Random"), "Failed, Target not found");
}

// What a test sends to the port's link or its LED, beyond what discovery does.
constexpr Callback kTraffic[] = {Callback::ScsiPassthru, Callback::MsiocbPassthru, Callback::Loopback,
                                 Callback::DportDiag, Callback::Beacon};

std::vector<uint32_t> TrafficAtStartUp() {
    std::vector<uint32_t> counts;
    for (const Callback callback : kTraffic) counts.push_back(CallsAtStartUp(callback));
    return counts;
}

std::vector<uint32_t> TrafficOf(const std::function<void()>& command) {
    ResetCallCounts();
    command();
    std::vector<uint32_t> counts;
    for (const Callback callback : kTraffic) counts.push_back(CallCount(callback));
    return counts;
}

// A worker's exit is logged after a failure as after a success; only the boot settings log their normal end alone.
TEST(Diagnostics, AWorkerLogsItsExitWhateverTheOutcome) {
    const std::string kUnknownPort = "FC_21-00-02-C0-4A-55-66-7F";
    const std::string kDumpingPort = "FC_21-00-02-C0-4A-11-22-30";  // the demo host's, whose firmware has a dump
    const struct {
        const char* host;
        const char* node;
        const char* verb;
        std::string port;
        std::string words;
        std::string message;
        const char* worker;
        bool exits;
    } cases[] = {
        {"single", "stats", "get", kFirstPort, "", "Success", "PhysicalPortFCStatsCmdsProcessor::CmdGetCommon", true},
        {"single", "stats", "get", kUnknownPort, "", kInvalid, "PhysicalPortFCStatsCmdsProcessor::CmdGetCommon", true},
        {"single", "fcping", "run", kFirstPort, "50:02:C0:5B:00:00:10:01 1 true", "Failed, Target not found",
         "PhysicalPortFCPingCmdsProcessor::CmdRunCommon", true},
        {"single", "beacon", "set", kFirstPort, "blink", kInvalid, "PhysicalPortBeaconCmdsProcessor::CmdSetCommon",
         true},
        {"demo", "fwdump", "get", kDumpingPort, "/tmp/none/dump.bin", "Failed, File not found",
         "PhysicalPortFwDumpCmdsProcessor::CmdGetCommon", true},
        {"single", "bootconfig", "get", kFirstPort, "", "Success", "PhysicalPortBootConfigCmdsProcessor::CmdGetCommon",
         true},
        {"single", "bootconfig", "get", kUnknownPort, "", kInvalid, "PhysicalPortBootConfigCmdsProcessor::CmdGetCommon",
         false},
    };
    setenv("CVFC_DEBUG_LEVEL", "1", 1);
    for (const auto& [host, node, verb, port, words, message, worker, exits] : cases) {
        SCOPED_TRACE(std::string(node) + " " + verb + " " + port + " " + words);
        CreateHost(host);
        std::remove("/var/tmp/fcplugin.log");
        const Structure result = PortNode{node, port}(verb, words);
        EXPECT_EQ(result.fields.front().name == "Message" ? result.message() : result["Test Result"], message);
        const std::string log = FileContent("/var/tmp/fcplugin.log");
        EXPECT_THAT(log, HasSubstr(std::string(worker) + ": Entered\r\n"));
        EXPECT_EQ(support::Contains(log, std::string(worker) + ": Exiting\r\n"), exits) << log;
    }
    unsetenv("CVFC_DEBUG_LEVEL");
}

TEST(Diagnostics, AVirtualPortIsRefusedBeforeAnythingIsSent) {
    CreateHost("mixed");
    const std::string virtualPort = "FC_28-01-02-C0-4A-70-01-10";
    const std::string refused = "Failed, Feature not supported for virtual port";
    const std::tuple<const char*, const char*, std::string, std::string> cases[] = {
        {"fcping", "run", kTarget + " 1 true", refused},
        {"ctdiag", "run", "CTPing " + kTarget + " 1 true", refused},
        {"fcecho", "run", kTarget + " 1 true", refused},
        {"loopback", "run", "1 1 8 Stop Internal Random", refused},
        {"rwbuffer", "run", "1 1 8 Stop Random", refused},
        {"rdp", "get", "", refused},
        {"dportdiag", "run", "", refused},
        {"beacon", "set", "on", "Failed, feature not supported for virtual port"},
    };
    const auto quiet = TrafficAtStartUp();
    for (const auto& [node, verb, words, message] : cases) {
        const auto traffic = TrafficOf([&node = node, &verb = verb, &words = words, &message = message, &virtualPort] {
            const Structure result = PortNode{node, virtualPort}(verb, words);
            EXPECT_EQ(result.fields.front().name == "Message" ? result.message() : result["Test Result"], message)
                << node;
        });
        EXPECT_EQ(traffic, quiet) << node;
    }
}

TEST(Diagnostics, TheDPortTestNeedsTheModeThenTheLinkThenSpeedAndNoBootTarget) {
    const auto run = [] { return Outcome("dportdiag", "run"); };
    CreateHost("single", {{"/adapters/0/ports/0/link", "down"}});
    EXPECT_EQ(run(), "Failed, Port not in diagnostics mode");
    EXPECT_EQ(Outcome("dportdiag", "set", "true"), "Success");
    EXPECT_EQ(run(), "Failed, Feature requires link up");

    CreateHost("single", {{"/adapters/0/ports/0/speed", "8"}});
    EXPECT_EQ(Outcome("dportdiag", "set", "true"), "Success");
    EXPECT_EQ(run(), "Failed, Feature supported for speeds 16 Gbps and above");

    CreateHost("single");
    EXPECT_EQ(Outcome("dportdiag", "set", "true"), "Success");
    PatchNvram(0, 0x114, support::Bytes{0x50});  // the first byte of the boot target's name
    const auto quiet = TrafficAtStartUp();
    for (const auto& [node, words] : {std::pair{"dportdiag", ""}, {"rwbuffer", "1 1 8 Stop Random"}}) {
        const auto traffic = TrafficOf([&node = node, &words = words] {
            EXPECT_EQ(Outcome(node, "run", words), "Failed, Feature not supported in Boot-From-SAN mode") << node;
        });
        EXPECT_EQ(traffic, quiet) << node;
    }
}

TEST(Diagnostics, EveryEchoIsListedAndTheLastDecides) {
    CreateHost("single");
    const PortNode echo{"fcecho"};
    EXPECT_EQ(echo("run", "10-00-02-C0-5A-00-00-01 1 true").message(), "Success");
    const uint32_t secondEcho = CallsAtStartUp(Callback::MsiocbPassthru) + 2;
    for (const bool stop : {false, true}) {
        ClearFaults();
        AnswerStatus(Callback::MsiocbPassthru, 1, {.call = secondEcho, .times = 1});
        const Structure result = echo("run", kTarget + (stop ? " 3 true" : " 3 false"));
        EXPECT_EQ(result.message(), stop ? "Failed, Diagnostic test failed" : "Success");
        const auto echoes = result.items("FCEchoTestResults");
        ASSERT_EQ(echoes.size(), stop ? 2U : 3U);
        EXPECT_EQ(echoes[0]["Frame Received"], "1");
        EXPECT_EQ(echoes[1]["Frame Received"], "0");
        EXPECT_EQ(echoes[1]["Ping Sequence Number"], "2");
    }
}

TEST(Diagnostics, RunsAreCountedAndStopEndsThem) {
    const auto counts = [](const Structure& item) {
        return item["Test Iteration"] + " " + item["Success Count"] + " " + item["Failure Count"];
    };
    CreateHost("single");
    const PortNode loopback{"loopback"};
    const PortNode buffer{"rwbuffer"};
    EXPECT_EQ(counts(loopback("run", "2 3 64 Stop internal Custom -d 1-2-3-4-5-6-7-8").item("LoopbackTestResult")),
              "3 3 0");
    // Custom data is sent as its characters.
    const support::Bytes sent = Requests(Callback::Loopback).back();
    EXPECT_THAT(std::string(sent.begin(), sent.end()), HasSubstr("12345678"));
    const auto targets = buffer("run", "2 2 128 Stop 01010101").items("RWBufferTestResult");
    ASSERT_EQ(targets.size(), 2U);
    EXPECT_EQ(targets[0]["Port ID"], "02-10-00");
    EXPECT_EQ(counts(targets[1]), "2 2 0");

    AnswerStatus(Callback::Loopback, 1);
    EXPECT_EQ(counts(loopback("run", "1 2 8 Ignore External CRPAT").item("LoopbackTestResult")), "2 0 2");
    EXPECT_EQ(counts(loopback("run", "1 2 8 Stop External CRPAT").item("LoopbackTestResult")), "0 0 1");
}

TEST(Diagnostics, ALaterTargetFailsTheBufferTestUnlessItWasSkipped) {
    const auto lastTarget = [] {
        const Structure item = PortNode{"rwbuffer"}("run", "1 2 16 Stop 10101010").items("RWBufferTestResult").at(1);
        return item["Test Status"] + ": " + item["Success Count"] + " " + item["Failure Count"];
    };
    CreateHost("single", {{"/targets/1/data_buffer", "false"}});
    EXPECT_EQ(lastTarget(), "R/W Buffer not supported: 2 0");

    // Each target gets a write and a read.
    CreateHost("single");
    const uint32_t secondRead = CallsAtStartUp(Callback::ScsiPassthru) + 4;
    PatchAnswer(Callback::ScsiPassthru, offsetof(cvsdm::cv_scsi_passthru_cb, data.data_buffer), support::Bytes{0xEE},
                {.call = secondRead, .times = 1});
    EXPECT_EQ(lastTarget(), "Data mis-compare: 0 1");

    constexpr uint32_t kScsiStatusFollows = 15;
    constexpr uint32_t kBusy = 8;
    ClearFaults();
    AnswerStatus(Callback::ScsiPassthru, kScsiStatusFollows, {.call = secondRead - 1, .times = 1}, kBusy);
    EXPECT_EQ(lastTarget(), "Write buffer failed: 0 1");
}

TEST(Diagnostics, RdpShowsTheSwitchsAnswer) {
    CreateHost("single", {{"/adapters/0/ports/0/transceiver/vendor", "LM%s%n"}});
    const std::string text = PortNode{"rdp"}("get").item("Read Diagnostics Parameters Data")["RDPInfo"];
    EXPECT_THAT(text, HasSubstr("Descriptor Tag: Link Service Request Information\n"));
    EXPECT_THAT(text, HasSubstr("Port WWN: 21:00:02:C0:4A:55:66:70\n"));
    EXPECT_THAT(text, HasSubstr("Vendor Name: LM%s%n"));
    EXPECT_THAT(PluginText(PortNode{"rdp"}.words("runcli")), HasSubstr(text));
}

TEST(Diagnostics, TheBeaconAndDPortModeOutliveTheProcess) {
    CreateHost("single");
    const PortNode beacon{"beacon"};
    const PortNode dport{"dportdiag"};
    EXPECT_EQ(beacon("get")["Beacon State"], "OFF");
    EXPECT_EQ(beacon("set", "on").message(), "Success");
    EXPECT_EQ(beacon("get")["Beacon State"], "ON");
    EXPECT_EQ(beacon("set", "ON")["Beacon State"], "ON");
    EXPECT_EQ(beacon("set", "Off")["Beacon State"], "OFF");
    EXPECT_EQ(beacon("get")["Beacon State"], "OFF");

    EXPECT_EQ(dport("set", "TRUE").values(),
              (NamedValues{{"Message", "Success"}, {"Reboot Required", "true"}, {"Diagnostics Port Status", "true"}}));
    EXPECT_EQ(dport("get")["Diagnostics Port Status"], "true");
    EXPECT_EQ(dport("run").item("DPortDiagResult")["Optical Loopback Result"], "Passed");
}

TEST(Congestion, BothGenerationsAreShownAndTheSecondIsCleared) {
    const auto targetWords = [](const char* node) {
        return Words{"-t", "target", "-v", node, "get", kFirstPort + "_Target_" + kTarget};
    };
    const PortNode stats{"scmstats"};
    std::vector<Setting> host{{"/adapters/0/ports/0/counters/congestion_alarms", "7"},
                              {"/adapters/0/ports/0/congested", "true"},
                              {"/targets/0/counters/credit_stalls", "4"}};
    CreateHost("single", host);
    EXPECT_THAT(stats("get").item("Port FCGD Stats")["Data"],
                HasSubstr("Port Id: 0x010100\n      Port State: Online\n      Congestion Alarm Count: 7\n"));
    EXPECT_THAT(PortNode{"scmchk"}("get").item("Port FCGD Status")["Data"], HasSubstr("Current State: Congested\n"));
    EXPECT_THAT(PluginResult(targetWords("scmstats")).item("Target FCGD Stats")["Data"],
                HasSubstr("Credit Stall Count: 4\n"));
    EXPECT_THAT(PluginResult(targetWords("scmchk")).item("Target FCGD Status")["Data"],
                HasSubstr("Current State: Healthy\n"));
    EXPECT_EQ(stats("clear").message(), "Success");
    EXPECT_THAT(stats("get").item("Port FCGD Stats")["Data"], HasSubstr("Congestion Alarm Count: 0\n"));

    host.push_back({"/driver/attributes", "0x800000"});
    CreateHost("single", host);
    EXPECT_THAT(stats("get").item("Port FCGD Stats")["Data"], HasSubstr("Link Event Threshold: "));
    EXPECT_THAT(PluginResult(targetWords("scmstats")).item("Target FCGD Stats")["Data"],
                HasSubstr("Credit Stall Count: 4\n"));
    EXPECT_EQ(stats("clear").message(), "Failed, Driver/Firmware does not support this feature");

    CreateHost("single", {{"/fabric/congestion_management", "false"}});
    EXPECT_EQ(stats("get").message(), "Failed, Feature not supported by switch or disabled on the port");
}

TEST(Congestion, CountersThatCouldNotBeReadAreNotShownAsZero) {
    CreateHost("single");
    AnswerStatus(Callback::ScmPortV2, 1, {.call = CallsAtStartUp(Callback::ScmPortV2) + 1});
    EXPECT_EQ(PortNode{"scmstats"}("get").message(), "Failed, Unknown");
    ClearFaults();
    AnswerStatus(Callback::ScmTargetV2, 1);
    EXPECT_EQ(PluginResult({"-t", "target", "-v", "scmstats", "get", kFirstPort + "_Target_" + kTarget}).message(),
              "Failed, Unknown");
}

}  // namespace
