// The targets chosen for a beacon or link-speed request. The list holds one request at a time and has no lock.
#pragma once

#include <list>
#include <string>
#include <string_view>

#include "mgapi/core/device.hpp"
#include "support/bytes.hpp"

namespace mgapi {

inline constexpr int32_t kAddByPortWwn = 0;  // any other value: by port id

struct SDMBeaconDevice {
    uint16_t Entry = 0;  ///< for the log
    support::Wwn HBAWWPN{};
    support::Wwn HBAWWNN{};
    mgapi::PortId HBAPortId{};
    support::Wwn NodeWWN{};
    support::Wwn PortWWN{};  ///< the key; a lookup takes the first entry that has it
    mgapi::PortId PortId{};
    int32_t tsDMA = 0;  ///< the request as a hexadecimal number
    std::string Request;
    uint32_t iReserved = 0;  ///< how the entry was added
};

extern std::list<SDMBeaconDevice> g_BeaconTargetList;

/// Appends an entry, with the first 7 characters of the request. The device may be null. Returns 0 or kOutOfMemory.
int AddTargetToBeaconTargetList(const SDMDevice* device, support::ByteView key, std::string_view request,
                                uint16_t entry, int32_t addType);

// Null when there is none. The device is ignored.
SDMBeaconDevice* FindTargetInBeaconList(const SDMDevice* device, const support::Wwn& wwpn);
SDMBeaconDevice* FindDeviceInFlashDeviceBeaconList(const support::Wwn& wwpn);

/// With a device, only an entry that was added for it will do.
void UpdateEntryInBeaconTargetList(const SDMDevice* device, const support::Wwn& wwpn, std::string_view request);
void DeleteBeaconEntryInBeaconTargetList(const support::Wwn& wwpn);
int CountTargetInBeaconList();
/// Empties the list.
void FreeBeaconTargetList();

}  // namespace mgapi
