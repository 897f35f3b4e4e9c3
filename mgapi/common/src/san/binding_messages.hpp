// What the binding and selective-LUN operations tell the user alike. Each reports and returns its status.
#pragma once

#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/target_text.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi::binding {

inline constexpr const char* kStoreUnreadable = "Unable to read persistent data from persistent storage!";

inline int ReportStoreUnreadable(const XmlStatus& xml = {}) {
    Report(xml, "%s", kStoreUnreadable);
    return kPersistentDataUnreadable;
}

/// The same on the console, in either mode.
inline int PrintStoreUnreadable() {
    tcfxPrint("%s", kStoreUnreadable);
    return kPersistentDataUnreadable;
}

/// For a failed ReadStoredTargets: the store is unreadable, or there was no room for what it holds.
inline int ReportStoreFailure(int status, const XmlStatus& xml = {}) {
    return status == kOutOfMemory ? ReportOutOfMemory(xml) : ReportStoreUnreadable(xml);
}

/// The same on the console, in either mode, as the unreadable store is told there.
inline int PrintStoreFailure(int status) {
    if (status != kOutOfMemory) return PrintStoreUnreadable();
    tcfxPrint("%s", kNoMemoryText);
    return kOutOfMemory;
}

inline int ReportLunDataUnreadable() {
    return ReportFailure(kPersistentDataUnreadable, "Unable to get Target/LUN data!");
}

inline int ReportNoBindingData(const SDMDevice& device, const XmlStatus& xml = {}) {
    Report(xml, "Configuration aborted with this HBA (Instance %u). No persistent binding data found!",
           device.DeviceNumber);
    return kNoBindingData;
}

inline int ReportNoTargets(const SDMDevice& device) { return ReportNoAttachedDevices(device, kInvalidTarget); }

inline int ReportNotBound(int status, const support::Wwn& target) {
    return ReportFailure(status, "Configuration aborted. Target %s is not persistently bound!", target.text().c_str());
}

/// "HBA instance 0 (WWPN 21-00-...)".
inline std::string InstanceText(const SDMDevice& device) {
    return support::Format("HBA instance %u (WWPN %s)", device.DeviceNumber, WwpnText(device).c_str());
}

}  // namespace mgapi::binding
