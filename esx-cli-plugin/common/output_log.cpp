#include "esx-cli-plugin/common/output_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace fcplugin {
namespace {

constexpr const char* kOutputLogPath = "/var/tmp/mgapi-output.log";

// What is still buffered belongs to the destination that is being left.
bool PointStandardOutputAt(const support::UniqueFd& destination) {
    std::fflush(stdout);
    std::clearerr(stdout);
    return dup2(destination.get(), STDOUT_FILENO) >= 0;
}

}  // namespace

OutputLogGuard::OutputLogGuard() {
    support::UniqueFd console(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    support::UniqueFd log = support::OpenOwnLog(kOutputLogPath, O_RDWR);
    if (!log) {
        log = support::OpenNullDevice();
        dropsOutput_ = true;
    }
    if (console && log && PointStandardOutputAt(log)) console_ = std::move(console);
}

OutputLogGuard::~OutputLogGuard() {
    if (console_) PointStandardOutputAt(console_);
}

}  // namespace fcplugin
