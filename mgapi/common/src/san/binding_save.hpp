// Storing a port's target bindings. They take effect when the driver is loaded again.
// A null device is reported and gives kAdapterNotFound.
#pragma once

#include <functional>

#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

/// Marks the targets from the binding list and stores them; one without an item is left out.
/// Returns 0, kDuplicateTargetId, kInvalidTargetId, kPersistentDataUnreadable, kOutOfMemory or -1.
int saveTargetPersistentData(SDMDevice* device);
/// The same with a message about the outcome.
int saveTargetData(SDMDevice* device);
/// The same after updateTargetPersistentBindingList.
int saveTargetDataOld(SDMDevice* device);

/// Add to the command list what the binding list lacks of the persistent-device list, and of the store. Each stops at
/// the first kDuplicateTargetId or kOutOfMemory and returns it.
int updateTargetPersistentBindingList(SDMDevice* device);
int updateTargetPersistentList(SDMDevice* device);

/// Reads the stored bindings into the binding list and moves the command list into it.
/// Returns 0, kDuplicateTargetId, kPersistentDataUnreadable, kOutOfMemory, or kNoBindingData when no command names a
/// discovered target.
int updateBindingEntriesFromCmdLine(SDMDevice* device, bool byName);

/// Binds the boot target to its ID, on a port that has bindings.
int UpdateBindingEntryWithBootSettings(SDMDevice* device, const HBAParameters& parameters);

/// The driver cannot take new bindings while it runs: this does nothing and returns 0.
int runDynamicUpdate(SDMDevice* device, bool wanted);

/// Give every discovered target that is not bound the lowest free ID, and store all. A failover driver on any
/// adapter refuses that with kFailoverDriverPresent.
int AutoConfigureTargetPersistentBinding(SDMDevice* device);
int AutoConfigureTargetPersistentBindingAllHBAs();
/// Their step in memory. Returns 0, kDuplicateTargetId, kOutOfMemory or kTargetNotFound.
int AddDevicesToHBABindingList(SDMDevice* device, bool byName);

/// 1 when an adapter runs a failover driver, or when a stored target of the port is a hidden path; else 0 or
/// kPersistentDataUnreadable.
int DetectFailOverConfigByKTRAllHBAs();
int DetectFailOverConfigByKTRSpecificHBA(SDMDevice* device);

/// Runs an operation on every port that is not an FCoE function. Returns the last port's failure that means more than
/// "nothing to do" (no stored bindings, no targets), wherever it stands; without one the last status, `none` without
/// such a port.
int ForEachBindablePort(const std::function<int(SDMDevice&)>& operation, int none);

}  // namespace mgapi
