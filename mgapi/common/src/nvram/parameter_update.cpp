#include "mgapi/common/src/nvram/parameter_update.hpp"

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/common/src/nvram/user_settings.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/selections/user_parameters.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

/// A refusal of the settings has been reported already, and so has no text.
NvramOutcome WriteUserSettings(SDMDevice& port, NVRAMUPDATETYPE mode) {
    if (!isAdapterSupported(&port)) return {kFeatureUnsupported, ParametersUnsupportedText(port)};
    HBAParameters parameters{};
    HBAParamsStructErrorFlags flags{};
    if (GetHBAParamsInfo(&port, parameters, &flags, mode) != kSuccess) {
        return {kNvramUnreadable, ParametersUnreadableText(port)};
    }
    if (const int status = UpdateUserNVRAMConfig(&port, parameters, static_cast<int>(User_NVRam_Entry.size()))) {
        return {status, ""};
    }
    if (UpdateHBAParameters(&port, parameters) != kSuccess) {
        return {kNvramWriteFailed,
                support::Format("Unable to update HBA Parameters of this HBA (Instance %d)!", port.DeviceNumber)};
    }
    if (PostVerifyHBAParameter(&port) != kSuccess) return {kNvramUnreadable, ParametersUnreadableText(port)};
    return ParametersSaved(port);
}

}  // namespace

int SetAdapterNVRAM(SDMDevice* device, NVRAMUPDATETYPE mode) {
    const NvramOutcome outcome = device == nullptr
                                     ? NvramOutcome{kAdapterNotFound, "Please specify the HBA instance or WWPN number!"}
                                     : WriteUserSettings(*device, mode);
    if (!outcome.text.empty()) ReportNvramOutcome(outcome);
    TcliDebug("SetAdapterNVRAM: returned %d...", outcome.status);
    return outcome.status;
}

int SetAllAdapterNVRAM(NVRAMUPDATETYPE mode) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    const bool xml = bXmlOutPut != 0;
    if (xml) XML_EmitMainHeader();
    int updated = 0;
    int failure = kSuccess;
    int refusal = kSuccess;
    for (SDMDevice& port : GetMyDeviceList()) {
        const NvramOutcome outcome = WriteUserSettings(port, mode);
        if (outcome.text.empty()) {
            refusal = outcome.status;
            continue;
        }
        if (!xml || outcome.status != kFeatureUnsupported) ReportPortOutcome(port, outcome);
        if (outcome.status == kSuccess) {
            ++updated;
        } else {
            failure = outcome.status;
        }
    }
    if (updated == 0 && failure == kSuccess) failure = refusal;

    const int ports = static_cast<int>(GetMyDeviceList().size());
    TcliDebug("SetAllAdapterNVRAM: Updated %d out of %d adapter ports.", updated, ports);
    if (xml && failure == kSuccess) XML_EmitStatusMessage(0, nullptr, 1, false, true);
    if (xml && failure != kSuccess) {
        Report({.head = false}, "Unable to update all adapter ports (%d out of %d)!", updated, ports);
    }
    return failure;
}

}  // namespace mgapi
