#pragma once

#include "support/file.hpp"

namespace fcplugin {

/// Sends standard output to /var/tmp/mgapi-output.log for as long as it lives, so that nothing the management
/// library prints gets into a command's document.
class OutputLogGuard {
public:
    OutputLogGuard();
    OutputLogGuard(const OutputLogGuard&) = delete;
    OutputLogGuard& operator=(const OutputLogGuard&) = delete;
    ~OutputLogGuard();

    /// False when the log could not be opened; standard output is then unchanged.
    explicit operator bool() const { return static_cast<bool>(console_); }

private:
    support::UniqueFd console_;
};

}  // namespace fcplugin
