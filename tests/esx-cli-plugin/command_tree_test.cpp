// The matching and run rules, and the command-class base, on a tree made for the purpose.
#include <gmock/gmock.h>

#include <filesystem>

#include "esx-cli-plugin/common/CommandProcessors/src/command_class.hpp"
#include "esx-cli-plugin/common/CommandProcessors/src/request.hpp"
#include "esx-cli-plugin/common/debug_log.hpp"
#include "esx-cli-plugin/common/program_mode.hpp"
#include "tests/esx-cli-plugin/printed.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

namespace fcplugin {
namespace {

using harness::TextDocument;

// Fails with the code that its first word gives, after a library call that prints.
void Work(Request& request) {
    const auto code = static_cast<Result>(std::stoi(request.word(0, kParamError)));
    request.callOrFail(code, "Call", [&] {
        std::printf("noise");
        return code;
    });
    request.showItem([&] { request.block("Data", "a\nb\n"); });
}

constexpr Verb kVerbs[] = {
    {.name = "set",
     .description = "sets",
     .worker = Work,
     .document = {.structName = "S", .listField = "L", .itemName = "I", .reboot = RebootField::kBeforeMessageOnFailure},
     .usage = "Usage: set\r\n"},
    {.name = "get",
     .description = "gets",
     .worker = Work,
     .document = {.structName = "T",
                  .subjectField = "Test",
                  .subject = "Ping",
                  .messageField = "Result",
                  .failureFields = [](Request& request) { request.boolean("On", false); }},
     .twinName = "runcli",
     .twinDescription = "runs"},
};
constexpr FailureText kFailures[] = {kInvalidParameter, kFileError, {kCfgReadFailed, "Failed, Lamp read failed"}};
constexpr CommandTable kTable{.className = "Lamp", .mode = "lamp", .verbs = kVerbs, .failures = kFailures};

struct Lamp : CommandClass {
    explicit Lamp(const CmdIdentity& identity) : CommandClass(identity, kTable) {}
};

constexpr CommandTable kShelfTable{.className = "Shelf", .mode = "shelf", .verbs = kVerbs};

// A class with a child node of its own.
struct Shelf : CommandClass {
    explicit Shelf(const CmdIdentity& identity) : CommandClass(identity, kShelfTable) {
        addNode<Lamp>("-s", "lamp", "l");
    }
};

struct Root : MultipleCmdsProcessor {
    Root() : MultipleCmdsProcessor({}) {
        const CmdCallbacks ran{.doCmd = [](auto&&...) { return Result{77}; }};
        addLeaf({.name = "secret", .hidden = true}, ran);
        addLeaf({.name = "eng", .description = "e", .flags = 1}, ran);
        addLeaf({.name = "never", .flags = 2}, ran);
        addLeaf({.name = "absent"}, {.isApplicable = ran.doCmd, .doCmd = ran.doCmd});
        addLeaf({.name = "broken", .hidden = true},
                {.initialize = [](auto&&...) { return Result{3}; }, .doCmd = ran.doCmd});
        addNode<Lamp>("-t", "lamp", "l");
    }
};

std::pair<Result, std::string> Execute(NrxStringArray words) {
    Root root;
    Result result = 0;
    const std::string output = Printed([&] { result = Root::InvokeCmdProcessor(root.GetCmdProcessor(words), words); });
    return {result, output};
}

TEST(CommandTree, MatchesAndRunsByTheRules) {
    g_uFlags = kModeOneShot;
    const std::pair<NrxStringArray, Result> cases[] = {
        {{"-T", "LAMP", "SET", "13"}, 13},
        {{"set", "-t", "lamp", "13"}, 13},
        {{"x", "-t", "lamp", "set", "13"}, 7},
        {{"lamp"}, 7},
        {{"-t"}, 7},
        {{"-t", "lamp"}, 7},
        {{"secret"}, 77},
        {{"secret", "?"}, 0},
        {{"eng"}, 0},
        {{"never"}, 0},
        {{"absent"}, 7},
        {{"broken"}, 3},
    };
    for (const auto& [words, result] : cases) EXPECT_EQ(Execute(words).first, result) << testing::PrintToString(words);
}

TEST(CommandTree, EngineeringModeListsAndRunsMore) {
    NrxStringArray none;
    EXPECT_EQ(Printed([&] { Root().CmdHelp(none); }), "lamp        : l\r\n");
    g_uFlags = kModeEngineering;
    EXPECT_EQ(Printed([&] { Root().CmdHelp(none); }), "eng         : e\r\nlamp        : l\r\n");
    EXPECT_EQ(Execute({"eng"}).first, 77U);
    EXPECT_EQ(Execute({"never"}).first, 0U);
}

TEST(CommandClass, ListsItsLeaves) {
    const std::string listing =
        "\r\nFollowing is the list of available commands in the lamp command mode.\r\n"
        "For detailed information of each command, please type 'command ?'\r\n"
        "All commands are case insensitive.\r\n\r\n"
        "set         : sets\r\nget         : gets\r\nhelp        : list of available commands\r\n"
        "setcli      : sets\r\nruncli      : runs\r\n";
    EXPECT_EQ(Execute({"-t", "lamp", "help"}).second, listing);
    EXPECT_EQ(Execute({"-t", "lamp", "help", "?"}).second, listing);
    EXPECT_EQ(Execute({"lamp"}).second, listing);
}

TEST(CommandClass, NumbersItsLeavesAheadOfItsChildNodes) {
    Shelf shelf({.name = "shelf"});
    std::vector<std::pair<std::string, std::uint32_t>> children;
    for (const auto& child : shelf.GetSubCmdProcessors()) children.emplace_back(child->GetCmdName(), child->GetCmdId());
    EXPECT_THAT(children,
                testing::ElementsAre(testing::Pair("set", 0), testing::Pair("get", 1), testing::Pair("help", 2),
                                     testing::Pair("setcli", 3), testing::Pair("runcli", 4), testing::Pair("lamp", 0)));
}

TEST(CommandClass, ShowsEachOutcomeInTheDocumentsShape) {
    const auto failure = [](const std::string& message) {
        return TextDocument("S:\nReboot Required: false\nMessage: " + message + "\nL: ");
    };
    const std::pair<NrxStringArray, std::string> cases[] = {
        {{"setcli", "0"}, TextDocument("S:\nMessage: Success\nReboot Required: true\nL: I:\nData: a\nb\n")},
        {{"setcli", "13"}, failure("Failed, Lamp read failed")},
        {{"setcli", "14"}, failure("Failed, Unknown")},
        {{"setcli", "6"}, failure("Failed, Invalid parameter") + "Usage: set\r\n"},
        {{"setcli"}, failure("Failed, Unknown") + "Usage: set\r\n"},
        {{"setcli", "?"}, "Usage: set\r\n"},
        {{"set", "?"}, ""},
        {{"runcli", "6"}, TextDocument("T:\nTest: Ping\nResult: Failed, Invalid parameter\nOn: false\n")},
    };
    for (auto [words, output] : cases) {
        words.insert(words.begin(), {"-t", "lamp"});
        EXPECT_EQ(Execute(words).second, output);
    }
    const auto document = harness::ParseDocument(Execute({"-t", "lamp", "set", "6"}).second).items.at(0);
    EXPECT_EQ(document.field("L").type, "list of structure");
    EXPECT_THAT(harness::FileContent("/var/tmp/mgapi-output.log"), testing::StartsWith("noisenoise"));
}

TEST(CommandClass, DropsTheLibrarysOutputWhenTheOutputLogIsALink) {
    std::filesystem::create_symlink(harness::PutFile("/etc/victim", ""), "/var/tmp/mgapi-output.log");
    const auto [result, output] = Execute({"-t", "lamp", "setcli", "0"});
    EXPECT_EQ(result, 0U);
    EXPECT_EQ(output, TextDocument("S:\nMessage: Success\nReboot Required: true\nL: I:\nData: a\nb\n"));
    EXPECT_EQ(harness::FileContent("/etc/victim"), "");
}

constexpr CommandTable kEndOnlyTable{
    .className = "Lamp", .mode = "lamp", .verbs = kVerbs, .failures = kFailures, .exitLine = ExitLine::kNormalEnd};

// The lamp of a class that logs its worker's exit only at the worker's normal end.
struct EndOnlyLamp : CommandClass {
    explicit EndOnlyLamp(const CmdIdentity& identity) : CommandClass(identity, kEndOnlyTable) {}
};

struct EndOnlyRoot : MultipleCmdsProcessor {
    EndOnlyRoot() : MultipleCmdsProcessor({}) { addNode<EndOnlyLamp>("-t", "lamp", "l"); }
};

// A worker's exit is logged on every exit, after a failed step too, unless its class logs only its normal end.
TEST(CommandClass, LogsTheExitOfAWorkerAsItsClassAsks) {
    dwDbgLevel = kLogInformation;
    const auto everyExit = [](NrxStringArray& words) {
        Root root;
        Root::InvokeCmdProcessor(root.GetCmdProcessor(words), words);
    };
    const auto normalEnd = [](NrxStringArray& words) {
        EndOnlyRoot root;
        Root::InvokeCmdProcessor(root.GetCmdProcessor(words), words);
    };
    const struct {
        const char* code;
        void (*run)(NrxStringArray&);
        bool exits;
    } cases[] = {{"0", everyExit, true}, {"13", everyExit, true},  {"6", everyExit, true},
                 {"0", normalEnd, true}, {"13", normalEnd, false}, {"6", normalEnd, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.code) + (each.run == +everyExit ? " every exit" : " normal end"));
        std::remove("/var/tmp/plugin_tests.log");
        NrxStringArray words{"-t", "lamp", "setcli", each.code};
        Printed([&] { each.run(words); });
        const std::string log = harness::FileContent("/var/tmp/plugin_tests.log");
        EXPECT_THAT(log, testing::HasSubstr("Lamp::CmdSetCommon: Entered\r\n"));
        EXPECT_EQ(log.find("Lamp::CmdSetCommon: Exiting\r\n") != std::string::npos, each.exits) << log;
    }
}

// The log gives each number as the document shows it.
TEST(CommandClass, LogsANumberAsTheDocumentShowsIt) {
    constexpr Verb kCount{.name = "get",
                          .worker =
                              [](Request& request) {
                                  request.showItem([&] {
                                      request.number("Low", 0x1'0000'00FFULL, Serializer::eIntType::kSigned32);
                                      request.number("All", 0x1'0000'00FFULL, Serializer::eIntType::kUnsigned64);
                                      request.number("Hex", 0xFFULL, Serializer::eIntType::kHex32);
                                  });
                              },
                          .document = kVerbs[0].document};
    dwDbgLevel = kLogInformation;
    for (const auto format : {Serializer::eOutputFormat::kXml, Serializer::eOutputFormat::kText}) {
        std::remove("/var/tmp/plugin_tests.log");
        Serializer out;
        const std::string printed = Printed([&] { Request(out, format, kTable, kCount, {}).run(); });
        const bool xml = format == Serializer::eOutputFormat::kXml;
        EXPECT_THAT(printed, testing::HasSubstr(xml ? "<int>255</int>" : "Hex: ff\n"));
        const std::string log = harness::FileContent("/var/tmp/plugin_tests.log");
        for (const char* line : {"Low=255\r\n", "All=4294967551\r\n", xml ? "Hex=255\r\n" : "Hex=ff\r\n"}) {
            EXPECT_THAT(log, testing::HasSubstr(std::string("Lamp::CmdGetCommon: ") + line)) << xml;
        }
    }
}

}  // namespace
}  // namespace fcplugin
