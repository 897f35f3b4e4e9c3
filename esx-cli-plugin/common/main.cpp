// fcplugin: runs the command that esxcli passes or, without one, a prompt.
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "esx-cli-plugin/common/CommandProcessors/src/main_cmds_processor.hpp"
#include "esx-cli-plugin/common/debug_log.hpp"
#include "esx-cli-plugin/common/program_mode.hpp"

int main(int argc, char** argv) {
    using namespace fcplugin;

    NrxDebug::Initialize();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    int firstWord = 0;
    g_uFlags |= ChkProgMode(argc, argv, firstWord);
    for (const int signal : {SIGINT, SIGABRT, SIGTERM, SIGQUIT}) std::signal(signal, HandlerRoutine);

    MainCmdsProcessor& root = MainCmdsProcessor::getMainCmdsProcessor();
    NrxStringArray words;
    for (int i = firstWord; i < argc; ++i) words.emplace_back(argv[i]);
    if (!words.empty()) g_uFlags |= kModeOneShot;

    const Result result = root.Initialize(words) == kSuccess ? root.DoCmd(words) : kInitializeFailed;
    root.Uninitialize(words);
    MainCmdsProcessor::destroyMainCmdsProcessor();
    NrxDebug::Print("main: Program Exit Code: (%u)\n", result);

    // esxcli takes the outcome from the document alone.
    return EXIT_SUCCESS;
}
