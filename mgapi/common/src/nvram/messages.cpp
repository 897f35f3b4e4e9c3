#include "mgapi/common/src/nvram/messages.hpp"

#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

int Deliver(const NvramOutcome& outcome, bool wholeDocument) {
    const bool failed = outcome.status != kSuccess;
    Report({.status = failed ? 1 : 0,
            .reboot = !failed && outcome.reboot,
            .head = wholeDocument,
            .foot = wholeDocument,
            .withText = failed},
           "%s", outcome.text.c_str());
    return outcome.status;
}

}  // namespace

unsigned long LongInstance(const SDMDevice& port) { return port.DeviceNumber; }

int ReportNvramFailure(int status, const std::string& text) { return Deliver({status, text}, true); }

int ReportNvramOutcome(const NvramOutcome& outcome) { return Deliver(outcome, true); }

int ReportPortOutcome(const SDMDevice& port, const NvramOutcome& outcome) {
    if (bXmlOutPut != 0) XML_EmitHBAHeaderFooter(&port, true, false);
    Deliver(outcome, false);
    if (bXmlOutPut != 0) XML_EmitHBAHeaderFooter(nullptr, false, true);
    return outcome.status;
}

PortsDocument::PortsDocument() {
    if (bXmlOutPut != 0) XML_EmitMainHeader();
}

PortsDocument::~PortsDocument() {
    if (bXmlOutPut != 0) XML_EmitMainFooter();
}

NvramOutcome ParametersSaved(const SDMDevice& port) {
    const bool reboot = IsNoRebootRequired() == 0;
    return {kSuccess, ParametersSavedText(port, reboot), reboot};
}

std::string ParametersSavedText(const SDMDevice& port, bool reboot) {
    return Format(reboot ? "HBA Parameters update complete. Changes have been saved to HBA instance %lu and a reboot "
                           "is required."
                         : "HBA Parameters update complete. Changes have been saved to HBA instance %lu.",
                  LongInstance(port));
}

std::string ParametersUnsupportedText(const SDMDevice& port) {
    return Format("Parameters update not supported with selected HBA (Instance %d)!", port.DeviceNumber);
}

std::string UnsupportedHbaText(const SDMDevice& port) {
    return Format("Unsupported HBA (Instance %lu - %s)!", LongInstance(port), DisplayModel(port).c_str());
}

std::string ParametersUnreadableText(const SDMDevice& port) {
    return Format("Unable to retrieve HBA parameters of HBA instance %d!", port.DeviceNumber);
}

std::string UpdateFailedText(const SDMDevice& port) {
    return Format("Failed to update HBA parameters of selected HBA (Instance %lu)!", LongInstance(port));
}

std::string ProgrammingFailedText(const SDMDevice& port) {
    return Format("Failed to program HBA parameters (Instance %lu)!", LongInstance(port));
}

std::string LayoutUnreadableText(const SDMDevice& port) {
    return Format("Unable to get option rom flash layout of HBA instance %d!", port.DeviceNumber);
}

std::string IncorrectFileText(const SDMDevice& port) {
    return Format("Incorrect file detected. Please select different NVRAM file for this HBA (Instance %d - %s)!",
                  port.DeviceNumber, DisplayModel(port).c_str());
}

std::string SkippingPortText(const SDMDevice& port) {
    return Format(
        "Skipping HBA Parameters Update on HBA instance %lu - %s.\nIncorrect NVRAM file for this HBA (WWPN %s)!",
        LongInstance(port), DisplayModel(port).c_str(), WwpnText(port).c_str());
}

std::string FileErrorText(const SDMDevice& port, int status, const std::string& fileName) {
    switch (status) {
        case kFileOpenFailed: return Format("Unable to open NVRAM file (%s)!", fileName.c_str());
        case kFileReadFailed: return Format("Unable to read file %s (Read error) !", fileName.c_str());
        case kWrongDataFile: return IncorrectFileText(port);
        case kWrongFileSize: return "NVRAM file must be 256 or 512 bytes!";
        case kFileCorrupted: return Format(kCorruptedFileText, fileName.c_str());
        default: return Format("Selected file (%s) appears to have invalid data!", fileName.c_str());
    }
}

void AnnounceUpdate(const SDMDevice& port) {
    if (bXmlOutPut != 0) return;
    tcfxPrint("Updating HBA Parameters on HBA instance %d - %8s. Please wait...", port.DeviceNumber,
              DisplayModel(port).c_str());
}

void AnnounceRestore(const SDMDevice& port, const std::string& model) {
    if (bXmlOutPut != 0) return;
    tcfxPrint("Restoring default nvram settings of HBA instance  %d - %s. Please wait...", port.DeviceNumber,
              model.c_str());
}

}  // namespace mgapi
