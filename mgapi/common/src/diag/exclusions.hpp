// The targets that the user has left out of the tests.
#pragma once

#include <cstdint>
#include <list>

#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;
struct SDMTarget;

struct sDisableDiagDevice {
    support::Wwn NodeWWN;  ///< filled in once a test has found the target
    support::Wwn PortWWN;
    uint32_t Entry = 0;
};

extern std::list<sDisableDiagDevice> g_SDMDisableDiagDeviceList;

/// Returns 0 or kOutOfMemory.
int AddDeviceToDisableList(const support::Wwn& wwpn, uint32_t entryNumber);
/// The first entry of that port name, or null.
sDisableDiagDevice* FindDeviceInDisableDiagList(const support::Wwn& wwpn);
void DeleteDeviceFromDisableDiagList(const support::Wwn& wwpn);
void DeleteAllDeviceFromDisableDiagList();
int CountDisableDiagDeviceList();
void PrintDisableDiagDeviceList();

/// Whether the list names this target of the port, by both of its names.
bool IsExcludedTarget(SDMDevice& device, const SDMTarget& target);

/// Whether the list leaves a target to test. Returns 0, or reports and returns kTargetNotFound, kDiagTargetMissing or
/// kDiagAllTargetsExcluded.
int CheckExDevicesToRunDiagnostics(SDMDevice& device);

}  // namespace mgapi
