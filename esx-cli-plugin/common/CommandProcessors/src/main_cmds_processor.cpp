#include "esx-cli-plugin/common/CommandProcessors/src/main_cmds_processor.hpp"

#include <mgapi/mgapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "esx-cli-plugin/commands/adapter/adapter.hpp"
#include "esx-cli-plugin/commands/lun/lun.hpp"
#include "esx-cli-plugin/commands/port/port.hpp"
#include "esx-cli-plugin/commands/target/target.hpp"
#include "esx-cli-plugin/common/console.hpp"
#include "esx-cli-plugin/common/debug_log.hpp"
#include "esx-cli-plugin/common/output_log.hpp"
#include "esx-cli-plugin/common/program_mode.hpp"

namespace fcplugin {
namespace {

constexpr const char* kBanner = "Corvan PortDeck FC ESXCLI Plugin";
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionPatch = 45;
constexpr int kVersionBuild = 0;

// Names this program in the records that a flash update leaves on the adapter.
constexpr int kToolId = 11;

// This debug mask also turns on every trace of the management library.
constexpr long kEverythingMask = 65535;
constexpr int kFullLibraryTrace = 31;

enum BuiltInId : std::uint32_t { kHelpId = 0, kQuitId = 1, kLogId = 2, kVersionId = 3 };

Result RefuseParameters() {
    Output(OutputLevel::kError, "Command parameter Error!\r\n");
    return kParamError;
}

Result CmdQuit(MultipleCmdsProcessor*, NrxStringArray& words) {
    if (!words.empty()) return RefuseParameters();
    NrxDebug::Print("Exiting the program...\r\n");
    return kQuit;
}

Result CmdVersion(MultipleCmdsProcessor*, NrxStringArray& words) {
    if (!words.empty()) return RefuseParameters();
    Output(OutputLevel::kPlain, "%s v%d.%d.%d\r\n", kBanner, kVersionMajor, kVersionMinor, kVersionPatch);
    return kSuccess;
}

Result CmdLog(MultipleCmdsProcessor*, NrxStringArray& words) {
    if (words.empty()) {
        CloseUserLog();
    } else if (!OpenUserLog(words.front())) {
        NrxDebug::Print("open() %s failed %d (%s)\n", words.front().c_str(), errno, std::strerror(errno));
        Output(OutputLevel::kError, "Failed to create file %s\n", words.front().c_str());
    }
    return kSuccess;
}

Result CmdMainHelp(MultipleCmdsProcessor* root, NrxStringArray& words) {
    Output(OutputLevel::kHeading,
           "\r\nFollowing is the list of available commands.\r\n"
           "For detailed information of each command, please type 'command ?'\r\n");
    Output(OutputLevel::kNote, "All commands are case insensitive.\r\n\r\n");
    const Result result = root->CmdHelp(words);
    if (HasMode(kModeOneShot)) {
        Output(OutputLevel::kHelp,
               "\nFor a complete help. Please refer to VFC_ESXCLI_Readme.txt in the same folder.\r\n");
    }
    return result;
}

Result Usage(MultipleCmdsProcessor* root, NrxStringArray&, std::uint32_t id) {
    NrxStringArray noWords;
    switch (id) {
        case kHelpId: return CmdMainHelp(root, noWords);
        case kQuitId: Output(OutputLevel::kHelp, "Usage: q\r\n    return to the parent prompt.\r\n"); break;
        case kLogId:
            Output(OutputLevel::kHelp,
                   "Usage: log [<filename>]\r\n"
                   "    filename    : The file to log all the output to. \r\n"
                   "                    If no filename is supplied, the currently open log \r\n"
                   "                    file will be closed.\r\n");
            break;
        case kVersionId:
            Output(OutputLevel::kHelp, "Usage: version\r\n    display version of this program.\r\n");
            break;
        default: return kNoUsageText;
    }
    return kSuccess;
}

struct BuiltIn {
    const char* name;
    BuiltInId id;
    const char* description;
    Result (*run)(MultipleCmdsProcessor*, NrxStringArray&);
    bool hidden = false;
};

constexpr const char* kHelpDescription = "list of available commands";
constexpr BuiltIn kBuiltIns[] = {
    {"q", kQuitId, "quit the program", CmdQuit},
    {"log", kLogId, "log all command input and output to a file", CmdLog},
    {"version", kVersionId, "display version of this program", CmdVersion},
    {"help", kHelpId, kHelpDescription, CmdMainHelp},
    {"?", kHelpId, kHelpDescription, CmdMainHelp, true},
    {"/h", kHelpId, kHelpDescription, CmdMainHelp, true},
    {"/help", kHelpId, kHelpDescription, CmdMainHelp, true},
    {"/?", kHelpId, kHelpDescription, CmdMainHelp, true},
};

// The library's answers are not examined: after a failed start each command finds no adapter model and says so.
Result StartManagementLibrary() {
    const long debugLevel = DebugLevelFromEnvironment();
    const int traceLevel = debugLevel == kEverythingMask ? kFullLibraryTrace : 0;
    const OutputLogGuard guard;
    if (!guard) return kFileError;
    if (guard.dropsOutput())
        NrxDebug::Print(kLogDebug, "Failed to open /var/tmp/mgapi-output.log file, output dropped");
    std::printf("FC ESXCLI Debug level = %ld\n", debugLevel);
    std::printf("MGAPI Debug level = %d\n", traceLevel);
    MGAPI_Initialize(traceLevel, nullptr);
    MGAPI_SetToolID(kToolId);
    MGAPI_SetToolVersion(kVersionMajor, kVersionMinor, kVersionPatch, kVersionBuild);
    return kSuccess;
}

}  // namespace

constinit std::unique_ptr<MainCmdsProcessor> MainCmdsProcessor::mpMainCmdsProcessor;

MainCmdsProcessor::MainCmdsProcessor()
    : MultipleCmdsProcessor({.name = "main", .description = "the main commands processor"}) {}

void MainCmdsProcessor::addLeaves() {
    for (const BuiltIn& builtIn : kBuiltIns) {
        addLeaf({.name = builtIn.name, .description = builtIn.description, .hidden = builtIn.hidden, .id = builtIn.id},
                {.doCmd = builtIn.run, .usage = Usage});
    }
}

MainCmdsProcessor::~MainCmdsProcessor() { CloseUserLog(); }

MainCmdsProcessor& MainCmdsProcessor::getMainCmdsProcessor() {
    if (!mpMainCmdsProcessor) mpMainCmdsProcessor = std::make_unique<MainCmdsProcessor>();
    return *mpMainCmdsProcessor;
}

void MainCmdsProcessor::destroyMainCmdsProcessor() { mpMainCmdsProcessor.reset(); }

Result MainCmdsProcessor::Initialize(NrxStringArray&) {
    if (const Result result = StartManagementLibrary()) return result;
    addNode<AdapterCmdsProcessor>("-t", "adapter", "use this command to get/set/list Corvan adapters");
    addNode<PhysicalPortCmdsProcessor>("-t", "port", "use this command to get/set/list Corvan Ports");
    addNode<FCTargetCmdsProcessor>("-t", "target", "use this command to get/list targets detected by Corvan adapters");
    addNode<FCLunCmdsProcessor>("-t", "lun", "use this command to get/list LUNs detected by Corvan adapters");
    return kSuccess;
}

Result MainCmdsProcessor::Uninitialize(NrxStringArray&) {
    MGAPI_Uninitialize();
    deleteNodes();
    return kSuccess;
}

Result MainCmdsProcessor::DoCmd(NrxStringArray& words) {
    if (!HasMode(kModeOneShot) && words.empty()) return HandleInteractiveCmds();
    return IsCommandDone(words) ? kSuccess : ExecCmd(words);
}

Result MainCmdsProcessor::PrintUsage(NrxStringArray&, std::uint32_t) {
    Output(OutputLevel::kHelp, "Usage: legacy\r\n    legacy commands are supported in this mode.\r\n");
    return kSuccess;
}

Result MainCmdsProcessor::ExecCmd(NrxStringArray& words) {
    CmdProcessor* command = GetCmdProcessor(words);
    if (command == nullptr) Output(OutputLevel::kError, "Unknown command or invalid target identifier!\r\n");
    return InvokeCmdProcessor(command, words);
}

bool MainCmdsProcessor::IsCommandDone(const NrxStringArray& words) {
    return std::ranges::any_of(
        words, [](const NrxStringT& word) { return word.equalsNoCase("version") || word.equalsNoCase("q"); });
}

}  // namespace fcplugin
