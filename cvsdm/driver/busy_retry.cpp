#include "cvsdm/driver/busy_retry.hpp"

#include "support/clock.hpp"

namespace cvsdm {

DriverStatus RetryWhileBusy(const std::function<DriverStatus()>& attempt) {
    constexpr int kRetries = 10;
    constexpr std::chrono::seconds kPause{20};
    DriverStatus status = attempt();
    for (int retry = 0; retry < kRetries && status == kDriverBusy; ++retry) {
        support::Sleep(kPause);
        status = attempt();
    }
    return status;
}

}  // namespace cvsdm
