// Preloaded into every process of the sandbox. It gives the host ESXi's identity and makes time pass quickly:
//  - A sleep is skipped, and the clocks of the process move on by as much.
//  - A stoppable wait (sem_clockwait) takes a hundredth of its time, and only the waiting thread's clocks move on.
//    Skipping it would make a polling thread spin and carry the time of all the others away with it.
//  - Other timed waits last as long as they say.
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using Nanoseconds = int64_t;
constexpr Nanoseconds kMicrosecond = 1'000;
constexpr Nanoseconds kSecond = 1'000'000'000;
constexpr int kSpeedUp = 100;
// What is left of a skipped sleep, so that a process that polls for a lock lets the lock's holder run.
constexpr Nanoseconds kLongestRealSleep = 100 * kMicrosecond;

std::atomic<Nanoseconds> skippedByProcess = 0;
[[gnu::tls_model("initial-exec")]] thread_local Nanoseconds skippedByThread = 0;

Nanoseconds Skipped() { return skippedByProcess + skippedByThread; }
Nanoseconds FromTimespec(const timespec& time) { return time.tv_sec * kSecond + time.tv_nsec; }
timespec ToTimespec(Nanoseconds time) { return {.tv_sec = time / kSecond, .tv_nsec = time % kSecond}; }

// The system call, not libc's wrapper: sanitizers read the clock before dlsym can be used.
Nanoseconds RealNow(clockid_t clock) {
    timespec now{};
    syscall(SYS_clock_gettime, clock, &now);
    return FromTimespec(now);
}

void SkipSleep(Nanoseconds duration) {
    if (duration <= 0) return;
    skippedByProcess += duration;
    const timespec pause = ToTimespec(std::min(duration / kSpeedUp, kLongestRealSleep));
    syscall(SYS_nanosleep, &pause, nullptr);
}

/// Calls libc's timed wait `name` with the deadline, its last argument, moved back to real time.
template <typename... Arguments>
int WaitUntil(const char* name, const timespec* deadline, Arguments... arguments) {
    const auto wait = reinterpret_cast<int (*)(Arguments..., const timespec*)>(dlsym(RTLD_NEXT, name));
    const timespec realDeadline = ToTimespec(std::max<Nanoseconds>(FromTimespec(*deadline) - Skipped(), 0));
    return wait(arguments..., &realDeadline);
}

}  // namespace

extern "C" {

int uname(utsname* name) {
    if (syscall(SYS_uname, name) != 0) return -1;
    const char* identity = std::getenv("CVFC_SANDBOX_IDENTITY");
    if (identity == nullptr || std::strcmp(identity, "linux") != 0) {
        std::snprintf(name->sysname, sizeof(name->sysname), "VMkernel");
        std::snprintf(name->release, sizeof(name->release), "8.0.2");
    }
    return 0;
}

int clock_gettime(clockid_t clock, timespec* now) {
    if (syscall(SYS_clock_gettime, clock, now) != 0) return -1;
    if (clock == CLOCK_REALTIME || clock == CLOCK_MONOTONIC) *now = ToTimespec(FromTimespec(*now) + Skipped());
    return 0;
}

int gettimeofday(timeval* now, void*) {
    const timespec time = ToTimespec(RealNow(CLOCK_REALTIME) + Skipped());
    *now = {.tv_sec = time.tv_sec, .tv_usec = time.tv_nsec / kMicrosecond};
    return 0;
}

time_t time(time_t* result) {
    const time_t now = (RealNow(CLOCK_REALTIME) + Skipped()) / kSecond;
    if (result != nullptr) *result = now;
    return now;
}

int nanosleep(const timespec* duration, timespec*) {
    SkipSleep(FromTimespec(*duration));
    return 0;
}

int usleep(useconds_t microseconds) {
    SkipSleep(microseconds * kMicrosecond);
    return 0;
}

unsigned sleep(unsigned seconds) {
    SkipSleep(seconds * kSecond);
    return 0;
}

int sem_clockwait(sem_t* semaphore, clockid_t clock, const timespec* deadline) {
    const Nanoseconds remaining = std::max<Nanoseconds>(FromTimespec(*deadline) - RealNow(clock) - Skipped(), 0);
    const Nanoseconds saved = remaining - remaining / kSpeedUp;
    const timespec earlier = ToTimespec(FromTimespec(*deadline) - saved);
    const int result = WaitUntil(__func__, &earlier, semaphore, clock);
    if (result != 0 && errno == ETIMEDOUT) skippedByThread += saved;
    return result;
}

int sem_timedwait(sem_t* semaphore, const timespec* deadline) { return WaitUntil(__func__, deadline, semaphore); }

int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* deadline) {
    return pthread_cond_clockwait(condition, mutex, CLOCK_REALTIME, deadline);
}

int pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                           const timespec* deadline) {
    return WaitUntil(__func__, deadline, condition, mutex, clock);
}

int pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* deadline) {
    return WaitUntil(__func__, deadline, mutex);
}

int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* deadline) {
    return WaitUntil(__func__, deadline, mutex, clock);
}

}  // extern "C"
