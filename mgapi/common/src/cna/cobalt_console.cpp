/*
 * Supplies the adapter lines, host name lookup and standard failure messages that the other Cobalt
 * commands print, with each failure helper handing back a status so that a caller can report and
 * return in one statement.
 */
#include "mgapi/common/src/cna/cobalt_console.hpp"

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {

namespace {
// The limit is in characters of the description; a shorter one passes through substr unchanged.
constexpr size_t kDescriptionLength = 128;
}  // namespace

std::string CobaltAdapterDescription(const SDMDevice& device) {
    return GetAdapterDescription(&device).substr(0, kDescriptionLength);
}

void PrintCobaltAdapterLines(const SDMDevice& device) {
    tcfxPrint("HBA Model                      : %s", DisplayModel(device).c_str());
    tcfxPrint("HBA Description                : %s", CobaltAdapterDescription(device).c_str());
}

// A failed lookup is told only through `status`; the empty string by itself could also be a host
// whose name field is blank.
std::string CobaltHostName(int& status) {
    const auto host = CreateNewHostInformation();
    status = GetHostInformation(host.get());
    return status == kSuccess ? support::FieldText(host->HostName) : "";
}

// The status is passed in because the message goes out separately, through ReportError, which does
// not take one.
int ReportNoFcoeEngine(int status) {
    ReportError("Unable to find the specified FCoE engine!");
    return status;
}

int ReportNoTemporaryBuffer() { return ReportFailure(kOutOfMemory, "Unable to allocate memory for temporary buffer!"); }

int ReportNotFcoeEngine(const SDMDevice& device) {
    return ReportFailure(kAdapterNotFound, "Selected port is not a FCoE engine  (HBA Instance %u - %s)!",
                         device.DeviceNumber, DisplayModel(device).c_str());
}

}  // namespace mgapi
