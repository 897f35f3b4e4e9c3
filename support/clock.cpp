#include "support/clock.hpp"

#include <cerrno>
#include <ctime>

namespace support {
namespace {

timespec ToTimespec(std::chrono::nanoseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    return {.tv_sec = seconds.count(), .tv_nsec = (duration - seconds).count()};
}

}  // namespace

void Sleep(std::chrono::nanoseconds duration) {
    timespec remaining = ToTimespec(duration);
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

StopSignal::StopSignal() { sem_init(&wakeUp_, 0, 0); }

StopSignal::~StopSignal() { sem_destroy(&wakeUp_); }

void StopSignal::requestStop() {
    if (!stopped_.exchange(true)) sem_post(&wakeUp_);
}

void StopSignal::reset() {
    stopped_ = false;
    while (sem_trywait(&wakeUp_) == 0) {
    }
}

bool StopSignal::waitFor(std::chrono::nanoseconds duration) {
    const timespec deadline = ToTimespec((Clock::now() + duration).time_since_epoch());
    while (!stopped_) {
        if (sem_clockwait(&wakeUp_, CLOCK_MONOTONIC, &deadline) == 0) {
            if (stopped_) sem_post(&wakeUp_);  // on to the next waiter
        } else if (errno != EINTR) {
            break;
        }
    }
    return stopped_;
}

}  // namespace support
