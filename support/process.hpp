// Child programs. They get an argument vector, so no text is ever interpreted by a shell.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace support {

/// The descriptors that become the child's standard streams.
struct ChildStreams {
    int input = STDIN_FILENO;
    int output = STDOUT_FILENO;
    int error = STDERR_FILENO;
};

/// Starts `arguments[0]`, looked up on the search path when it has no '/'. Empty when it cannot be started.
/// With a `directory`, the child changes to it first.
std::optional<pid_t> StartProgram(const std::vector<std::string>& arguments, ChildStreams streams = {},
                                  const std::string& directory = {});

/// Waits for a child and returns its exit status, or 128 plus the signal that ended it.
std::optional<int> WaitForProgram(pid_t child);

/// Starts a program and waits for it.
std::optional<int> RunProgram(const std::vector<std::string>& arguments, ChildStreams streams = {},
                              const std::string& directory = {});

}  // namespace support
