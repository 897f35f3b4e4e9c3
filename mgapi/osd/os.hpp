// The OS layer: the host's identity, the root check, the SNIA library, the core's mutex and the polling loop's hooks.
// A routine that returns int gives 0 for success and -1 for failure.
#pragma once

#include <cstdint>
#include <string>

#include "support/wwn.hpp"

namespace mgapi {

struct HostInformation;

/// The SNIA API version that the fabric queries use.
extern uint32_t gHbaApiVersion;

/// Reloads the SNIA library unless an argument is "-z" or "/z". Ends the process when it does not run as root.
int OSSInitialize(int argc, const char* const* argv);
int OSSUninitialize();

/// Prints "<type>: <message>", errors on standard error, unless the core was quiet at initialisation.
int OSSLogMessage(int type, const char* message);

/// "/etc/", once initialised.
const std::string& OSSGetConfigPath();
const std::string& OSSGetHostName();
/// Fills the host's name, type and version and the agent's version.
int OSSGetHostInformation(HostInformation& host);
/// Replaces the host type by "Linux - <distribution>" when the host has a release file.
void GetLinuxDistributionType();

// The core critical section: one process-wide mutex, not recursive.
int OSSInitCriticalSection();
int OSSDeleteCriticalSection();
int OSSEnterCriticalSection();
int OSSLeaveCriticalSection();

/// Holds the core critical section, if there is one, for a scope.
class CoreLock {
public:
    CoreLock() : held_(OSSEnterCriticalSection() == 0) {}
    ~CoreLock() {
        if (held_) OSSLeaveCriticalSection();
    }
    CoreLock(const CoreLock&) = delete;
    CoreLock& operator=(const CoreLock&) = delete;

private:
    bool held_;
};

// The hooks of the core polling loop.
void OSSInitCorePollingLoop();
/// Non-zero while the loop is to go on.
int OSSContinueCorePollingLoop();
int OSSStopCorePollingLoop();
/// Blocks the terminating signals for the calling thread.
int OSSPreInitializeDevices();
int OSSPostInitializeDevices();
/// Releases the thread that waits on g_mainWaitCondition. Without any device it first asks the process to end.
int OSSPreCorePollingLoop();
int OSSInnerCorePollingLoop();
int OSSOuterCorePollingLoop();
int OSSPostCorePollingLoop();

int OSSSleep(uint32_t seconds);
void OSSMSleep(uint32_t milliseconds);
/// This platform has no host alarms.
int OSSGenerateHostNotificationAlarm(uint32_t deviceNumber, int alarmType, int result, const char* text);
/// Not supported.
int OSSRebootHost();

/// Finds the SNIA adapter whose first port has the WWPN; `index` stays when there is none.
int SDGetHBAAPIIndexUsingSDMIndex(uint32_t& index, const support::Wwn& wwpn);

}  // namespace mgapi
