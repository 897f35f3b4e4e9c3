#include "mgapi/common/src/san/target_selection.hpp"

#include <algorithm>

#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {

std::list<SDMBeaconDevice> g_BeaconTargetList;

namespace {

constexpr size_t kLongestRequest = 7;

void SetRequest(SDMBeaconDevice& entry, std::string_view request) {
    entry.Request = request.substr(0, kLongestRequest);
    entry.tsDMA = static_cast<int32_t>(support::hexToDec(entry.Request));
}

SDMBeaconDevice* Find(const support::Wwn& wwpn) {
    return FindFirst(g_BeaconTargetList, [&](const SDMBeaconDevice& entry) { return entry.PortWWN == wwpn; });
}

bool IsFor(const SDMBeaconDevice& entry, const SDMDevice& device) {
    return entry.HBAWWNN == device.nodeWwn() && entry.HBAWWPN == device.portWwn() && entry.HBAPortId == device.portId();
}

}  // namespace

int AddTargetToBeaconTargetList(const SDMDevice* device, support::ByteView key, std::string_view request,
                                uint16_t entry, int32_t addType) {
    const bool added = support::TryAllocate([&] {
        SDMBeaconDevice target{.Entry = entry, .iReserved = static_cast<uint32_t>(addType)};
        if (device) {
            target.HBAWWPN = device->portWwn();
            target.HBAWWNN = device->nodeWwn();
            target.HBAPortId = device->portId();
        }
        if (addType == kAddByPortWwn) {
            support::CopyBytes(target.PortWWN.bytes, key);
        } else {
            support::CopyBytes(target.PortId, key);
        }
        SetRequest(target, request);
        TcliDebug("AddTargetToBeaconTargetList: Added entry %d: HBA WWPN %s TargetWWPN %s %s 0x%x", entry,
                  target.HBAWWPN.text().c_str(), target.PortWWN.text().c_str(), target.Request.c_str(), target.tsDMA);
        g_BeaconTargetList.push_back(std::move(target));
    });
    return added ? kSuccess : kOutOfMemory;
}

SDMBeaconDevice* FindTargetInBeaconList(const SDMDevice*, const support::Wwn& wwpn) {
    TcliDebug("FindTargetInBeaconList: enter...");
    SDMBeaconDevice* entry = Find(wwpn);
    if (entry) {
        TcliDebug("FindTargetInBeaconList: Matched %s tsDMA=%d (0x%x)", WwnTextLower(wwpn.bytes).c_str(), entry->tsDMA,
                  entry->tsDMA);
    }
    return entry;
}

SDMBeaconDevice* FindDeviceInFlashDeviceBeaconList(const support::Wwn& wwpn) {
    TcliDebug("FindDeviceInFlashDeviceBeaconList: Searching WWPN %s\n", wwpn.text().c_str());
    SDMBeaconDevice* entry = Find(wwpn);
    if (entry) {
        TcliDebug("FindDeviceInFlashDeviceBeaconList: Found WWPN %s tsDMA=%d (0x%x) Gbps\n", wwpn.text().c_str(),
                  entry->tsDMA, entry->tsDMA);
    }
    return entry;
}

void UpdateEntryInBeaconTargetList(const SDMDevice* device, const support::Wwn& wwpn, std::string_view request) {
    TcliDebug("UpdateEntryInBeaconTargetList: Searching node=%s", wwpn.text().c_str());
    SDMBeaconDevice* entry = FindFirst(g_BeaconTargetList, [&](const SDMBeaconDevice& candidate) {
        return candidate.PortWWN == wwpn && (!device || IsFor(candidate, *device));
    });
    if (!entry) return;
    SetRequest(*entry, request);
    TcliDebug("UpdateEntryInBeaconTargetList: Found %s %d (0x%x)", wwpn.text().c_str(), entry->tsDMA, entry->tsDMA);
}

void DeleteBeaconEntryInBeaconTargetList(const support::Wwn& wwpn) {
    const std::string name = wwpn.text();
    TcliDebug("DeleteBeaconEntryInBeaconTargetList: delete node=%s", name.c_str());
    const auto entry = std::ranges::find(g_BeaconTargetList, wwpn, &SDMBeaconDevice::PortWWN);
    if (entry == g_BeaconTargetList.end()) {
        TcliDebug("DeleteBeaconEntryInBeaconTargetList: Target %s not found!", name.c_str());
        return;
    }
    TcliDebug("DeleteBeaconEntryInBeaconTargetList: Found Target %s to be deleted.", name.c_str());
    g_BeaconTargetList.erase(entry);
}

int CountTargetInBeaconList() { return static_cast<int>(g_BeaconTargetList.size()); }

void FreeBeaconTargetList() {
    for (const SDMBeaconDevice& entry : g_BeaconTargetList) {
        TcliDebug("FreeBeaconTargetList: Freeing entry %d...", entry.Entry);
    }
    g_BeaconTargetList.clear();
}

}  // namespace mgapi
