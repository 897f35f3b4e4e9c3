// The older front end's requests to show and change a port's boot devices.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/san/binding_list.hpp"
#include "support/wwn.hpp"

namespace mgapi {

struct sBootDevice {
    support::Wwn NodeWWN;
    support::Wwn PortWWN;  ///< zero names no target
    uint32_t TargetID = 0;
    uint32_t LunID = 0;
    uint32_t Entry = 0;   ///< 0 for the primary slot, 1 to 3 for the alternates
    uint32_t OpMode = 0;  ///< 0 disables the slot
};

using BootRequests = std::span<const sBootDevice>;

/// The requests of the command line, in order.
extern std::vector<sBootDevice> g_SDMBootDeviceList;

/// Why the last merge of requests was refused.
extern std::string MsgStr;

/// Appends a request; returns 0 or kOutOfMemory.
int AddBootDeviceToDeviceList(const support::Wwn& wwnn, const support::Wwn& wwpn, uint32_t targetId, uint32_t lunId,
                              uint32_t entry, uint32_t opMode, ADD_TYPE origin);
void FreeSDMBootDeviceList();
void PrintBootDeviceList(BootRequests requests);

// ---- Requests against settings

enum class BootChange { Add = 0, None = 1, Replace = 2, Remove = 3 };

/// What the first request that changes anything amounts to; None only when all are in force already, Remove when
/// none names a slot.
BootChange SearchBootDeviceEntryList(const HBAParameters& parameters, BootRequests requests);

/// Merges the requests into the record. Returns 0; kNvmeBootUnsupported or kLunNotFound, with MsgStr set, when a
/// request names a discovered target that the port cannot boot from.
int UpdateBootDeviceEntryList(SDMDevice& port, HBAParameters& parameters, BootRequests requests);

/// The older forms of those two, which know only the primary slot and switch the BIOS with it.
BootChange SearchBootDeviceEntries(const HBAParameters& parameters, BootRequests requests);
int UpdateBootDeviceEntries(SDMDevice& port, HBAParameters& parameters, BootRequests requests);

// ---- Changes, which report their outcome. Each returns 0, kAdapterNotFound or the status of the step that failed;
// a virtual port gives kVirtualPortRefused, and for the first three an unsupported adapter kFeatureUnsupported.

/// Both apply g_SDMBootDeviceList.
int SetAdapterBootDevices(SDMDevice* device);
int ClearBootDevices(SDMDevice* device);

/// Has the BIOS boot from any device.
int SetAutoBootDevices(SDMDevice* device);

/// Applies the boot options among the user's NVRAM settings.
int SetSelectableBootOption(SDMDevice* device);

// ---- Displays (boot_display.cpp)

/// Returns 0, kAdapterNotFound, kFeatureUnsupported or the SD status of the read.
int ViewSingleAdapterBootDevices(SDMDevice* device);

/// Returns the status of the last read that failed, else 0.
int ViewAllAdaptersAllBootDevices();

void PrintBootDeviceInfo(SDMDevice* device, const HBAParameters& parameters);

}  // namespace mgapi
