/*
 * Writes what surrounds a report in the XML documents: the head and foot, the status lines, and
 * the groups for an HBA, a target and a virtual fabric. The shared helpers take the schema as an
 * argument; the XML_Emit routines pass the one that bXmlOutPut2 selects, while their XML_2_Emit
 * twins pass schema Two or simply forward where the schemas do not differ. Nothing here remembers
 * which groups are open, so the nesting of a document rests on the order of the calls and on flags
 * that match between opening and closing. XmlReportFrame keeps that order for a report: begin,
 * then the body, then the matching end.
 */
#include "mgapi/common/src/xml/frame.hpp"

#include <optional>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/product.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

constexpr int kFailedStatus = 1;
constexpr char kWideIndent[] = "        ";

// Common to the status routines. An empty `reboot` drops the Reboot line, whereas a value of 0
// still prints one, so callers must choose between the two deliberately. Head and foot are
// separate flags because a status may also go into a document that is already open.
void StatusBlock(XmlSchema schema, int status, const char* message, std::optional<int> reboot, bool head, bool foot) {
    if (head) XmlHead(schema);
    XmlLine("    <Status> %d </Status>", status);
    if (message != nullptr) XmlLine("    <ErrorMsg> %s </ErrorMsg>", message);
    if (reboot) XmlLine("    <Reboot> %d </Reboot>", *reboot);
    if (foot) XML_EmitMainFooter();
}

// Lets 0 and 1 through and turns other numbers, such as 2 or -1, into an empty optional, which
// StatusBlock takes as a request for no Reboot line.
std::optional<int> FlagOnly(int reboot) { return reboot == 0 || reboot == 1 ? std::optional(reboot) : std::nullopt; }

// The attribute name is a parameter so that a physical port (HBAPort) and a virtual one
// (VirtualPort) share the same line. The c_str() pointers are used within one full expression,
// which keeps temporary strings alive until XmlLine returns.
void SecondSchemaHbaLine(const char* indent, const SDMDevice& device, const char* portAttribute, int port) {
    XmlLine("%s<HBA Instance=\"%d\" HBAModel=\"%s\" %s=\"%d\" WWNN=\"%s\" WWPN=\"%s\" />", indent, device.DeviceNumber,
            DisplayModel(device).c_str(), portAttribute, port, WwnnText(device).c_str(), WwpnText(device).c_str());
}

void ErrorDocument(XmlSchema schema, const SDMDevice* device, const SDMTarget* target, int status, const char* message,
                   int reboot) {
    XmlHead(schema);
    XmlHbaGroup(schema, device, true, false);
    XML_EmitTargetHeader(target);
    // The status belongs inside the Target group here, so head and foot are switched off and
    // written by this function at the outer level.
    StatusBlock(schema, status, message, reboot, false, false);
    XML_EmitTargetFooter();
    XmlHbaGroup(schema, device, false, true);
    XML_EmitMainFooter();
}

}  // namespace

// Reads the global on each call, so a report should take the schema once and hand it on, as
// XmlReportFrame does. Any value but 0 selects schema Two.
XmlSchema CurrentXmlSchema() { return bXmlOutPut2 != 0 ? XmlSchema::Two : XmlSchema::One; }

void XmlHead(XmlSchema schema) {
    XmlLine("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    XmlLine("<Corvan>");
    XmlLine("    <AppName>%s</AppName>", kAppName);
    XmlLine("    <AppVersion>v%d.%d.%d Build %d %s</AppVersion>", kAppMajor, kAppMinor, kAppPatch, kAppBuild,
            kAppVersionSuffix);
    // Schema One has no version element, so its absence is what marks such a document.
    if (schema == XmlSchema::Two) XmlLine("    <AppXmlVersion>2.0</AppXmlVersion>");
}

void XmlHbaLine(XmlSchema schema, const char* indent, const SDMDevice& device) {
    if (schema == XmlSchema::Two) {
        SecondSchemaHbaLine(indent, device, "HBAPort", GetPortIndex(&device));
    } else {
        // Schema One gives DeviceNumber as Port. Schema Two moves that number to Instance and uses
        // the port attribute for the index from GetPortIndex, so the two Port values are not
        // interchangeable.
        XmlLine("%s<HBA Port=\"%d\" WWNN=\"%s\" WWPN=\"%s\" />", indent, device.DeviceNumber, WwnnText(device).c_str(),
                WwpnText(device).c_str());
    }
}

void XmlHbaGroup(XmlSchema schema, const SDMDevice* device, bool open, bool close) {
    if (open) XmlLine("\t<HBA>");
    // The device's line depends on neither flag. A call that should only close the group therefore
    // has to pass a null device, or the line appears again.
    if (device != nullptr) XmlHbaLine(schema, "\t", *device);
    if (close) XmlLine("\t</HBA>");
}

void XmlWideHbaHeader(XmlSchema schema, const SDMDevice* device) {
    XmlLine("     <HBA> ");
    // The group is already open at this point, so the caller owes an XML_EmitHBAFooter even for a
    // null device.
    if (device == nullptr) return;
    if (schema == XmlSchema::One) {
        XmlLine("%s<HBA Port=\"%d\" WWNN=\"%s\"         WWPN=\"%s\" />", kWideIndent, device->DeviceNumber,
                WwnnText(*device).c_str(), WwpnText(*device).c_str());
    } else if (isVirtualPortHBA(device)) {
        // Only schema Two tells virtual ports apart, and only in this wide form; XmlHbaLine makes
        // no such test.
        SecondSchemaHbaLine(kWideIndent, *device, "VirtualPort", GetVirtualPortID(*device));
    } else {
        XmlHbaLine(schema, kWideIndent, *device);
    }
}

void XmlStatusBlock(XmlSchema schema, int status, const char* message, int reboot, bool head, bool foot) {
    StatusBlock(schema, status, message, reboot, head, foot);
}

void XmlReportFrame::begin(const SDMDevice* device) const {
    if (withMainHeader) XmlHead(schema);
    if (withHbaHeader) XmlHbaGroup(schema, device, true, false);
}

// The main header flag also decides on the status. A report embedded in a larger document, with
// withMainHeader false, thus writes neither status nor foot, and a failure text passed here is not
// printed.
void XmlReportFrame::end(const char* failure) const { endWithOptionalStatus(withMainHeader, failure); }

void XmlReportFrame::endWithOptionalStatus(bool withStatus, const char* failure) const {
    // Null, because begin has already written the device's line.
    if (withHbaHeader) XmlHbaGroup(schema, nullptr, false, true);
    // The text alone decides the number: null gives kSuccess, any text gives kFailedStatus. The
    // foot stays off because it has its own flag below, which may be set while the status is not.
    if (withStatus) StatusBlock(schema, failure != nullptr ? kFailedStatus : kSuccess, failure, 0, false, false);
    if (withMainHeader) XML_EmitMainFooter();
}

void XmlReportFrame::beginWide(const SDMDevice* device) const {
    if (withMainHeader) XmlHead(schema);
    if (withHbaHeader) XmlWideHbaHeader(schema, device);
}

void XmlReportFrame::endWide() const {
    if (withHbaHeader) XML_EmitHBAFooter();
    // Status and foot come from one call, so an embedded wide report gets neither. This form has
    // no way to report a failure.
    if (withMainHeader) StatusBlock(schema, kSuccess, nullptr, 0, false, true);
}

void XmlFailure(XmlSchema schema, const char* message, bool head, bool foot) {
    StatusBlock(schema, kFailedStatus, message, 0, head, foot);
}

int XmlDeviceMissing(XmlSchema schema, const char* message, bool head, bool foot) {
    XmlFailure(schema, message, head, foot);
    return kAdapterNotFound;
}

void XML_EmitMainHeader() { XmlHead(CurrentXmlSchema()); }
void XML_2_EmitMainHeader() { XmlHead(XmlSchema::Two); }

void XML_EmitMainFooter() { XmlLine("</Corvan>"); }
void XML_2_EmitMainFooter() { XML_EmitMainFooter(); }

void XML_EmitStatusMessage(int status, const char* message, int reboot, bool head, bool foot) {
    StatusBlock(CurrentXmlSchema(), status, message, reboot, head, foot);
}
void XML_2_EmitStatusMessage(int status, const char* message, int reboot, bool head, bool foot) {
    StatusBlock(XmlSchema::Two, status, message, reboot, head, foot);
}

void XML_EmitStatusMessageNoRebootOption(int status, const char* message, bool head, bool foot) {
    StatusBlock(CurrentXmlSchema(), status, message, std::nullopt, head, foot);
}
void XML_2_EmitStatusMessageNoRebootOption(int status, const char* message, bool head, bool foot) {
    StatusBlock(XmlSchema::Two, status, message, std::nullopt, head, foot);
}

void XML_EmitStatusMessageEx(int status, const char* message, int reboot, bool head, bool foot) {
    StatusBlock(CurrentXmlSchema(), status, message, FlagOnly(reboot), head, foot);
}
void XML_2_EmitStatusMessageEx(int status, const char* message, int reboot, bool head, bool foot) {
    StatusBlock(XmlSchema::Two, status, message, FlagOnly(reboot), head, foot);
}

void XML_EmitErrorMessage(const SDMDevice* device, const SDMTarget* target, int status, const char* message,
                          int reboot) {
    ErrorDocument(CurrentXmlSchema(), device, target, status, message, reboot);
}
void XML_2_EmitErrorMessage(const SDMDevice* device, const SDMTarget* target, int status, const char* message,
                            int reboot) {
    ErrorDocument(XmlSchema::Two, device, target, status, message, reboot);
}

void XML_EmitHBAHeader(const SDMDevice* device) { XmlWideHbaHeader(CurrentXmlSchema(), device); }
void XML_2_EmitHBAHeader(const SDMDevice* device) { XmlWideHbaHeader(XmlSchema::Two, device); }

void XML_EmitHBAFooter() { XmlLine("     </HBA> "); }
void XML_2_EmitHBAFooter() { XML_EmitHBAFooter(); }

void XML_EmitHBAHeaderFooter(const SDMDevice* device, bool open, bool close) {
    XmlHbaGroup(CurrentXmlSchema(), device, open, close);
}
void XML_2_EmitHBAHeaderFooter(const SDMDevice* device, bool open, bool close) {
    XmlHbaGroup(XmlSchema::Two, device, open, close);
}

void XML_EmitTargetHeader(const SDMTarget* target) {
    XmlLine("\t<Target>");
    // A null target still leaves an open Target group, so the footer is due in both cases.
    if (target == nullptr) return;
    XmlLine("\t\t<WWNN>%s</WWNN>", target->nodeWwn().text().c_str());
    XmlLine("\t\t<WWPN>%s</WWPN>", target->portWwn().text().c_str());
}
void XML_2_EmitTargetHeader(const SDMTarget* target) { XML_EmitTargetHeader(target); }

void XML_EmitTargetFooter() { XmlLine("\t</Target>"); }
void XML_2_EmitTargetFooter() { XML_EmitTargetFooter(); }

// The VF line is written on every call, which lets a caller list several fabrics in one group: ids
// 1, 2 and 3 with `open` only on the first call and `close` only on the last give three VF lines
// between one pair of tags.
void XML_EmitVirtualFabricHeaderFooter(int32_t id, bool open, bool close) {
    if (open) XmlLine("\t<VirtualFabric>");
    XmlLine("\t<VF Id=\"%d\"/>", id);
    if (close) XmlLine("\t</VirtualFabric>");
}

}  // namespace mgapi
