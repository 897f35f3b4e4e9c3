/*
 * Writes XML reports of flash versions: a single version that the caller already knows, the
 * version of an image file, or the components read from an adapter's flash. The single versions
 * share one body and differ only in the name of their element. The component report reads the
 * flash while its document is open, and still closes the document when a read fails. The report on
 * all adapters calls it once for each adapter.
 */
#include "mgapi/common/src/xml/version_reports.hpp"

#include <algorithm>

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/flash/version_text.hpp"
#include "mgapi/common/src/xml/walks.hpp"
#include "mgapi/common/src/xml/writer.hpp"

namespace mgapi {
namespace {

// The device may be null: the model is then shown as kNotAvailableText and the result is still
// kSuccess. `version` has no such fallback, and since it is printed with %s it must not be null.
int OneVersion(const char* element, const SDMDevice* device, const char* version, bool withMainHeader,
               bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    frame.begin(device);
    XmlLine("<Info>");
    // The text behind c_str() is needed only during this call, so a string that model() returns by
    // value would live long enough.
    XmlLine("\t\t<Model>%s</Model>", device != nullptr ? device->model().c_str() : kNotAvailableText);
    XmlLine("\t\t<%s>%s</%s>", element, version, element);
    XmlLine("</Info>");
    frame.end();
    return kSuccess;
}

}  // namespace

int XML_EmitDisplayHbaMultibootVersion(const SDMDevice* device, const char* version, bool withMainHeader,
                                       bool withHbaHeader) {
    return OneVersion("MBIVersion", device, version, withMainHeader, withHbaHeader);
}

int XML_EmitDisplayHbaCRBInitVersion(const SDMDevice* device, const char* version, bool withMainHeader,
                                     bool withHbaHeader) {
    return OneVersion("CRBInitVersion", device, version, withMainHeader, withHbaHeader);
}

int XML_EmitDisplayHbaFFVVersion(const SDMDevice* device, const char* version, bool withMainHeader,
                                 bool withHbaHeader) {
    return OneVersion("FFV", device, version, withMainHeader, withHbaHeader);
}

int XML_EmitDisplayHbaPegtuneVersion(const SDMDevice* device, const char* version, bool withMainHeader,
                                     bool withHbaHeader) {
    return OneVersion("PegtuneVersion", device, version, withMainHeader, withHbaHeader);
}

int XML_EmitDisplayImageMultibootVersion(const char* imageFile, const char* version, bool withMainHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, false};
    frame.begin(nullptr);
    XmlLine("<Info>");
    XmlLine("\t\t<MBIFile>%s</MBIFile>", imageFile != nullptr ? imageFile : kNotAvailableText);
    // The choice depends on the file, not on the version: without a file `version` is not looked
    // at and 0.00.00 is shown. With a file it must not be null.
    XmlLine("\t\t<MBIVersion>%s</MBIVersion>", imageFile != nullptr ? version : "0.00.00");
    XmlLine("</Info>");
    frame.end();
    return kSuccess;
}

int XML_EmitHbaFlashComponentsVersion(SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    const XmlReportFrame frame{CurrentXmlSchema(), withMainHeader, withHbaHeader};
    if (device == nullptr) return XmlDeviceMissing(frame.schema, kAdapterNotFoundText, true, true);
    frame.begin(device);
    XmlLine("<Flash>");
    XmlElement info("Info", "");
    // Prints the opening of the element on a line of its own. The indent set here applies to the
    // lines begun from now on, which puts each attribute on its own indented line.
    info.indent("\t\t").endLine();
    const auto [image, family] = ReadFlashImageVersions(*device);
    if (image) info.add("MBI", ThreePartVersion(*image));
    if (family) info.add("FFV", ThreePartVersion(*family));
    // Initialised because the loop below reads it even if the call that fills it fails. The
    // components are listed in either case, and only the return value tells the difference.
    FlashComponentVersion versions{};
    const int result = GetAdapterFlashComponentsVersion(device, versions);
    for (const FlashComponent& component : ReportedFlashComponents(*device, ReportForm::Xml)) {
        info.add(component.attribute, ThreePartVersion(component.fields.load(versions)));
    }
    // The indent must be cleared before endLine, because endLine starts the next line with it. The
    // last attribute is printed with its tabs, and the closing mark then stands at the margin.
    info.indent("").endLine().close(" />");
    XmlLine("</Flash>");
    frame.end();
    return result;
}

// Walks all ports but reports only the first port of each adapter, since the flash is shown once
// per adapter. With two ports on one adapter, the first gets a report and the second returns
// kSuccess without output.
int XML_EmitAllHbasFlashComponentsVersion() {
    const std::vector<SDMDevice*> adapters = FirstPortOfEachAdapter(false);
    return XmlEveryPort(
        CurrentXmlSchema(), "Unable to get flash components version of all HBAs!", [&](SDMDevice& port) {
            // Membership is tested by address, so the list of adapters must point at the very
            // records that XmlEveryPort walks, not at copies.
            return std::ranges::count(adapters, &port) != 0 ? XML_EmitHbaFlashComponentsVersion(&port, false, true)
                                                            : kSuccess;
        });
}

}  // namespace mgapi
