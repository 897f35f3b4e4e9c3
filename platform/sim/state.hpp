// What the driver and the devices remember between calls. It lives in a file that every process maps, so it is plain
// data, and all zero is the state after power-on.
#pragma once

#include <pthread.h>

#include <bitset>

#include "platform/sim/fault.hpp"
#include "platform/sim/flash.hpp"

namespace cvsim {

/// Codes of the driver's asynchronous events.
inline constexpr uint32_t kEventLinkUp = 0x8011;
inline constexpr uint32_t kEventLinkDown = 0x8012;

/// The readings at which each view of the counters was last cleared.
struct CounterOrigins {
    Counters statistics;
    Counters firmware;
    Counters congestion;
};

/// What a port remembers of a target.
struct LoginState {
    uint16_t speedCode;  ///< 0 until one is set
    Counters congestionOrigin;
    std::array<uint8_t, 256> lunPriorities;
};

/// The bytes that were written to a device on the two-wire bus.
struct I2cMemory {
    static constexpr size_t kSize = 2048;
    std::bitset<kSize> written;
    std::array<uint8_t, kSize> bytes;
};

struct PortState {
    FlashVersions running;
    bool linkDropped;
    bool beaconOn;
    bool eventsEnabled;
    bool dportTestStarted;
    bool prioritiesEnabled;
    bool virtualQosEnabled;
    uint16_t serviceLevelType;
    uint16_t serviceLevel;
    uint8_t congestionControl;
    uint8_t congestionProfile;
    uint32_t outageDuration;
    cvsdm::EXT_SET_RNID_REQ identification;
    CounterOrigins origins;
    uint32_t eventCount;
    std::array<cvsdm::EXT_ASYNC_EVENT, 64> events;
    std::array<uint32_t, 256> serdesRegisters;
    std::array<I2cMemory, 3> i2c;
    std::array<uint8_t, cvsdm::kFcpPrioDataSize> priorities;
    std::array<LoginState, kMaxTargets> logins;

    /// Queues an event; in a full queue it displaces the oldest.
    void raiseEvent(uint32_t code, uint32_t address = 0);
};

struct ArmedFault {
    Fault fault;
    uint32_t callsSeen;
};

/// The beginning of a record as the driver received it.
struct JournalEntry {
    cvsdm::Callback callback;
    std::array<uint8_t, 127> head;
};

struct HostState {
    std::array<uint64_t, cvsdm::kCallbacks.size()> callCounts;
    uint64_t journalLength;
    uint32_t faultCount;
    std::array<ArmedFault, 32> faults;
    std::array<JournalEntry, 4096> journal;  ///< a ring
    std::array<PortState, kMaxPorts> ports;
    std::array<std::array<uint8_t, 4096>, kMaxTargets> targetBuffers;
};

/// The mapped state file and the lock in it, which excludes threads and processes alike and is released when its
/// holder dies.
class StateFile {
public:
    /// Creates the file if need be. Throws std::system_error.
    explicit StateFile(const std::string& path);
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;
    ~StateFile();

    void lock();
    void unlock();

    // These need the lock.
    HostState& state() { return *state_; }
    /// Counts the changes of the description, so that a running process notices them.
    uint64_t& revision();
    void erase();
    /// Whether the file is gone from its folder, so that a new one may stand at its path.
    bool isRemoved() const;

private:
    struct Layout;

    /// Whether the file holds a state of this build's layout.
    bool hasOwnLayout() const;
    void map(const std::string& path);

    support::UniqueFd file_;
    Layout* mapped_ = nullptr;
    HostState* state_ = nullptr;  ///< in the mapping, so that the driver reaches it without a call
};

}  // namespace cvsim
