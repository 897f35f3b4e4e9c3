#include "esx-cli-plugin/common/program_mode.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "esx-cli-plugin/common/debug_log.hpp"
#include "esx-cli-plugin/common/nrx_string.hpp"

namespace fcplugin {

std::atomic<std::uint32_t> g_uFlags{0};

std::uint32_t ChkProgMode(int argc, const char* const* argv, int& firstWord) {
    std::uint32_t bits = 0;
    for (firstWord = 1; firstWord < argc; ++firstWord) {
        const NrxStringT word = argv[firstWord];
        if (word.equalsNoCase("-debug")) {
            bits |= kModeDebug;
        } else if (word.equalsNoCase("-eng")) {
            bits |= kModeEngineering;
        } else {
            break;
        }
    }
    return bits;
}

void HandlerRoutine(int signal) {
    const int interruptedErrno = errno;
    switch (signal) {
        case SIGINT:
        case SIGABRT:
        case SIGTERM:
            NrxDebug::Print("\r\nClosing...\r\n");
            std::signal(SIGINT, SIG_DFL);
            kill(getpid(), SIGINT);
            break;
        case SIGQUIT:
            g_uFlags |= kModeBreak;
            NrxDebug::Print("\r\nBreaking...\r\n");
            break;
        default: break;
    }
    errno = interruptedErrno;
}

}  // namespace fcplugin
