/*
 * Runs one command line from start to exit status. The option state is reset, the preferences are
 * applied, ParseArg makes its two passes, and ProcessArg carries out what the option flags ask
 * for. The passes communicate through global state: the first leaves its remaining words in
 * argumentList, and the second reads them.
 */
#include "mgapi/common/src/cli/command_line.hpp"

#include <mgapi/command_line.h>

#include <clocale>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/cli/dispatcher.hpp"
#include "mgapi/common/src/cli/parse_error.hpp"
#include "mgapi/common/src/cli/startup.hpp"
#include "mgapi/common/src/cli/version.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/front_end_hooks.hpp"
#include "support/constinit.hpp"

namespace mgapi {

constinit std::vector<std::string> argumentList;
CVFC_CONSTINIT_TEXT std::string UdevName;

namespace {

void ApplyMessagePreferences() {
    const int quiet = TCLIPreferenceGetKeyValue("node.app.core.messages.disable");
    TcliDebug("QuietModeDisable=%d", quiet);
    CoreSetQuietMode(quiet);
    const int trace = TCLIPreferenceGetKeyValue("node.app.messages.trace.enable");
    TcliDebug("iDebugTraceEnable=%d", trace);
    // Zero leaves core debug messages and the trace file name untouched.
    if (trace == 0) return;
    SetCoreEnableDebugMessage(trace);
    SetAppTraceFileName();
}

void ShowVersion() {
    if (bXmlOutPut) {
        XML_EmitAppBuildInfo(true);
    } else {
        DisplayVersion();
    }
}

int RunCommandLine(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    InitializeParameters();
    ApplyMessagePreferences();
    const int status = ParseArg(argc, argv);
    // Help and version are answered before bParseErr is looked at, so they return success even
    // when the rest of the line was refused.
    if (bHelp) {
        if (!bXmlOutPut) ProcessHelpArg();
        return kSuccess;
    }
    if (bGetAppVersion) {
        ShowVersion();
        return kSuccess;
    }
    // A refused line ends here with its own status: the executor would answer it with success.
    if (bParseErr) return status != kSuccess ? status : kInvalidArgument;
    // Catches options whose gate cleared bOptionEnable but let the parse go on.
    if (!bOptionEnable) return ReportFailure(status, "Option is currently disabled!");
    CmdInit(argc, argv);
    return ProcessArg();
}

}  // namespace

int ParseArg(int argc, char** argv) {
    TcliDebug("ParseArg: enter...");
    // No arguments, or "int" as the first word, selects the menu and skips both passes.
    if (argc <= 1 || !argv || (argv[1] && IsOneOf(argv[1], {"int"}))) {
        bMenu = 1;
        return kSuccess;
    }
    int status = FirstPassParseArg(argc, argv, false);
    if (status == kSuccess) {
        // "-f -h" asks for help on option files, and names none.
        if (bCmdFile && !bParseErr) {
            // Words collected from the command line are dropped first, so the second pass sees
            // only those from the file.
            CleanUpArgumentList();
            status = ParseArgumentsFromFile();
        }
        // A line made up only of switches leaves no words, and the first pass's status stands.
        if (!bParseErr && !argumentList.empty()) status = SecondPassParseArg();
    }
    CleanUpArgumentList();
    TcliDebug("ParseArg: exit %d", status);
    return status;
}

void CleanUpArgumentList() { argumentList.clear(); }

}  // namespace mgapi

MG_INT32 RunFCCommandLine(MG_INT32 argc, char** argv) {
    const int status = mgapi::Guarded([&] { return mgapi::RunCommandLine(argc, argv); });
    // Outside the guard, so it also runs after an exception, once that has been logged.
    mgapi::TCLIUnInitializeLogFile();
    return status;
}
