// port hbaparams and port bootconfig, from the words to the NVRAM and back.
#include <gmock/gmock.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>

#include "tests/e2e/settings_commands.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
namespace fs = std::filesystem;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

const PortNode kParams{"hbaparams"};
const PortNode kBoot{"bootconfig"};
// The staged file of a port: setFile creates or changes it, set applies it and deletes it on
// success. The tests know its path so that they can read it, plant one of their own or check that
// it is gone.
const std::string kParamsFile = "/tmp/HBAParams_" + kFirstPort;
const std::string kBootFile = "/tmp/BootConfig_" + kFirstPort;
const std::string kDisks = "50-02-C0-5B-00-00-10-01";
const std::string kNoName = "00-00-00-00-00-00-00-00";
const std::string kInvalid = "Failed, Invalid parameter";
const std::string kUnsupported = "Failed, feature not supported";

Structure Parameters(const Structure& result) { return result.item("HBAParameters"); }
Structure BootConfig(const Structure& result) { return result.item("BootConfig"); }

/// The bytes before the check word in which two images differ.
std::vector<size_t> Differences(const support::Bytes& a, const support::Bytes& b) {
    std::vector<size_t> offsets;
    // The check word at 508 changes along with the settings, so leaving it out lets a test name
    // just the bytes that a setting occupies. It also allows a comparison with an image edited by
    // hand, whose check word was not renewed.
    for (size_t offset = 0; offset < 508; ++offset) {
        if (a[offset] != b[offset]) offsets.push_back(offset);
    }
    return offsets;
}

TEST(HbaParams, EveryOptionIsStagedUnderItsKeyAndReachesThePort) {
    CreateHost("single");
    // The result of both setFile calls together. It also pins how the words are read: the first of
    // two -c options wins, names match in either case, and 007 is 7.
    const NamedValues expected = {{"Connection Options", "Loop_Only"},
                                  {"Data Rate", "32_Gbps"},
                                  {"Operation Mode", "Interrupt_When_Interrupt_Delay_Timer_Expires"},
                                  {"Frame Size", "1024"},
                                  {"Enable Hard Loop Id", "true"},
                                  {"Hard Loop Id", "125"},
                                  {"Loop Reset Delay In Seconds", "7"},
                                  {"Interrupt Delay Timer In 100us", "255"},
                                  {"Execution Throttle", "65535"},
                                  {"Login Retry Count", "11"},
                                  {"Port Down Retry Count", "12"},
                                  {"Link Down Timeout In Seconds", "240"},
                                  {"Luns Per Target", "256"},
                                  {"Enable LR", "true"},
                                  {"Enable Host Hba Bios", "true"},
                                  {"Enable Fc Tape Support", "false"},
                                  {"Enable Lip Full Login", "false"},
                                  {"Enable Target Reset", "false"},
                                  {"Enable Out Of Order Frame Assembly", "true"},
                                  {"Enable Fabric Assigned WWN", "true"},
                                  {"Enable SCM", "false"}};
    kParams("setFile",
            "-c loop_only -c Point_To_Point_Only -d 32_gbps -m Interrupt_When_Interrupt_Delay_Timer_Expires "
            "--Frame-Size 1024 -l 125 -r 007 -e 255 -x 65535 -u 11 -w 12");
    // Only some of the options appear here, so the values of the first call must come out of the
    // staged file. The closing -x has no value and must leave the 65535 staged before.
    const Structure staged = kParams(
        "setFile", "-o 240 -y 256 -b true -p TRUE -f false -g false -a false -v true -k true -n true -q false -x");
    EXPECT_THAT(staged.names(), ElementsAre("Message", "HBAParameters"));
    EXPECT_EQ(Parameters(staged).values(), expected);
    // The file holds all 21 settings as numbers, sorted by the bytes of their keys, which puts
    // Enable_LR before Enable_Lip. Two keys are stored the other way round: Disable_BIOS=0 stands
    // for a BIOS that is enabled, and Disable_SCM=1 for SCM set to false.
    EXPECT_EQ(FileContent(kParamsFile),
              "Connection_Options=0\nData_Rate=6\nDisable_BIOS=0\nDisable_SCM=1\nEnable_Fabric_Assign_WWN=1\n"
              "Enable_Fibre_Channel_Tape_Support=0\nEnable_Hard_Loop_Id=1\nEnable_LR=1\nEnable_Lip_Full_Login=0\n"
              "Enable_Receive_Out_Of_Order_Frames=1\nEnable_Target_Reset=0\nExecution_Throttle=65535\nFrame_Size=1024\n"
              "Hard_Loop_ID=125\nInterrupt_Delay_Timer=255\nLink_Down_Timeout=240\nLogin_Retry_Count=11\n"
              "Loop_Reset_Delay=7\nLuns_Per_Target=256\nOperation_Mode=5\nPort_Down_Retry_Count=12\n");
    EXPECT_EQ(fs::status(kParamsFile).permissions(), fs::perms(0600));
    // Staging alone must not reach the port; if get already showed these values, the check after
    // set would prove nothing.
    EXPECT_NE(Parameters(kParams("get")).values(), expected);

    const Structure applied = kParams("set");
    EXPECT_THAT(applied.names(), ElementsAre("Message", "Reboot Required", "HBAParameters"));
    EXPECT_EQ(applied["Reboot Required"], "true");
    EXPECT_EQ(Parameters(kParams("get")).values(), expected);
    // The first set deleted the file when it succeeded, so the second finds nothing to apply and
    // fails without asking for a reboot. The parameters that still come with the failure are not
    // compared.
    EXPECT_THAT(kParams("set").values(), testing::ElementsAre(testing::Pair("Reboot Required", "false"),
                                                              testing::Pair("Message", "Failed, Unknown"), testing::_));
}

TEST(HbaParams, RefusedOptionsStageNothing) {
    // Several values lie just past a limit that the test above reaches: 126 after 125, 257 after
    // 256 and 241 after 240. 4294967296 is 2 to the power of 32, which would become 0 if it were
    // cut to 32 bits. The rest of the table depends on the chip, and it tells an unsupported or
    // read-only setting from a bad value.
    const struct {
        uint16_t chip;
        const char* options;
        std::string message;
    } cases[] = {
        {0x2281, "-l 126", kInvalid},
        {0x2281, "-y 257", kInvalid},
        {0x2281, "-o 241", kInvalid},
        {0x2281, "-u abc", kInvalid},
        {0x2281, "-u 12abc", kInvalid},
        {0x2281, "-u 0x10", kInvalid},
        {0x2281, "-u 4294967296", kInvalid},
        {0x2281, "-b 1", kInvalid},
        {0x2281, "-d 1_Gbps", kInvalid},
        {0x2532, "-d 16_Gbps", kInvalid},
        {0x2532, "-n true", kUnsupported},
        {0x2031, "-q true", kUnsupported},
        {0x8031, "-d Auto", "Failed, Read-Only parameter"},
        {0x8031, "-x 1", kUnsupported},
        {0x8021, "-e 999", kUnsupported},
        {0x8021, "-k true", kUnsupported},
        {0x8001, "-p true", kUnsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        CreateHostWithChip(c.chip);
        PutFile(kParamsFile, "Frame_Size=2048\n");
        // A valid frame size comes before each refused option. If options were staged one by one,
        // the 2048 planted in the file would turn into 512 although the command failed.
        EXPECT_EQ(kParams("setFile", std::string("-z 512 ") + c.options).message(), c.message);
        EXPECT_EQ(FileContent(kParamsFile), "Frame_Size=2048\n");
    }
}

TEST(HbaParams, ShowsWhatAFamilyLacks) {
    CreateHostWithChip(0x8031);
    // A setting that the chip lacks reads NA, except for the execution throttle, which reads 0.
    // The data rate has a value here even though setFile refuses to change it on this chip.
    EXPECT_THAT(Parameters(kParams("get")).values(), IsSupersetOf(NamedValues{{"Data Rate", "10_Gbps"},
                                                                              {"Enable Hard Loop Id", "NA"},
                                                                              {"Execution Throttle", "0"},
                                                                              {"Enable Lip Full Login", "NA"},
                                                                              {"Enable Fabric Assigned WWN", "NA"},
                                                                              {"Enable SCM", "NA"}}));
    EXPECT_EQ(BootConfig(kBoot("get"))["Fabric Assigned Boot Lun"], "NA");
    EXPECT_EQ(kBoot("setFile", "-f true").message(), kUnsupported);
}

TEST(HbaParams, SetAppliesOnlyAFileThatItCanApplyWholeAndSaveBringsTheOldImageBack) {
    for (const uint16_t chip : {0x2532, 0x2031, 0x2261, 0x2281}) {
        SCOPED_TRACE(chip);
        CreateHostWithChip(chip);
        const support::Bytes before = ReadNvram(0);
        const support::Bytes otherPort = ReadNvram(1);
        ASSERT_EQ(kParams("save", "/tmp/saved.dat").message(), "Success");
        // A staged value that its setting cannot take is refused, not replaced by the port's own.
        const support::Bytes adapter = AdapterState();
        for (const char* staged : {"Data_Rate=9", "Login_Retry_Count=12abc", "Luns_Per_Target=4294967296"}) {
            // The first line is valid in spite of its lower-case key, its blanks and the trailing
            // mark; the same line alone is applied below. The refusal therefore comes from the
            // second line, and it must hold back the first one too.
            const std::string file = std::string("frame_size = 1024 #\n") + staged + "\n";
            PutFile(kParamsFile, file);
            const Structure refused = kParams("set");
            EXPECT_EQ(refused.message(), kInvalid) << staged;
            EXPECT_EQ(refused["Reboot Required"], "false") << staged;
            // The option itself is fine. It is refused because setFile also checks what the file
            // already holds, and it must leave the file as it found it.
            EXPECT_EQ(kParams("setFile", "-r 5").message(), kInvalid) << staged;
            EXPECT_EQ(FileContent(kParamsFile), file);
        }
        EXPECT_EQ(AdapterState(), adapter);
        PutFile(kParamsFile, "frame_size = 1024 #\n");
        ASSERT_EQ(kParams("set").message(), "Success");
        // The frame size is little-endian at offsets 12 and 13. Going from 2048, 0x0800, to 1024,
        // 0x0400, leaves the low byte at 0 and changes only the high byte from 8 to 4, hence the
        // single offset 13.
        EXPECT_THAT(Differences(before, ReadNvram(0)), ElementsAre(13U));
        EXPECT_EQ(Parameters(kParams("get"))["Frame Size"], "1024");
        EXPECT_EQ(ReadNvram(1), otherPort);

        EXPECT_EQ(PluginResult({"-t", "port", "updatenvram", kFirstPort, "/tmp/saved.dat"}).message(), "Success");
        // Compares all bytes, check word included, unlike Differences: loading the saved file must
        // bring back the exact image, not just the settings.
        EXPECT_EQ(ReadNvram(0), before);
    }
    EXPECT_EQ(kParams("save").message(), kInvalid);
    EXPECT_EQ(kParams("save", "/no/such/folder").message(), "Failed, NVRAM read failed");
}

TEST(HbaParams, AValueThatThePortHoldsOutsideTheOptionsRangeIsKept) {
    CreateHostWithChip(0x2281);
    PatchNvram(0, 12, support::Bytes{0x40, 0x08});  // a frame size of 2112, which no option sets
    // A new staged file starts from the port's own values, so 2112 gets into it although only the
    // retry count was given. The range of the option must not be applied to such a value, or a set
    // of an unrelated option would fail or alter the frame size.
    EXPECT_EQ(Parameters(kParams("setFile", "-u 12"))["Frame Size"], "2112");
    EXPECT_THAT(FileContent(kParamsFile), HasSubstr("Frame_Size=2112\n"));
    ASSERT_EQ(kParams("set").message(), "Success");
    EXPECT_THAT(Parameters(kParams("get")).values(),
                IsSupersetOf(NamedValues{{"Frame Size", "2112"}, {"Login Retry Count", "12"}}));
}

TEST(HbaParams, ADriverThatReportsNoSpeedsLeavesTheDataRateAlone) {
    // The older driver version makes the driver report no speeds. Staging another option must
    // still show the rate that the port has, and set must write that rate back unchanged.
    CreateHostWithChip(0x2261, {{"/driver/version", "2.1.50.0"}});
    EXPECT_EQ(Parameters(kParams("setFile", "-z 512"))["Data Rate"], "Auto");
    ASSERT_EQ(kParams("set").message(), "Success");
    // The rate lies in the upper three bits of byte 0x35, so the shift drops the five bits below
    // it; a byte of 0x40, for instance, gives 2.
    EXPECT_EQ(ReadNvram(0)[0x35] >> 5, 2);
}

TEST(StagedSettings, AFailedSetKeepsTheFileForTheNextOne) {
    const std::tuple<PortNode, const char*, std::string, const char*> cases[] = {
        {kParams, "-z 512", kParamsFile, "Failed, NVRAM update failed"},
        {kBoot, "-d true", kBootFile, "Failed, Boot Config update failed"}};
    for (const auto& [node, options, file, message] : cases) {
        CreateHost("single");
        const support::Bytes before = ReadNvram(0);
        node("setFile", options);
        // Both ways of writing fail, so the case does not depend on which of them the chip uses
        // for its NVRAM.
        FailChannel(Callback::WriteFlash);
        FailChannel(Callback::WriteNvram);
        const Structure failed = node("set");
        EXPECT_EQ(failed.message(), message);
        EXPECT_EQ(failed["Reboot Required"], "false");
        EXPECT_EQ(ReadNvram(0), before);
        ClearFaults();
        // No setFile runs in between, so this set can only succeed if the failed one left the
        // staged file in place. The success then deletes it.
        EXPECT_EQ(node("set").message(), "Success");
        EXPECT_NE(ReadNvram(0), before);
        EXPECT_FALSE(Exists(file));
    }
}

/// Runs the commands at the same time; their results come in the same order.
std::vector<Structure> AtOnce(const std::vector<Words>& commands) {
    std::vector<std::future<Structure>> running;
    // The async policy gives each command its own thread. With the default policy a command could
    // be put off until its get, and the commands would then run one after the other. All of them
    // are started before the first result is awaited.
    for (const Words& words : commands) running.push_back(std::async(std::launch::async, PluginResult, words));
    std::vector<Structure> results;
    for (auto& result : running) results.push_back(result.get());
    return results;
}

/// The value of each key of a staged file.
std::map<std::string, std::string> StagedKeys(const std::string& path) {
    std::map<std::string, std::string> keys;
    // The lines are views into this string, so it must outlive the loop.
    const std::string content = FileContent(path);
    for (const std::string_view line : support::Split(content, '\n')) {
        if (const size_t separator = line.find('='); separator != std::string_view::npos) {
            // Splits at the first separator, so a value may contain another one. A line without
            // any is skipped, and of a repeated key the first value is kept.
            keys.emplace(line.substr(0, separator), line.substr(separator + 1));
        }
    }
    return keys;
}

TEST(StagedSettings, CommandsOnOnePortAtOnceLoseNoChange) {
    // A lock that is never given back must fail the case rather than hang it.
    constexpr unsigned kSecondsAtMost = 120;
    alarm(kSecondsAtMost);
    constexpr int kRounds = 20;
    const std::string kAlternate = "50-02-C0-5B-00-00-20-01";
    // The two options change different settings of one command. The field keys is the number of
    // lines in a complete file; staged names the changes by their keys in the file, and shown
    // names them by their fields in the document that get returns.
    struct Case {
        PortNode node;
        std::string file;
        const char* listField;
        std::string first, second;
        size_t keys;
        NamedValues staged, shown;
    };
    const Case cases[] = {
        {kParams,
         kParamsFile,
         "HBAParameters",
         "--frame-size 1024",
         "--login-retry-count 12",
         21,
         {{"Frame_Size", "1024"}, {"Login_Retry_Count", "12"}},
         {{"Frame Size", "1024"}, {"Login Retry Count", "12"}}},
        {kBoot,
         kBootFile,
         "BootConfig",
         "-d TRUE",
         "-y " + kAlternate,
         10,
         {{"Boot_From_Selected_Device", "1"}, {"Alternate_Boot_Target_2_WWPN", kAlternate}},
         {{"Boot From Selected Device", "true"}, {"Alternate Boot Target_2_WWPN", kAlternate}}},
    };
    CreateHost("single");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Neither value may be on the port beforehand, or the check after set would pass even if a
        // change had been lost.
        EXPECT_THAT(c.node("get").item(c.listField).values(), testing::Not(IsSupersetOf(c.shown)));
        // Each round starts without a file, so that both commands may find none and create it.
        for (int round = 0; round < kRounds && !HasFailure(); ++round) {
            fs::remove(c.file);
            for (const Structure& result :
                 AtOnce({c.node.words("setFile", c.first), c.node.words("setFile", c.second)}))
                EXPECT_EQ(result.message(), "Success") << round;
            // If one command wrote back a copy that it had read before the other's change, the
            // file would still be complete, but one of the two keys would hold the port's old
            // value. The count alone would miss that, so the values are checked as well.
            const auto staged = StagedKeys(c.file);
            EXPECT_EQ(staged.size(), c.keys) << round;
            for (const auto& [key, value] : c.staged) EXPECT_EQ(staged.at(key), value) << round << ' ' << key;
        }
        EXPECT_EQ(c.node("set").message(), "Success");
        EXPECT_THAT(c.node("get").item(c.listField).values(), IsSupersetOf(c.shown));
        EXPECT_FALSE(Exists(c.file));
    }

    // A set applies and deletes what it read; what a setFile stages meanwhile is applied by it or stays staged.
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        // The size differs from the one that the round before left on the port. If the port shows
        // this size after the race, it can only have come from this round's set.
        const std::string size = round % 2 == 0 ? "512" : "2048";
        kParams("setFile", "--login-retry-count " + std::to_string(round));
        AtOnce({kParams.words("set"), kParams.words("setFile", "--frame-size " + size)});
        const std::string applied = Parameters(kParams("get"))["Frame Size"];
        // Either order of the two commands is right. If set came first, the port still has the old
        // size and the new one must be waiting in a file; if setFile came first, set applied the
        // size and nothing more has to be staged.
        if (applied != size) {
            EXPECT_EQ(StagedKeys(kParamsFile).at("Frame_Size"), size) << round;
        }
        // Applies what the race may have left. Its message is not checked, because with setFile
        // first the file is already gone and this set fails for want of one. The retry count must
        // have reached the port in both orders.
        kParams("set");
        EXPECT_EQ(Parameters(kParams("get"))["Login Retry Count"], std::to_string(round));
    }
    // Cancels the pending signal, which would otherwise end the process during a later test.
    alarm(0);
}

TEST(StagedSettings, PlantedFilesAreNeitherReadNorWritten) {
    CreateHost("single");
    const support::Bytes before = ReadNvram(0);
    PutFile("/tmp/planted", "Frame_Size=512\n");
    // The link stands first in place of the lock and then in place of the staged file itself, so
    // that each of the two is shown to be refused on its own.
    for (const std::string& name : {kParamsFile + ".lock", kParamsFile}) {
        fs::create_symlink("/tmp/planted", name);
        EXPECT_EQ(kParams("setFile", "-z 1024").message(), "Failed, Unknown");
        EXPECT_EQ(kParams("set").message(), "Failed, Unknown");
        // Removes the link and not the file behind it, whose content is checked after the loop
        // together with the NVRAM: the first shows that nothing was written through the link, the
        // second that its 512 was not applied.
        fs::remove(name);
    }
    EXPECT_EQ(FileContent("/tmp/planted"), "Frame_Size=512\n");
    EXPECT_EQ(ReadNvram(0), before);
}

TEST(StagedSettings, TheFileIsLoggedAtTheDebugLevelAndTheSpeedsBeforeTheRate) {
    CreateHost("single");
    // Deletes the log before the commands run, so the text returned belongs to them alone. The
    // level stays set in the environment until the next call replaces it.
    const auto logged = [](const char* mask, const std::function<void()>& commands) {
        std::remove("/var/tmp/fcplugin.log");
        setenv("CVFC_DEBUG_LEVEL", mask, 1);
        commands();
        return FileContent("/var/tmp/fcplugin.log");
    };
    // The order matters: set runs while there is no file and logs that, the first setFile creates
    // one, and the second finds it present.
    const auto stageTwice = [] {
        kParams("set");
        kParams("setFile");
        kParams("setFile");
    };
    const std::string prefix = "PhysicalPortHBAParamsCmdsProcessor::";
    const std::string debug = logged("4", stageTwice);
    EXPECT_TRUE(support::Contains(debug, prefix + "CmdSetCommon: " + kParamsFile + " file not present\r\n"));
    EXPECT_TRUE(support::Contains(debug, prefix + "CmdSetFileCommon: " + kParamsFile + " file present\r\n"));
    // Without this the second run would start with the file of the first, and its set would apply
    // that file instead of finding none.
    std::remove(kParamsFile.c_str());
    EXPECT_FALSE(support::Contains(logged("1", stageTwice), "file present"));

    // Also for a word that names no rate.
    const std::string information = logged("1", [] { EXPECT_EQ(kParams("setFile", "-d 3_Gbps").message(), kInvalid); });
    const size_t speeds = information.find(prefix + "CmdSetFileCommon: SupportedSpeed=0x");
    ASSERT_NE(speeds, std::string::npos);
    // Searching from the position of the speeds checks the order too: a refusal logged only before
    // them would not be found.
    EXPECT_NE(information.find("data-rate=3_Gbps not supported\r\n", speeds), std::string::npos);
}

// Each command logs a refused option in its own words, and the end of its staging step where it names one.
TEST(StagedSettings, ARefusedOptionIsLoggedInTheWordsOfItsCommand) {
    const std::string bbcr = "PhysicalPortBBCRCmdsProcessor::CmdSetFileCommon: ";
    const std::string boot = "PhysicalPortBootConfigCmdsProcessor::CmdSetFileCommon: ";
    const std::string params = "PhysicalPortHBAParamsCmdsProcessor::CmdSetFileCommon: ";
    const struct {
        const char* node;
        const char* options;
        std::vector<std::string> lines;  ///< the lines about the refusal, in this order
    } cases[] = {
        {"bbcr", "-c 99", {bbcr + "bbcr-count=99 not supported", bbcr + "UpdateBBCRInFile failed with uRet=6"}},
        {"bbcr", "-b yes", {bbcr + "bbcr-status=yes not supported", bbcr + "UpdateBBCRInFile failed with uRet=6"}},
        {"bootconfig",
         "-d maybe",
         {boot + "boot-from-selected-device=maybe not supported", boot + "UpdateBootConfigInFile failed with uRet=6"}},
        {"hbaparams", "-z 3", {params + "frame-size=3 not supported"}},
    };
    CreateHostWithChip(0x2261);
    // The level is a mask: 5 is 4 and 1 together, the two values that the test above uses one at a
    // time.
    setenv("CVFC_DEBUG_LEVEL", "5", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.options);
        std::remove("/var/tmp/fcplugin.log");
        EXPECT_EQ(PortNode{c.node}("setFile", c.options).message(), kInvalid);
        const std::string log = FileContent("/var/tmp/fcplugin.log");
        std::vector<std::string> refusals;  // without the time and process in front
        for (const std::string_view line : support::Split(log, '\n')) {
            if (!support::Contains(line, "not supported") && !support::Contains(line, "InFile failed")) continue;
            // Cutting at the name of the command's class removes what stands in front of it.
            // Trimming drops the carriage return that is left when a line ending in CR LF is split
            // at the line feed.
            refusals.emplace_back(support::Trimmed(line.substr(line.find("PhysicalPort"))));
        }
        EXPECT_EQ(refusals, c.lines);
    }
}

// A new file that cannot be written ends setFile before any option is looked at, so the log holds nothing of the
// options, not even a refusal. Only the device library's shared file, which every command needs, is in /tmp beforehand.
TEST(StagedSettings, ANewFileThatCannotBeWrittenEndsSetFileBeforeItsOptions) {
    // Each set of options contains a word that would be refused, such as "-d maybe". If the
    // command got as far as its options, a refusal would show in the log or in the message.
    const struct {
        const char* node;
        const char* options;
        std::string file;
        const char* message;
        /// The worker's lines, but for its entry and its message, in this order; the congestion profile's are its own.
        std::optional<std::vector<std::string>> lines;
    } cases[] = {
        {"bootconfig", "-f TRUE -d maybe", kBootFile, "Failed, Unknown",
         std::vector<std::string>{"file ops failed", "CreateBootConfigFile failed"}},
        // Only the boot settings leave out the exit after a failure.
        {"hbaparams", "-d Auto -z 3", kParamsFile, "Failed, Unknown",
         std::vector<std::string>{"file ops failed", "Exiting"}},
        {"bbcr", "-b yes", "/tmp/BBCR_" + kFirstPort, "Failed, File not found",
         std::vector<std::string>{"file ops failed", "CreateBBCRFile failed", "Exiting"}},
        {"scmrprofile", "-m fast", "/tmp/SCMRProfile_" + kFirstPort, "Failed, File not found", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        CreateHostWithChip(0x2261);
        const PortNode node{c.node};
        // Runs while /tmp still has room, so that the shared file exists before the folder is full
        // and the failure can only concern the staged file.
        node("get");
        setenv("CVFC_DEBUG_LEVEL", "5", 1);
        std::remove("/var/tmp/fcplugin.log");
        {
            // The inner block limits the full folder to this one command; the log is read after it
            // has ended.
            const FullFolder full("/tmp");
            EXPECT_EQ(node("setFile", c.options).message(), c.message);
        }
        unsetenv("CVFC_DEBUG_LEVEL");
        std::vector<std::string> lines;
        const std::string log = FileContent("/var/tmp/fcplugin.log");  // the lines below are views into it
        for (const std::string_view line : support::Split(log, '\n')) {
            const size_t worker = line.find("::CmdSetFileCommon: ");
            if (worker == std::string_view::npos) continue;
            const std::string_view text = support::Trimmed(line.substr(worker + std::strlen("::CmdSetFileCommon: ")));
            if (text != "Entered" && !text.starts_with("Message=")) lines.emplace_back(text);
        }
        // Holds for each command, also for the one without a list of lines, for which the exact
        // comparison below is left out.
        EXPECT_THAT(lines, Each(Not(HasSubstr("not supported"))));
        if (c.lines) {
            EXPECT_EQ(lines, *c.lines);
        }
        // A failed creation must not leave an empty or partial file, which the next command would
        // take for a staged one.
        EXPECT_FALSE(Exists(c.file));
    }
}

// Boot configuration logs each value that an option stages as it is checked, and each staged value as it lies over the
// record under the record's name for it; HBA parameters, credit recovery and the congestion profile log neither. Lines
// about the document, its message and the steps are left out. Each case runs on a host of its own, with nothing staged
// but what its own first setFile stages.
TEST(StagedSettings, TheLogGivesEachStagedValueInTheWordsOfItsCommand) {
    const std::string zeros = "=0x0000000000000000";
    const std::vector<std::string> read = {"params.EnableFabricAssignBootLun=1",     "params.EnableSelectableBoot=1",
                                           "params.BootPortName=0x5002C05B00001001", "params.BootLunNumber=3",
                                           "params.Alt1BootPortName" + zeros,        "params.Alt1BootLunNumber=0",
                                           "params.Alt2BootPortName" + zeros,        "params.Alt2BootLunNumber=0",
                                           "params.Alt3BootPortName" + zeros,        "params.Alt3BootLunNumber=0"};
    std::vector<std::string> readAgain = read;
    // Index 1 is the boot-from-device flag, the only value that changes when "-d false" follows
    // the earlier options.
    readAgain[1] = "params.EnableSelectableBoot=0";
    // The lines of the options come first and those of the record after them, which is the order
    // of the log. The first list is taken by value, so the caller's copy is not extended.
    const auto staged = [](std::vector<std::string> lines, const std::vector<std::string>& reads) {
        lines.insert(lines.end(), reads.begin(), reads.end());
        return lines;
    };
    const std::string bootOptions = "-f TRUE -d true -p " + kDisks + ":3";
    // The first case shows that a slot whose name is all zeros gets LUN 0: the 7 given with it
    // appears neither among the staged values nor in the record. A set without a staged file logs
    // no values at all and fails.
    const struct {
        const char* node;
        std::optional<std::string> before;  ///< the options of a setFile that runs first, unlogged
        const char* verb;
        std::string options;
        std::vector<std::string> lines;  ///< in this order
        std::string message = "Success";
    } cases[] = {
        {"bootconfig", std::nullopt, "setFile", bootOptions + " -x " + kNoName + ":7",
         staged({"Fabric_Assigned_Boot_Lun=1", "Boot_From_Selected_Device=1", "Primary_Boot_Target_WWPN=" + kDisks,
                 "Primary_Boot_LUN=3", "Alternate_Boot_Target_1_WWPN=" + kNoName, "Alternate_Boot_Target_1_LUN=0"},
                read)},
        // What the file keeps is checked before the write, but read only once.
        {"bootconfig", bootOptions, "setFile", "-d false", staged({"Boot_From_Selected_Device=0"}, readAgain)},
        {"bootconfig", bootOptions, "set", "", read},
        {"bootconfig", std::nullopt, "set", "", {}, "Failed, Unknown"},
        {"hbaparams", std::nullopt, "setFile", "-z 1024 -b false", {}},
        {"hbaparams", "-z 1024 -b false", "set", "", {}},
        {"bbcr", std::nullopt, "setFile", "-b true -c 5", {}},
        {"bbcr", "-b true -c 5", "set", "", {}},
        {"scmrprofile", std::nullopt, "setFile", "-c NVRAM -m Aggressive", {}},
        {"scmrprofile", "-c NVRAM -m Aggressive", "set", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.verb + " " + c.options);
        CreateHostWithChip(0x2261);
        // Some cases only stage and never apply, so their files would still be there for the next
        // case. All four kinds are removed, whichever command comes next.
        for (const char* kind : {"HBAParams", "BootConfig", "BBCR", "SCMRProfile"}) {
            fs::remove("/tmp/" + std::string(kind) + "_" + kFirstPort);
        }
        const PortNode node{c.node};
        if (c.before) {
            EXPECT_EQ(node("setFile", *c.before).message(), "Success");
        }
        // The log is switched on only after the preparing setFile, and then cleared, so that the
        // lines of that first command cannot be counted with those of the command under test.
        setenv("CVFC_DEBUG_LEVEL", "1", 1);
        std::remove("/var/tmp/fcplugin.log");
        EXPECT_EQ(node(c.verb, c.options).message(), c.message);
        unsetenv("CVFC_DEBUG_LEVEL");
        const std::string log = FileContent("/var/tmp/fcplugin.log");
        std::vector<std::string> values;  // "name=value" where the name has no blank, but the message
        for (const std::string_view line : support::Split(log, '\n')) {
            const size_t worker = line.find("Common: ");
            if (!support::Contains(line, "CmdsProcessor::") || worker == std::string_view::npos) continue;
            const std::string_view text = support::Trimmed(line.substr(worker + std::strlen("Common: ")));
            // Without an equals sign find gives npos and the name becomes the whole text; the
            // equal sizes then mark the line as one without a value. Names with a blank, such as
            // "Boot From Selected Device", belong to the document and are dropped too.
            const std::string_view name = text.substr(0, text.find('='));
            if (name.size() == text.size() || support::Contains(name, " ") || name == "Message") continue;
            values.emplace_back(text);
        }
        EXPECT_EQ(values, c.lines);
    }
}

TEST(StagedSettings, TextTwinsAndVirtualPorts) {
    CreateHost("mixed");
    // FC_0 names no port on this host. The text twin still prints the head of its document, with
    // the failure in it, and adds the usage behind it.
    EXPECT_EQ(
        PluginText(PortNode{"hbaparams", "FC_0"}.words("getcli")),
        TextDocument("HBAParametersInfo:\nMessage: Failed, Invalid parameter\nHBAParameters: ") + "Usage: get\r\n");
    const std::string virtualPort = "FC_28-01-02-C0-4A-70-01-10";
    for (const char* node : {"hbaparams", "bootconfig", "bbcr", "fec"}) {
        // Nothing is staged for this port, yet the message is not the one for a missing file: the
        // kind of port is checked first. The congestion profile words the refusal with a capital
        // letter, hence its own check below.
        EXPECT_EQ((PortNode{node, virtualPort}("set").message()), "Failed, feature not supported for virtual port");
    }
    EXPECT_EQ((PortNode{"scmrprofile", virtualPort}("get").message()),
              "Failed, Feature not supported for virtual port");
}

TEST(BootConfig, StagedTargetsReachTheNvram) {
    for (const uint16_t chip : {0x2532, 0x2031, 0x2261, 0x2281}) {
        SCOPED_TRACE(chip);
        CreateHostWithChip(chip);
        support::Bytes expected = ReadNvram(0);
        // Covers the forms that a target may take: digits without leading zeros and in lower case
        // are stored in full and in upper case, a missing LUN becomes 0, and a name of all zeros
        // empties the slot, whatever LUN is given with it.
        kBoot("setFile", "-p 50-2-c0-5b-0-0-10-1:3 -y 50-02-C0-5B-00-00-20-01 -z " + kNoName + ":300 -d TRUE");
        EXPECT_EQ(FileContent(kBootFile),
                  "Alternate_Boot_Target_1_LUN=0\nAlternate_Boot_Target_1_WWPN=00-00-00-00-00-00-00-00\n"
                  "Alternate_Boot_Target_2_LUN=0\nAlternate_Boot_Target_2_WWPN=50-02-C0-5B-00-00-20-01\n"
                  "Alternate_Boot_Target_3_LUN=0\nAlternate_Boot_Target_3_WWPN=00-00-00-00-00-00-00-00\n"
                  "Boot_From_Selected_Device=1\nFabric_Assigned_Boot_Lun=0\n"
                  "Primary_Boot_Target_LUN=3\nPrimary_Boot_Target_WWPN=50-02-C0-5B-00-00-10-01\n");
        EXPECT_EQ(kBoot("set")["Reboot Required"], "true");

        // The expected image is the old one with only these edits, so any other byte that set
        // touches shows up as a difference. The device flag is bit 0x08 at 0x100. The primary
        // target starts at 0x114 with eight bytes of name, most significant first, followed by LUN
        // 3 at 0x11C; the second alternate starts at 0x12C.
        expected[0x100] |= 0x08;
        std::ranges::copy(support::Bytes{0x50, 2, 0xC0, 0x5B, 0, 0, 0x10, 1, 3}, &expected[0x114]);
        std::ranges::copy(support::Bytes{0x50, 2, 0xC0, 0x5B, 0, 0, 0x20, 1}, &expected[0x12C]);
        EXPECT_THAT(Differences(expected, ReadNvram(0)), testing::IsEmpty());
        EXPECT_THAT(BootConfig(kBoot("get")).values(),
                    IsSupersetOf(NamedValues{{"Boot From Selected Device", "true"},
                                             {"Primary Boot Target WWPN", kDisks},
                                             {"Primary Boot Target LUN", "3"},
                                             {"Alternate Boot Target_2_WWPN", "50-02-C0-5B-00-00-20-01"}}));
        // Emptying the slot must also clear the LUN: the 7 given here and the 3 stored before both
        // have to end as 0.
        kBoot("setFile", "-p " + kNoName + ":7");
        kBoot("set");
        EXPECT_THAT(PluginText(kBoot.words("getcli")),
                    HasSubstr("Primary Boot Target WWPN: " + kNoName + "\nPrimary Boot Target LUN: 0\n"));
    }
}

TEST(BootConfig, RefusesTargetsThatThePortCannotBootFrom) {
    // The port sees targets 0 and 2 only, so the name ending in 20-01 is refused here although the
    // test above accepts it. The first target gets a LUN 300, so its refusal is due to the number
    // and not to a missing LUN.
    CreateHost("single", {{"/adapters/0/ports/0/targets", "[0, 2]"}, {"/targets/0/luns/1/id", "300"}});
    kBoot("setFile");
    const std::string created = FileContent(kBootFile);
    const NamedValues cases = {
        {"-f yes", kInvalid},
        {"-p 50-02-C0-5B-00-00-20-01", kInvalid},
        {"-x " + kDisks + ":9", kInvalid},
        {"-y " + kDisks + ":300", kInvalid},
        {"-y " + kDisks + ":4294967296", kInvalid},
        {"-z 50-02-C0-5B-00-00-30-01:1", "Failed, feature not supported for NVMe target"},
        // Malformed targets, which would otherwise empty the slot or name another one.
        {"-p ZZ-02-C0-5B-00-00-10-01:0", kInvalid},
        {"-p %n:%n", kInvalid},
        {"-p none", kInvalid},
        {"-x 50-02-C0-5B-00-00-10", kInvalid},
        {"-x 50-02-C0-5B-00-00-10-01-07:0", kInvalid},
        {"-x 50-02-C0-5B-00-00-10-001", kInvalid},
        {"-y " + kDisks + ":", kInvalid},
        {"-y " + kDisks + ":3x", kInvalid},
        {"-y " + kDisks + ":-1", kInvalid},
        {"-z " + kNoName + ":abc", kInvalid},
    };
    for (const auto& [options, message] : cases) {
        // The valid "-d true" in front would change the file if a refused command staged part of
        // its options.
        EXPECT_EQ(kBoot("setFile", "-d true " + options).message(), message) << options;
        EXPECT_EQ(FileContent(kBootFile), created);
    }
}

TEST(BootConfig, AStagedTargetThatDoesNotParseIsRefusedAndNothingWritten) {
    CreateHost("single", {{"/adapters/0/ports/0/targets", "[0]"}});
    const support::Bytes before = AdapterState();
    // The file takes numbers only for its flags, so "true" is refused here although the option
    // accepts that word. 300 and -1 parse as numbers but are no LUN to boot from, and an empty
    // value is refused rather than read as 0.
    for (const char* staged :
         {"Primary_Boot_Target_LUN=99999999999", "Primary_Boot_Target_LUN=300", "Primary_Boot_Target_LUN=-1",
          "Primary_Boot_Target_LUN=3x",
          "Alternate_Boot_Target_2_LUN=", "Primary_Boot_Target_WWPN=ZZ-02-C0-5B-00-00-10-01",
          "Alternate_Boot_Target_3_WWPN=50-02-C0-5B", "Fabric_Assigned_Boot_Lun=2", "Fabric_Assigned_Boot_Lun=true"}) {
        SCOPED_TRACE(staged);
        const std::string file = std::string("Boot_From_Selected_Device=1\n") + staged + "\n";
        PutFile(kBootFile, file);
        const Structure refused = kBoot("set");
        EXPECT_EQ(refused.message(), kInvalid);
        EXPECT_EQ(refused["Reboot Required"], "false");
        // Changing another setting does not excuse the bad value that stays in the file.
        EXPECT_EQ(kBoot("setFile", "-d false").message(), kInvalid);
        EXPECT_EQ(AdapterState(), before);
        EXPECT_EQ(FileContent(kBootFile), file);
    }
    // A setFile that replaces the value stages it anew.
    PutFile(kBootFile, "Primary_Boot_Target_LUN=99999999999\nFabric_Assigned_Boot_Lun=2\n");
    // Both bad values are replaced by options of the same command, so none is left to refuse. The
    // final set shows that the file can be applied again.
    const Structure staged = BootConfig(kBoot("setFile", "-p " + kDisks + ":1 -f true"));
    EXPECT_EQ(staged["Primary Boot Target LUN"], "1");
    EXPECT_EQ(staged["Fabric Assigned Boot Lun"], "true");
    EXPECT_EQ(kBoot("set").message(), "Success");
}

// The log gives the enable bits of both commands as numbers, next to their words in the document, and names the read
// of each command as that command does.
TEST(BootConfig, TheLogGivesEnableBitsAsNumbersAndNamesTheRead) {
    const std::string boot = "PhysicalPortBootConfigCmdsProcessor::";
    const std::string params = "PhysicalPortHBAParamsCmdsProcessor::CmdGetCommon: ";
    const auto logged = [](const std::function<void()>& commands) {
        std::remove("/var/tmp/fcplugin.log");
        setenv("CVFC_DEBUG_LEVEL", "1", 1);
        commands();
        unsetenv("CVFC_DEBUG_LEVEL");
        return FileContent("/var/tmp/fcplugin.log");
    };
    // 0x2532 must stay last, as the failures after the loop need its host. It has no
    // fabric-assigned settings, so its log says NA where the other chip's gives a number.
    const struct {
        uint16_t chip;
        const char* fabricAssigned;  ///< as the log gives both fabric-assigned settings
    } chips[] = {{0x2261, "0"}, {0x2532, "NA"}};
    for (const auto& [chip, fabricAssigned] : chips) {
        SCOPED_TRACE(chip);
        CreateHostWithChip(chip);
        kBoot("setFile", "-d true -p " + kDisks + ":3");
        kBoot("set");
        kParams("setFile", "-b true -f false");
        kParams("set");
        // Declared outside so that the lambda can fill it: the same get supplies both the
        // document, which says "true", and the log, which says 1.
        Structure shown;
        const std::string log = logged([&] {
            shown = BootConfig(kBoot("get"));
            kParams("get");
        });
        EXPECT_EQ(shown["Boot From Selected Device"], "true");
        for (const std::string& line :
             {boot + "CmdGetCommon: Boot From Selected Device=1",
              boot + "CmdGetCommon: Fabric Assigned Boot Lun=" + fabricAssigned,
              boot + "CmdGetCommon: Primary Boot Target WWPN=" + kDisks,
              boot + "CmdGetCommon: Primary Boot Target LUN=3", params + "Enable Host Hba Bios=1",
              params + "Enable Fc Tape Support=0", params + "Enable Fabric Assigned WWN=" + fabricAssigned,
              params + "Frame Size=2048"}) {
            // The line end is part of the search, as "LUN=3" alone would also be found in
            // "LUN=30".
            EXPECT_TRUE(support::Contains(log, line + "\r\n")) << line;
        }
    }

    // The failures run on the last host of the loop, whose 0x2532 reads its NVRAM through the driver's ReadNvram.
    // The newer chips keep their NVRAM in a flash region and read it with ReadFlash, so on them this fault fails
    // nothing.
    FailChannel(Callback::ReadNvram);
    // Each verb logs the failed read under its own routine and in its own words, while the message
    // in the document is the same for all three.
    const NamedValues reads = {{"get", "CmdGetCommon: Get HBA Params Info failed err=6"},
                               {"setFile", "CmdSetFileCommon: Get Boot Config failed err=6"},
                               {"set", "CmdSetCommon: Get Boot Config failed err=6"}};
    for (const auto& read : reads) {
        const std::string& verb = read.first;  // a named reference, as clang's lambdas cannot take a binding
        const std::string& line = read.second;
        Structure result;
        const std::string log = logged([&] { result = kBoot(verb.c_str()); });
        EXPECT_EQ(result.message(), "Failed, Boot Config read failed");
        EXPECT_TRUE(support::Contains(log, boot + line + "\r\n")) << log;
        // Takes the routine's name up to the first colon, such as CmdGetCommon, to check that
        // after the failure it logs no line about exiting.
        const std::string routine = line.substr(0, line.find(':'));
        EXPECT_FALSE(support::Contains(log, boot + routine + ": Exiting")) << log;
    }
}

}  // namespace
