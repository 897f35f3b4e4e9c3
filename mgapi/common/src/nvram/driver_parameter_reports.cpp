// The older front end's display and commit of the driver's binding parameters.
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/nvram/driver_parameters.hpp"
#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/settings_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

constexpr size_t kWideRule = 62;

void PrintHeading(const std::string& heading) {
    PrintRule(heading.size());
    tcfxPrint("%s", heading.c_str());
    PrintRule(heading.size());
}

}  // namespace

void PrintHBAFeatureList(const SDMDevice& port, const FeatureGetResult& result) {
    const auto state = [&](uint32_t feature) {
        const FEATURE_GET_ENTRY* entry = FindFeatureInFeatureGetList(result, feature);
        return entry != nullptr && entry->Current == 1 ? "Enable" : "Disable";
    };
    PrintHBAHeader(&port);
    PrintHeading("Driver Settings - Group: Persistent");
    tcfxPrint("Present targets that are persistently bound plus any new target(s)   : %s",
              state(kFeaturePersistentPlusNew));
    tcfxPrint("Present targets that are persistently bound Only                     : %s",
              state(kFeaturePersistentOnly));
    if (HasFailoverDriver(port)) {
        tcfxPrint("Present target with driver default                                   : %s", state(kFeatureNewOnly));
    }
    PrintHeading("Driver Settings - Group: Binding");
    tcfxPrint("Bind by World Wide Port Name      : %s", state(kFeatureBindByWwpn));
    tcfxPrint("Bind by Port ID                   : %s", state(kFeatureBindByPortId));
}

void PrintHBAFeatureSetList(const std::vector<FeatureSetEntry>& entries) {
    for (const FeatureSetEntry& entry : entries) {
        tcfxPrint("Feature: %d (%s) Current: %d", entry.iFeature, entry.name, entry.iCurrent);
    }
}

void PrintHBAFeatureSetRequestList(const FeatureSetRequest& request) { PrintHBAFeatureSetList(request.entries); }

void PrintFeatureConfigTable(const SDMDevice& port, const FeatureSetRequest& request) {
    PrintHBAHeader(&port);
    PrintHeading("Feature Configuration");
    for (const FeatureSetEntry& entry : request.entries) {
        if (entry.iFeature == kFeatureNewOnly && !HasFailoverDriver(port)) continue;
        tcfxPrint("Feature:%d (0x%x)  Value: %d", entry.iFeature, entry.iFeature, entry.iCurrent);
    }
    PrintRule(kWideRule);
}

// These two return the status of a missing port, a failed read or a refused commit, where 0 would report the failure
// as success to their caller.
int GetHBAFeatureList(const SDMDevice* device) {
    if (device == nullptr) return ReportNoCompatibleHba();
    const FeatureGetResult result = GetFeatures(device->DeviceNumber);
    if (result.status.iStatus != kSuccess) return ReportNvramFailure(result.status.iStatus, result.status.acStatus);
    if (bXmlOutPut != 0) {
        XML_EmitHBAFeatureList(device, &result, true, true);
    } else {
        PrintHBAFeatureList(*device, result);
    }
    return kSuccess;
}

int SetHBAFeatureList(const SDMDevice* device) {
    if (device == nullptr) return ReportNoCompatibleHba();
    if (device->isVirtual()) return ReportIgnoredVirtualPort(*device);
    FeatureSetRequest request;
    if (const int status = UpdateFeatureFromUser(device, request)) {
        return ReportFailure(status,
                             "Unsupported driver feature settings on this HBA (Instance %lu). Not a failover driver!",
                             LongInstance(*device));
    }
    if (const int status = SetFeatures(request).iStatus) {
        return ReportFailure(status, "Unable to modify driver feature settings of this HBA (Instance %lu)!",
                             LongInstance(*device));
    }
    ReportSuccess(true,
                  "Driver Settings - The commit operation completed. Please reboot the system for the changes to take "
                  "effect.");
    return kSuccess;
}

}  // namespace mgapi
