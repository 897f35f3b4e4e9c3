#pragma once

#include "support/file.hpp"

namespace fcplugin {

/// Sends standard output to /var/tmp/mgapi-output.log for as long as it lives, so that nothing the management
/// library prints gets into a command's document.
///
/// When that name holds anything but a regular file of our own, the library's output goes to the null device
/// instead: whoever can plant a file in /var/tmp must not be able to silence every command, nor make one write
/// through what was planted.
class OutputLogGuard {
public:
    OutputLogGuard();
    OutputLogGuard(const OutputLogGuard&) = delete;
    OutputLogGuard& operator=(const OutputLogGuard&) = delete;
    ~OutputLogGuard();

    /// False when standard output could not be sent away at all; it is then unchanged.
    explicit operator bool() const { return static_cast<bool>(console_); }
    /// Whether the library's output is being dropped, because the log could not be opened.
    bool dropsOutput() const { return dropsOutput_; }

private:
    support::UniqueFd console_;
    bool dropsOutput_ = false;
};

}  // namespace fcplugin
