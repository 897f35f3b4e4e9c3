// Walks over the management library's adapter model, which the commands read in place.
#pragma once

#include <mgapi/mgapi.h>

#include <vector>

namespace fcplugin {

/// An FC or FCoE function, with the adapter and the physical port that it belongs to.
struct PortRef {
    MGAPI_ADAPTER* adapter = nullptr;
    MGAPI_PHYPORT* port = nullptr;
    MGAPI_PROTOCOL* entry = nullptr;

    /// What the management API takes to name the port.
    MGAPISDMDevice* device() const { return &entry->FCInfo.mSDMDevice; }
    const MGAPI_CHIPPROPERTY& chip() const { return device()->DeviceChipProperty; }
};

/// A target and the local port that discovered it.
struct TargetRef {
    PortRef local;
    MGAPI_SDMTarget* target = nullptr;
};

// Each gives its records in list order.
std::vector<MGAPI_ADAPTER*> AdaptersOf(const MGAPI_AdapterEntryList& model);
std::vector<PortRef> PortsOf(MGAPI_ADAPTER& adapter);
std::vector<PortRef> PortsOf(const MGAPI_AdapterEntryList& model);
std::vector<MGAPI_SDMTarget*> TargetsOf(const PortRef& port);
std::vector<TargetRef> TargetsOf(const MGAPI_AdapterEntryList& model);
std::vector<MGAPI_SDMLun*> LunsOf(const MGAPI_SDMTarget& target);

}  // namespace fcplugin
