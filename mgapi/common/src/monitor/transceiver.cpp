/*
 * Prints the identity, fields and diagnostics of a plug-in transceiver from its memory image, as
 * text or XML according to bXmlOutPut. Decoding is left to formats::sff, and the code here picks
 * the values and lays them out. Diagnostics take two calls: CalculateDMIData works them out into
 * the global arrays, and PrintSFPDMI prints what the arrays hold, so the calculation must come
 * first and for the same image. Nothing here locks the arrays, so two modules must not be handled
 * at the same time.
 */
#include "mgapi/common/src/monitor/transceiver.hpp"

#include "formats/sff_diagnostics.hpp"
#include "mgapi/common/src/monitor/monitor_loop.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "support/text.hpp"
#include "support/xml_text.hpp"

// A program that defines these replaces the library's.
extern "C" {
// These four arrays are the store behind kDiagnostics. Their C names and default visibility are
// what lets a program's own definitions take their place, so neither names nor shapes may change
// freely.
[[gnu::visibility("default")]] float valueArray[formats::sff::kQuantities][formats::sff::kLevels];
[[gnu::visibility("default")]] float slopeArray[formats::sff::kQuantities];
[[gnu::visibility("default")]] float offsetArray[formats::sff::kQuantities];
[[gnu::visibility("default")]] float rxPowerArray[formats::sff::kRxPowerTerms];
}

namespace mgapi {
namespace {

using namespace formats::sff;
using support::Format;

// Constant only in what it refers to: it is bound to the arrays at compile time, while their
// contents change with each calculation.
constexpr Diagnostics kDiagnostics{valueArray, slopeArray, offsetArray, rxPowerArray};
constexpr size_t kRuleWidth = 80;

// Each function here that is given an image goes through this, so all of them decode with the same
// kLibrary and log to the same place.
Module ModuleOf(support::ByteView image) { return {image, kLibrary, TcliDebug}; }

// ---- Fields as XML

std::string XmlContent(const FieldTable& field, const Module& module) {
    // A code is shown by its bare name, also where the table writes it in angle brackets ("<Speed10GBitsPerSec>"): in
    // brackets it would open an element that nothing closes, and the document would not parse.
    if (field.FieldType == FIELD_BYTE_TABLE) return GetByteTableDataCode(field, module, *field.table()).XmlName.get();
    // The other values come from the module (a vendor name may hold '<' or '&'), so they are escaped.
    if (field.FieldType != FIELD_BIT_TABLE) return support::EscapeXml(FieldValue(field, module));
    std::string bits;
    // Each code becomes an element holding 0x1 or 0x0. With a field byte of 0x12, a code of value
    // 0x10 gives 0x1 and one of value 0x04 gives 0x0.
    for (const SfpTable* bit : module.codes(field.table())) {
        bits += Format("<%s> 0x%x %s", bit->XmlName.get(), (module.byteAt(field.Offset) & bit->Value) != 0,
                       bit->xmlEnd().c_str());
    }
    return bits;
}

void PrintXmlField(const FieldTable& field, const Module& module) {
    // A field without an XML name is printed as bare content, since empty tags would not parse.
    const bool named = *field.XmlName != '\0';
    const std::string start = named ? Format("<%s>", field.XmlName.get()) : "";
    const std::string end = named ? Format("</%s>", field.XmlName.get()) : "";
    // The width is a minimum that pads on the left, so a longer tag is not cut. The closing tag is
    // padded too: "</Vendor>" has 9 characters and gets 12 spaces at width 21, and these fall
    // inside the element. Raw fields avoid that with a width of 0.
    const int width = field.FieldType == FIELD_BIT_CODE || field.FieldType == FIELD_BIT_TABLE ? 22 : 21;
    const bool raw = field.FieldType == FIELD_RAW;
    tcfxPrint("%*s%s%s%*s", width, start.c_str(), raw ? " " : "", XmlContent(field, module).c_str(), raw ? 0 : width,
              end.c_str());
}

// ---- Summary

struct Summary {
    // Keeps the Fibre Channel designation even when the type beside it was taken from the Ethernet
    // codes.
    Media media;
    std::string type;
    std::string speed;
};

/// A module whose Fibre Channel designation has this gap in it is described by its Ethernet codes, if it has any.
Summary SummaryOf(const Module& module, std::string_view gap) {
    const Media media = MediaOf(module);
    if (support::Contains(media.designation, gap)) {
        const FieldTable* ethernet = GetFieldEntry(module, "Ethernet Speed");
        const std::string type = GetBitDataCodeTable(ethernet, module, &EthernetTypeTbl, Matches::Last);
        // A gap alone does not decide. Without an Ethernet type the designation is shown as it is,
        // together with the Fibre Channel speeds.
        if (!type.empty()) return {media, type, GetBitDataCodeTable(ethernet, module, &EthernetSpeedTbl, Matches::All)};
    }
    return {media, media.designation,
            GetBitDataCodeTable(GetFieldEntry(module, "FC Speed"), module, &FCSpeedTbl, Matches::All)};
}

// ---- Diagnostics as XML

struct XmlQuantity {
    DiagnosticType column;
    const char* element;
    const char* unitElement;
    const char* unit;
    // Digits after the point for the value and its four limits alike.
    int decimals;
};
// The powers need four decimals because they are small in mW: 0.0005 would print as 0.00 with two.
// The elements are printed in this order.
constexpr XmlQuantity kXmlQuantities[] = {
    {TEMPERATURE_COLUMN, "Temperature", "MeasuredTemperature", "(C)", 2},
    {VOLTAGE_COLUMN, "Voltage", "MeasuredVoltage", "(V)", 2},
    {BIAS_COLUMN, "TxBias", "MeasuredTxBiasUnit", "(mA)", 2},
    {TX_POWER_COLUMN, "TxPower", "MeasuredTxPowerUnit", "(mW)", 4},
    {RX_POWER_COLUMN, "RxPower", "MeasuredRxPowerUnit", "(mW)", 4},
};

void PrintXmlQuantity(const XmlQuantity& quantity) {
    const auto number = [&](const char* name, int row) {
        // The precision is taken from the argument before the value, so 36.5 with two decimals
        // prints as 36.50.
        tcfxPrint("\t<%s>%.*f</%s>", name, quantity.decimals, kDiagnostics.getValueAt(row, quantity.column), name);
    };
    tcfxPrint("\t<%s>", quantity.element);
    tcfxPrint("\t<%s>%s</%s>", quantity.unitElement, quantity.unit, quantity.unitElement);
    number("Value", kValueRow);
    // The status is a text, so it cannot go through the number helper like the other rows.
    tcfxPrint("\t<Status>%s</Status>", kDiagnostics.getDMIStatusAt(kStatusRow, quantity.column));
    number("HighAlarm", kHighAlarmRow);
    number("HighWarning", kHighWarningRow);
    number("LowWarning", kLowWarningRow);
    number("LowAlarm", kLowAlarmRow);
    tcfxPrint("\t</%s>", quantity.element);
}

}  // namespace

// Walks the fields in table order. In XML a title opens a section that lasts until the next title,
// so titles A and B give <A>...</A><B>...</B>, side by side and not nested.
void PrintSFP(support::ByteView image) {
    const Module module = ModuleOf(image);
    const char* section = nullptr;
    for (const FieldTable* field : module.fields()) {
        if (field->FieldType == FIELD_SKIP) continue;
        if (!bXmlOutPut) {
            // One row, title or field, is one line; the console ends it, so a title or a code gets its line break
            // without a "\n" here, which would show as an empty line after it.
            tcfxPrint("%s", FieldEntry(*field, module).c_str());
        } else if (field->FieldType == FIELD_TITLE) {
            // Null until the first title, when there is nothing to close yet.
            if (section) tcfxPrint("</%s>", section);
            section = field->XmlName;
            tcfxPrint("<%s>", section);
        } else {
            PrintXmlField(*field, module);
        }
    }
    // No title follows the last section, so it is closed here. An image that yields no title
    // prints no closing tag.
    if (section) tcfxPrint("</%s>", section);
}

// Returns the description in both modes. In XML it also prints the code's closing tag, and only
// that one, so the opening tag is up to the caller.
std::string PrintByteTableDataCode(const FieldTable& field, const Module& module, const CodeTable& table) {
    const SfpTable& code = GetByteTableDataCode(field, module, table);
    if (bXmlOutPut) tcfxPrint("%s", code.xmlEnd().c_str());
    return code.Description.get();
}

int32_t GetRawData(const FieldTable* field, const Module& module, int32_t Append) {
    // The qualified name is needed, as the bare one would find this function. A null field goes
    // this way too, which keeps it from being dereferenced below.
    if (!Append || !field) return formats::sff::GetRawData(field, module);
    tcfxPrint("%s", RawBytes(*field, module).c_str());
    return 0;
}

void PrintMediaInformation(support::ByteView image, bool checkSupportedModule) {
    const auto [media, type, speed] = SummaryOf(ModuleOf(image), "--");
    TcliDebug("PrintMediaInformation: Media Type=%s", type.c_str());
    // Labels are right-aligned to 22 columns, the length of the longest, "Corvan SFP Installed: ",
    // so all values start in the same column.
    const auto line = [](const char* label, const std::string& value) { tcfxPrint("%22s%s", label, value.c_str()); };
    PrintRule(kRuleWidth);
    tcfxPrint("Media Information");
    PrintRule(kRuleWidth);
    line("Vendor: ", media.vendor);
    line("Type: ", type);
    line("Part Number: ", media.partNumber);
    line("Speed: ", speed);
    line("Revision: ", media.revision);
    line("Serial Number: ", media.serialNumber);
    if (checkSupportedModule) line("Corvan SFP Installed: ", media.isCorvan ? "Yes" : "No");
    PrintRule(kRuleWidth);
}

void XML_PrintMediaInformation(support::ByteView image, bool checkSupportedModule) {
    // Three dashes make a gap here but two in the text form. A designation such as "A--B"
    // therefore keeps its Fibre Channel type here, while the text form tries the Ethernet codes
    // first.
    const auto [media, type, speed] = SummaryOf(ModuleOf(image), "---");
    XmlLine("\t<MediaInformation>");
    XmlLine("\t\t<Vendor>%s</Vendor>", media.vendor.c_str());
    XmlLine("\t\t<Type>%s</Type>", type.c_str());
    XmlLine("\t\t<PartNumber>%s</PartNumber>", media.partNumber.c_str());
    XmlLine("\t\t<Speed>%s</Speed>", speed.c_str());
    XmlLine("\t\t<Revision>%s</Revision>", media.revision.c_str());
    XmlLine("\t\t<SerialNumber>%s</SerialNumber>", media.serialNumber.c_str());
    if (checkSupportedModule) XmlLine("\t\t<CorvanSFPInstalled>%s</CorvanSFPInstalled>", media.isCorvan ? "Yes" : "No");
    XmlLine("\t</MediaInformation>");
}

// Each call replaces the results of the previous one, so print a module's diagnostics before
// calculating the next.
void CalculateDMIData(support::ByteView image) {
    kDiagnostics.calculate(ModuleOf(image));
    TcliDebug("CalculateDetailsDMIData done.");
}

void PrintSFPDMI(support::ByteView image, bool checkSupportedModule) {
    if (bXmlOutPut) {
        XML_PrintMediaInformation(image, checkSupportedModule);
        tcfxPrint("\t<Diagnostics>");
        // The numbers come from the arrays, not from the image passed in, which serves only the
        // media information here.
        for (const XmlQuantity& quantity : kXmlQuantities) PrintXmlQuantity(quantity);
        tcfxPrint("\t</Diagnostics>");
        return;
    }
    PrintMediaInformation(image, checkSupportedModule);
    // Only the text form asks this. It ends after the media information for a module without
    // diagnostics, whereas the XML form prints its Diagnostics element for every module.
    if (!HasDiagnostics(ModuleOf(image))) return;
    for (const std::string& line : kDiagnostics.table()) tcfxPrint("%s", line.c_str());
}

}  // namespace mgapi
