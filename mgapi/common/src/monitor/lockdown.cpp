/*
 * Reads an adapter's lock words through the core and tells whether a given lock is in force. The
 * kLocks table holds what differs between the locks: the word, the support bit and the agents that
 * count. GetAdapterLockdownMode first makes sure that management firmware is running and that the
 * lock is supported, and it passes core errors on. The other three public functions go through
 * InspectLock, which leaves out those two checks, logs the single bits and turns any failed read
 * into one status.
 */
#include "mgapi/common/src/monitor/lockdown.hpp"

#include <span>

#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

// A lock word holds one value bit for each agent in its low byte, and their valid flags in its high byte.
constexpr uint32_t kGlobalAgent = 0x01;
// Bit 3, the place of Driver in kAgents. kManagementAgents ends before it, so the management lock
// ignores this bit.
constexpr uint32_t kDriverAgent = 0x08;
constexpr uint32_t kValueFlags = 0xFF;
constexpr unsigned kValueBits = 8;
// A word of 0x09000001 has valid flags 0x09 and value flags 0x01.
constexpr unsigned kValidFlagsShift = 24;

// Indexed by bit number, so the order must follow the lock word. Bit 7 has no name and is logged
// by number alone.
constexpr const char* kAgents[] = {"Global", "BIOS", "UEFI", "Driver", "ROM", "MPI", "Fw"};
constexpr const char* kManagementAgents[] = {"Global", "Smbus", "PcieVdm"};

struct Lock {
    SD_UINT32 SYSTEM_MPI_LOCKDOWN_INFO::*word;
    uint32_t supportBit;
    std::span<const char* const> agents;
    // What the log calls the lock, its global bit, its driver bit (null when that does not count) and its bits' states.
    const char* title;
    const char* globalLabel;
    const char* driverLabel;
    const char* stateLabel;

    // Valid flags play no part. With flags 0x08 the configuration and firmware locks are in force,
    // but the management lock, which has no driverLabel, is not.
    [[nodiscard]] bool isInForce(uint32_t flags) const {
        return (flags & kGlobalAgent) != 0 || (driverLabel && (flags & kDriverAgent) != 0);
    }
};

// By LockType.
constexpr Lock kLocks[] = {
    {&SYSTEM_MPI_LOCKDOWN_INFO::ConfigDisableFlags, 0x1, kAgents, "Config update", "GlobalLockdown",
     "ConfigDisableFlagsDriver", "Config lockdown mode"},
    {&SYSTEM_MPI_LOCKDOWN_INFO::FwUpdateDisableFlags, 0x2, kAgents, "Fw update", "FwUpdateDisableFlagsGlobal",
     "FwUpdateDisableFlagsDriver", "Fw update lockdown mode"},
    {&SYSTEM_MPI_LOCKDOWN_INFO::MpiDisableFlags, 0x4, kManagementAgents, "Mpi", "MpiDisable", nullptr, "Mpi Disable"},
};

bool RunsManagementFirmware(const DEVICENODEPROPERTY& node) {
    if ((node.BIValid & SD_BI_VALID_MPI) == 0) {
        TcliDebug("GetAdapterLockdownMode: Adapter doesn't have MPI Fw");
        return false;
    }
    const auto& flash = node.BIMpiFwVersion;
    const auto& running = node.MpiFwVersion;
    TcliDebug("GetAdapterLockdownMode: Flash MPI FW: %d.%d.%d", flash[0], flash[1], flash[2]);
    TcliDebug("GetAdapterLockdownMode: Running MPI FW: %d.%d.%d", running[0], running[1], running[2]);
    // A running version of 255.255.255 means that no management firmware runs. The flash version
    // is logged but does not affect the result.
    if (!support::AllBytesAre(std::span(running).first(3), UINT8_MAX)) return true;
    TcliDebug("GetAdapterLockdownMode: MPI Fw is not running");
    return false;
}

// Translates two core results into lockdown statuses; the rest, kSuccess included, pass through
// unchanged.
int ReadLocks(const SDMDevice& device, SYSTEM_LOCKDOWN_INFO& info) {
    switch (const int result = CoreGetAdapterLockDownState(&device, &info)) {
        case kCoreFirmwareWithoutLockdown:
            TcliDebug("GetAdapterLockdownMode: Risc/Mpi fw not support lockdown feature!");
            return kLockdownFirmwareUnsupported;
        case kCoreDriverWithoutLockdown:
            TcliDebug("GetAdapterLockdownMode: Driver not support lockdown feature!");
            return kLockdownDriverUnsupported;
        default: return result;
    }
}

// Without its support bit a lock counts as not in force, whatever its word holds.
bool IsSupportedAndInForce(const Lock& lock, const SYSTEM_MPI_LOCKDOWN_INFO& words) {
    if ((words.LockdownSupport & lock.supportBit) == 0) {
        TcliDebug("GetAdapterLockdownMode: %s lockdown disabled", lock.title);
        return false;
    }
    const uint32_t flags = words.*lock.word;
    const bool global = (flags & kGlobalAgent) != 0;
    TcliDebug("GetAdapterLockdownMode: %s=%d", lock.globalLabel, global);
    // The global bit alone decides when it is set, so the driver's bit is logged only when it can
    // matter.
    if (!global && lock.driverLabel) {
        TcliDebug("GetAdapterLockdownMode: %s=%d", lock.driverLabel, (flags & kDriverAgent) != 0);
    }
    return lock.isInForce(flags);
}

// Describes the lock, not the thing locked: `Mpi Disable is Enable` means that the disabling is
// on.
const char* StateText(bool set) { return set ? "Enable" : "Disable"; }

void LogLockBits(const char* name, const Lock& lock, uint32_t flags) {
    TcliDebug("%s: Flags=0x%x ValidFlags=0x%x ValueFlags=0x%x", name, flags, flags >> kValidFlagsShift,
              flags & kValueFlags);
    for (unsigned bit = 0; bit < kValueBits; ++bit) {
        const bool set = ((flags >> bit) & 1) != 0;
        TcliDebug("%s: Bit %d=%d", name, bit, set);
        if (bit < lock.agents.size()) {
            TcliDebug("%s: %s (%s) is %s", name, lock.stateLabel, lock.agents[bit], StateText(set));
        }
    }
}

// `name` is the public caller's __func__, so the log lines carry the name of the function that was
// called.
int InspectLock(const char* name, const SDMDevice* device, LockType type, uint8_t& locked) {
    if (!device) {
        TcliDebug("%s: Invalid adapter handle", name);
        return kAdapterNotFound;
    }
    // Only a null device leaves `locked` untouched here; a later failure returns with it at 0.
    locked = 0;
    // Depends on the order of the ChipType values: chips that come before kChipAnvil are refused.
    if (CoreGetHCPType(device) < kChipAnvil) {
        TcliDebug("%s: Option not supported with HBA %d (%s)", name, device->DeviceNumber, device->model().c_str());
        return kAdapterUnsupported;
    }
    SYSTEM_LOCKDOWN_INFO info{};
    if (CoreGetAdapterLockDownState(device, &info) != kSuccess) {
        TcliDebug("%s: Unable to retrieve firmware lockdown state of HBA instance %d (%s)!", name, device->DeviceNumber,
                  device->model().c_str());
        return kLockdownStateUnknown;
    }
    // No range check is needed, as the callers pass LockType constants and kLocks is in that
    // order.
    const Lock& lock = kLocks[type];
    const uint32_t flags = info.MPIFwLockdown.*lock.word;
    LogLockBits(name, lock, flags);
    locked = lock.isInForce(flags) ? 1 : 0;
    TcliDebug("%s: %s is %s", name, lock.stateLabel, StateText(locked != 0));
    TcliDebug("%s: Return %d", name, kSuccess);
    return kSuccess;
}

}  // namespace

int GetAdapterLockdownMode(const SDMDevice* device, uint8_t type, uint8_t& locked) {
    TcliDebug("GetAdapterLockdownMode: Enter...");
    if (!device) {
        TcliDebug("GetAdapterLockdownMode: Invalid adapter handle");
        return kAdapterNotFound;
    }
    if (CoreGetHCPType(device) < kChipAnvil) {
        TcliDebug("GetAdapterLockdownMode: Feature not supported with HBA %d (%s)", device->DeviceNumber,
                  device->model().c_str());
        return kAdapterUnsupported;
    }
    // Comes before `locked` is cleared, so a refusal up to this point keeps the caller's value.
    if (!RunsManagementFirmware(device->DeviceNodeProperty)) return kLockdownFirmwareUnsupported;

    locked = 0;
    SYSTEM_LOCKDOWN_INFO info{};
    if (const int result = ReadLocks(*device, info); result != kSuccess) return result;
    TcliDebug("GetAdapterLockdownMode: uLockdownSupport=%d", info.MPIFwLockdown.LockdownSupport);
    // `type` is any byte from the caller, so its range is checked before the lookup. A type of 3
    // gives `locked` 0 and still kSuccess.
    if (type < std::size(kLocks) && IsSupportedAndInForce(kLocks[type], info.MPIFwLockdown)) locked = 1;
    TcliDebug("GetAdapterLockdownMode: return %d", kSuccess);
    return kSuccess;
}

int GetAdapterConfigLockdownMode(const SDMDevice* device, uint8_t& locked) {
    return InspectLock(__func__, device, kLockdownConfiguration, locked);
}

int GetAdapterFwLockdownMode(const SDMDevice* device, uint8_t& locked) {
    return InspectLock(__func__, device, kLockdownFirmware, locked);
}

// With only the driver's bit set, flags 0x08, this gives 0 where the two functions above would
// give 1.
int GetAdapterMpiDisableMode(const SDMDevice* device, uint8_t& locked) {
    return InspectLock(__func__, device, kLockdownManagement, locked);
}

}  // namespace mgapi
