// Choosing which LUNs of a bound target the driver presents. A choice takes effect when the driver is loaded again.
#pragma once

#include <vector>

#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

struct LunItem {
    support::Wwn WWNN;
    support::Wwn WWPN;
    uint16_t lunid = 0;
    bool lundata = false;  ///< enable
};

/// The choices that the user typed.
extern std::vector<LunItem> g_headlunitemlist;

/// A LUN that is listed already takes the new choice only from the command line. 0, or kOutOfMemory with the list as
/// it was.
int AddLunItemToList(const LunItem& item, ADD_TYPE origin);
void FreeLunItemList();

/// Stores the listed choices. Returns 0, kAdapterNotFound, kPersistentDataUnreadable, kNoBindingData, kLunNotFound
/// or -1.
int updateLunPersistentList(SDMDevice* device);
/// The same with a message about the outcome; empties the list.
int saveLunDataSpecificTargetSpecificLun(SDMDevice* device);

/// Enable or disable every LUN of one bound target, or of all. They report the outcome.
int saveLunDataSpecificTarget(SDMDevice* device, const support::Wwn& wwnn, const support::Wwn& wwpn, bool enable);
int saveLunDataAll(SDMDevice* device, bool enable);

/// Makes the entry's bytes, with `addedBits`, the ones to be stored for the target's LUNs.
void TakeLunData(SDMTarget& target, const FOEXTERNALLUNDATAENTRY& entry, uint8_t addedBits = 0);

}  // namespace mgapi
