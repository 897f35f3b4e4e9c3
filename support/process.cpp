#include "support/process.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "support/scope_exit.hpp"

namespace support {

std::optional<pid_t> StartProgram(const std::vector<std::string>& arguments, ChildStreams streams,
                                  const std::string& directory) {
    if (arguments.empty()) return std::nullopt;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    const ScopeExit destroyActions([&] { posix_spawn_file_actions_destroy(&actions); });
    const auto redirect = [&](int from, int to) {
        return from == to || posix_spawn_file_actions_adddup2(&actions, from, to) == 0;
    };
    if (!redirect(streams.input, STDIN_FILENO) || !redirect(streams.output, STDOUT_FILENO) ||
        !redirect(streams.error, STDERR_FILENO)) {
        return std::nullopt;
    }
    if (!directory.empty() && posix_spawn_file_actions_addchdir_np(&actions, directory.c_str()) != 0) {
        return std::nullopt;
    }

    pid_t child = 0;
    if (posix_spawnp(&child, argv.front(), &actions, nullptr, argv.data(), environ) != 0) return std::nullopt;
    return child;
}

std::optional<int> WaitForProgram(pid_t child) {
    constexpr int kSignalBase = 128;
    int status = 0;
    if (TEMP_FAILURE_RETRY(waitpid(child, &status, 0)) < 0) return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalBase + WTERMSIG(status);
}

std::optional<int> RunProgram(const std::vector<std::string>& arguments, ChildStreams streams,
                              const std::string& directory) {
    const auto child = StartProgram(arguments, streams, directory);
    return child ? WaitForProgram(*child) : std::nullopt;
}

}  // namespace support
