// The root's prompt loop.
#include <array>
#include <chrono>
#include <cstdio>

#include "esx-cli-plugin/common/CommandProcessors/src/main_cmds_processor.hpp"
#include "esx-cli-plugin/common/command_line.hpp"
#include "esx-cli-plugin/common/console.hpp"
#include "esx-cli-plugin/common/program_mode.hpp"
#include "support/clock.hpp"

namespace fcplugin {
namespace {

constexpr std::size_t kLineBufferSize = 2048;
constexpr int kSecondsToWaitForBreak = 5;

// A break can show as failed input some time before its signal is delivered.
bool BreakArrives() {
    for (int waited = 0; waited < kSecondsToWaitForBreak && !HasMode(kModeBreak); ++waited) {
        support::Sleep(std::chrono::seconds(1));
    }
    return HasMode(kModeBreak);
}

}  // namespace

bool MainCmdsProcessor::ConvertCmdLineToStrArray(std::string_view line, NrxStringArray& words) {
    const auto parsed = ParseCommandLineToArgv(line);
    if (parsed) words.insert(words.end(), parsed->begin(), parsed->end());
    return parsed.has_value();
}

Result MainCmdsProcessor::HandleInteractiveCmds() {
    for (;;) {
        g_uFlags &= ~kModeBreak;
        Output(OutputLevel::kPlain, "%s>", GetPrompt().c_str());
        std::fflush(stdout);

        std::array<char, kLineBufferSize> line{};
        if (std::fgets(line.data(), line.size(), stdin) == nullptr) {
            if (!BreakArrives()) {
                Output(OutputLevel::kError, "Unknown input problem!\r\nQuit...\r\n");
                return kParamError;
            }
            std::clearerr(stdin);
            continue;
        }
        LogToFile(line.data());

        NrxStringArray words;
        if (!ConvertCmdLineToStrArray(line.data(), words)) {
            Output(OutputLevel::kError, "Error parsing command input string!\n");
        } else if (!words.empty()) {
            const Result result = ExecCmd(words);
            if (result == kLeavePrompt || result == kQuit) return kSuccess;
        }
    }
}

}  // namespace fcplugin
