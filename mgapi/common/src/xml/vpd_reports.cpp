/*
 * Reads the vital product data of a port from the device and writes it as the attributes of one
 * VPD element. A report opens the frame and the VPD group, lets VpdElement read, check and print
 * the data, and closes both even on failure, with the message passed to the end of the frame. The
 * schema decides how strictly the data is checked before printing. PrintVdpXML leaves its element
 * open, so whoever calls it must write the closing mark.
 */
#include "mgapi/common/src/xml/vpd_reports.hpp"

#include <algorithm>

#include "mgapi/common/src/device/vpd.hpp"
#include "mgapi/common/src/xml/walks.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "support/row_text.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

struct Keyword {
    support::RowText<3> keyword;
    support::RowText<22> attribute;
    // Marks the driver and firmware versions, which PrintVPDXmlField drops when it is told to
    // ignore them.
    bool isVersion = false;
};

// Translates VPD keywords into attribute names; a keyword missing here is not reported. RM, V9 and
// VV all lead to the same attribute.
constexpr Keyword kKeywords[] = {
    {"PN", "\t\tPartNumber"},
    {"EC", "EnginerringDateCode"},
    {"SN", "SerialNumber"},
    {"V0", "MiscInformation"},
    {"V2", "ManufacturingDateCode"},
    {"MN", "ManufacturingId"},
    {"V1", "EFIDriverVersion", true},
    {"V3", "FirmwareVersion", true},
    {"V4", "BIOSVersion", true},
    {"V5", "FCodeVersion", true},
    {"RM", "FlashImageVersion"},
    {"V9", "FlashImageVersion"},
    {"VV", "FlashImageVersion"},
    {"FC", "FcCode"},
    {"FN", "FRUNumber"},
    {"YA", "AssetTag"},
};

struct Outcome {
    int result = kSuccess;
    std::string message;
};

// The two tags are treated differently: a missing start tag is only logged, while a missing end
// tag makes the data count as corrupted and stops the output.
Outcome CheckTags(const SDMDevice& device, support::ByteView vpd) {
    if (const int error = verifyVpdStartTag(vpd))
        TcliDebug("RetrieveSpecificVPDField: No start tag found (error=%d)", error);
    if (const int error = verifyVpdEndTag(vpd)) {
        TcliDebug("RetrieveSpecificVPDField: No end tag found (error=%d)", error);
        return {kVpdCorrupted,
                support::Format("VPD data of this HBA appears to be corrupted (Instance %u)!", device.DeviceNumber)};
    }
    TcliDebug("pVpdBuf[0]=0x%x", vpd[0]);
    return {};
}

Outcome VpdElement(XmlSchema schema, const SDMDevice& device) {
    // Chips ordered before kChip5422 are not read at all. They get an empty element and count as a
    // success.
    if (CoreGetHCPType(&device) < kChip5422) {
        XmlLine("\t\t<VPD ProductIdentifier=\"\"/>");
        return {};
    }
    // Zero-filled, because the whole array is checked and parsed later, not just the part whose
    // length SDGetVpd may give back in `size`.
    std::array<uint8_t, 512> vpd{};
    SD_UINT32 size = vpd.size();
    const SD_UINT32 status = SDGetVpd(device.DeviceHandle, kOnlyPort, vpd.data(), &size);
    // In schema 2 a successful read is still refused if the first byte is not the identifier tag.
    // Schema 1 relies on CheckTags below instead.
    if (status != SD_OK || (schema == XmlSchema::Two && vpd[0] != formats::kVpdIdentifier)) {
        return {kVpdUnreadable, VpdReadFailureText(device, status)};
    }
    if (schema == XmlSchema::One) {
        // Runs before anything is printed, so corrupted data leaves the VPD group empty rather
        // than half written.
        if (Outcome outcome = CheckTags(device, vpd); outcome.result != kSuccess) return outcome;
    }
    PrintVdpXML(&device, vpd);
    XmlLine("/>");
    return {};
}

int VpdReport(const XmlReportFrame& frame, const SDMDevice* device) {
    if (device == nullptr) return XmlDeviceMissing(frame.schema, kAdapterNotFoundText, true, true);
    frame.begin(device);
    XmlLine("<VPD>");
    const auto [result, message] = VpdElement(frame.schema, *device);
    XmlLine("</VPD>");
    frame.end(result != kSuccess ? message.c_str() : nullptr);
    return result;
}

// Ports with a chip up to and including kChip5432 are passed over without output and count as
// successes. The single-port report has no such limit.
int AllVpdReport(XmlSchema schema) {
    return XmlEveryPort(schema, "Unable to get VPD data for all HBAs!", [&](const SDMDevice& port) {
        return CoreGetHCPType(&port) > kChip5432 ? VpdReport({schema, false, true}, &port) : kSuccess;
    });
}

}  // namespace

void PrintVdpXML(const SDMDevice* device, support::ByteView vpd) {
    // A null device is treated like a newer chip: the version keywords are left out.
    const bool ignoreVxTags = device == nullptr || CoreGetHCPType(device) > kChip2532;
    for (const formats::VpdElement& element : formats::WalkVpd(vpd).elements) PrintVPDXmlField(element, ignoreVxTags);
}

void PrintVPDXmlField(const formats::VpdElement& element, bool ignoreVxTags) {
    const std::string value = support::FieldText(element.data);
    // The identifier string opens the element without closing it, so that the keywords after it
    // can follow as attributes.
    if (element.tag == formats::kVpdIdentifier) return XmlLine("\t\t<VPD ProductIdentifier=\"%s\"", value.c_str());
    const auto* known =
        std::ranges::find(kKeywords, element.keyword, [](const Keyword& row) { return row.keyword.view(); });
    // Skips unknown keywords and, on request, the versions. V1 is dropped then, but V2 stays
    // because its row is not marked as a version.
    if (known == std::end(kKeywords) || (known->isVersion && ignoreVxTags)) return;
    XmlLine("%s=\"%s\"", known->attribute.get(), value.c_str());
}

int XML_EmitHbaVPDInfo(const SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    return VpdReport({CurrentXmlSchema(), withMainHeader, withHbaHeader}, device);
}
int XML_2_EmitHbaVPDInfo(const SDMDevice* device, bool withMainHeader, bool withHbaHeader) {
    return VpdReport({XmlSchema::Two, withMainHeader, withHbaHeader}, device);
}

int XML_EmitAllHBAsVPDData() { return AllVpdReport(CurrentXmlSchema()); }
int XML_2_EmitAllHBAsVPDData() { return AllVpdReport(XmlSchema::Two); }

}  // namespace mgapi
