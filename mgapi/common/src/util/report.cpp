#include "mgapi/common/src/util/report.hpp"

#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/front_end_hooks.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

void Deliver(const XmlStatus& xml, const std::string& text) {
    if (bXmlOutPut != 0) {
        XML_EmitStatusMessage(xml.status, xml.withText ? text.c_str() : nullptr, xml.reboot ? 1 : 0, xml.head,
                              xml.foot);
    } else {
        tcfxPrint("%s", text.c_str());
    }
}

}  // namespace

std::string FeatureUnsupportedText(int instance, const std::string& model) {
    return support::Format("Feature is unsupported or disabled with current HBA (Instance %d - %s)!", instance,
                           model.c_str());
}

std::string FeatureUnsupportedText(const SDMDevice& device) {
    return FeatureUnsupportedText(device.DeviceNumber, DisplayModel(device));
}

std::string OperationUnsupportedText(const SDMDevice& device) {
    return support::Format("Operation is not supported with current HBA (Instance %d - %s)!", device.DeviceNumber,
                           DisplayModel(device).c_str());
}

std::string IgnoredVirtualPortText(const SDMDevice& device) {
    return support::Format("Ignored virtual HBA (%s)!", WwpnText(device).c_str());
}

std::string UnavailableOnVirtualPortText(const SDMDevice& device) {
    return support::Format("Option is not available with virtual port HBA (%s)!", WwpnText(device).c_str());
}

void Report(const XmlStatus& xml, const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(text, std::string::npos, format);
    Deliver(xml, text);
}

void ReportError(const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(text, std::string::npos, format);
    Deliver({}, text);
}

int ReportFailure(int status, const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(text, std::string::npos, format);
    Deliver({}, text);
    return status;
}

void ReportSuccess(bool reboot, const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(text, std::string::npos, format);
    Deliver({.status = kSuccess, .reboot = reboot, .withText = false}, text);
}

void PauseForEnter() {
    tcfxDiagnosticsPrint("\n\t\tPress <Enter> to continue: ");
    TCFX_GetEnterKeystroke();
}

void PauseInMenu() {
    if (bMenu) PauseForEnter();
}

int ReportAdapterNotFound(const XmlStatus& xml) {
    Report(xml, "%s", kAdapterNotFoundText);
    return kAdapterNotFound;
}

int ReportNoCompatibleHba(const XmlStatus& xml) {
    Report(xml, "%s", kNoCompatibleHbaText);
    return kAdapterNotFound;
}

int ReportOutOfMemory(const XmlStatus& xml) {
    Report(xml, "%s", kNoMemoryText);
    return kOutOfMemory;
}

int ReportCannotOpenFile(const char* path, const XmlStatus& xml) {
    Report(xml, kCannotReadFileText, path);
    return kFileOpenFailed;
}

int ReportFeatureUnsupported(const SDMDevice& device, const XmlStatus& xml) {
    Report(xml, "%s", FeatureUnsupportedText(device).c_str());
    return kFeatureUnsupported;
}

int ReportAdapterUnsupported(const SDMDevice& device, const XmlStatus& xml) {
    ReportFeatureUnsupported(device, xml);
    return kAdapterUnsupported;
}

int ReportOperationUnsupported(const SDMDevice& device, const XmlStatus& xml) {
    Report(xml, "%s", OperationUnsupportedText(device).c_str());
    return kAdapterUnsupported;
}

int ReportIgnoredVirtualPort(const SDMDevice& device, const XmlStatus& xml) {
    Report(xml, "%s", IgnoredVirtualPortText(device).c_str());
    return kVirtualPortRefused;
}

int ReportUnavailableOnVirtualPort(const SDMDevice& device, const XmlStatus& xml) {
    Report(xml, "%s", UnavailableOnVirtualPortText(device).c_str());
    return kVirtualPortRefused;
}

}  // namespace mgapi
