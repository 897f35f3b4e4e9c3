// The failover API's two lists, for callers that hold a device record.
#pragma once

#include <cvsdm/sd_status.h>

#include <algorithm>
#include <span>

#include "mgapi/core/device.hpp"
#include "mgapi/foapi/records.hpp"

namespace mgapi {

// Each returns an SD status.
SD_UINT32 ReadFailoverList(const SDMDevice& device, uint16_t mode, FOPORTSUMMARYLISTBUFFER& list);
SD_UINT32 ReadFailoverList(const SDMDevice& device, uint16_t mode, FOLUNDATALIST& list);
SD_UINT32 WriteFailoverList(const SDMDevice& device, uint16_t mode, const FOPORTSUMMARYLISTBUFFER& list);
SD_UINT32 WriteFailoverList(const SDMDevice& device, uint16_t mode, const FOLUNDATALIST& list);

/// Whether a read's status only says that nothing usable is stored.
inline bool IsEmptyStore(SD_UINT32 status) {
    return status == SD_ERR_INVALID_REGISTRY_SETTING || status == SD_ERR_NO_DATA;
}
inline bool IsReadFailure(SD_UINT32 status) { return status != SD_OK && !IsEmptyStore(status); }

inline std::span<FOPORTSUMMARYENTRY> UsedEntries(FOPORTSUMMARYLISTBUFFER& list) {
    return {list.Entry, std::min<size_t>(list.EntryCount, kFoMaxTargets)};
}
inline std::span<FOEXTERNALLUNDATAENTRY> UsedEntries(FOLUNDATALIST& list) {
    return {list.DataEntry, std::min<size_t>(list.EntryCount, kFoMaxTargets)};
}

inline PortId PortIdOf(const FOPORTSUMMARYENTRY& entry) { return PortIdOf(entry.PortId); }

/// Whether an entry of either list has these names.
template <typename Entry>
bool HasNames(const Entry& entry, const support::Wwn& wwnn, const support::Wwn& wwpn) {
    return support::Wwn(entry.NodeName) == wwnn && support::Wwn(entry.PortName) == wwpn;
}

/// The discovered target that has the entry's two names, or null.
template <typename Entry>
SDMTarget* TargetOf(SDMDevice& device, const Entry& entry) {
    return FindFirst(device.TargetList,
                     [&](const SDMTarget& target) { return HasNames(entry, target.nodeWwn(), target.portWwn()); });
}

}  // namespace mgapi
