#include "mgapi/common/src/diag/exclusions.hpp"

#include <algorithm>
#include <new>

#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"

namespace mgapi {

std::list<sDisableDiagDevice> g_SDMDisableDiagDeviceList;

namespace {

auto PositionOf(const support::Wwn& wwpn) {
    return std::ranges::find(g_SDMDisableDiagDeviceList, wwpn, &sDisableDiagDevice::PortWWN);
}

}  // namespace

int AddDeviceToDisableList(const support::Wwn& wwpn, uint32_t entryNumber) {
    if (!support::TryAllocate([&] { g_SDMDisableDiagDeviceList.push_back({.PortWWN = wwpn, .Entry = entryNumber}); })) {
        TcliDebug("%s", kNoMemoryText);
        return kOutOfMemory;
    }
    TcliDebug("AddDeviceToDisableList:: Entry %u: %s ", entryNumber, wwpn.text().c_str());
    return kSuccess;
}

sDisableDiagDevice* FindDeviceInDisableDiagList(const support::Wwn& wwpn) {
    const auto entry = PositionOf(wwpn);
    return entry != g_SDMDisableDiagDeviceList.end() ? &*entry : nullptr;
}

void DeleteDeviceFromDisableDiagList(const support::Wwn& wwpn) {
    const auto entry = PositionOf(wwpn);
    if (entry != g_SDMDisableDiagDeviceList.end()) g_SDMDisableDiagDeviceList.erase(entry);
}

void DeleteAllDeviceFromDisableDiagList() {
    for (const sDisableDiagDevice& entry : g_SDMDisableDiagDeviceList) {
        TcliDebug("DeleteAllDeviceFromDisableDiagList: Removing node %d...", entry.Entry);
    }
    g_SDMDisableDiagDeviceList.clear();
}

int CountDisableDiagDeviceList() { return static_cast<int>(g_SDMDisableDiagDeviceList.size()); }

void PrintDisableDiagDeviceList() {
    for (const sDisableDiagDevice& entry : g_SDMDisableDiagDeviceList) {
        TcliDebug("PrintDisableDiagDeviceList: Entry %d WWPN=%s", entry.Entry, entry.PortWWN.text().c_str());
    }
}

bool IsExcludedTarget(SDMDevice& device, const SDMTarget& target) {
    for (sDisableDiagDevice& entry : g_SDMDisableDiagDeviceList) {
        if (const SDMTarget* named = FindTargetInTargetListByWWPN(&device, entry.PortWWN)) {
            entry.NodeWWN = named->nodeWwn();
        }
        if (entry.PortWWN == target.portWwn() && entry.NodeWWN == target.nodeWwn()) return true;
    }
    return false;
}

int CheckExDevicesToRunDiagnostics(SDMDevice& device) {
    const size_t targets = device.TargetList.size();
    if (targets == 0) {
        return ReportFailure(kTargetNotFound, "Unable to find any target device. Diagnostics test aborted!");
    }
    size_t excluded = 0;
    for (const sDisableDiagDevice& entry : g_SDMDisableDiagDeviceList) {
        if (excluded < targets && !FindTargetInTargetListByWWPN(&device, entry.PortWWN)) {
            return ReportFailure(kDiagTargetMissing, "Specified target device (%s) is missing!",
                                 entry.PortWWN.text().c_str());
        }
        ++excluded;
    }
    if (excluded < targets) return kSuccess;
    return ReportFailure(kDiagAllTargetsExcluded, "Unable to run R/W buffer test (No fabric attached devices)!");
}

}  // namespace mgapi
