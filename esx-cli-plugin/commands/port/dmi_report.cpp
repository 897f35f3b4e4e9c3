/*
 * Turns the raw pages of a transceiver into the text of one report. DmiReport wraps the pages in a
 * Module, has kDiagnostics calculate its values, then joins the media summary, the diagnostics
 * table and the field list. The calculation has to come before the table is printed, because its
 * results live in the four global arrays below, which all reports share.
 */
#include "esx-cli-plugin/commands/port/dmi_report.hpp"

#include "formats/sff_diagnostics.hpp"
#include "support/text.hpp"

// Exported: the management library's arrays of these names are bound to them.
extern "C" {
[[gnu::visibility("default")]] float valueArray[formats::sff::kQuantities][formats::sff::kLevels];
[[gnu::visibility("default")]] float slopeArray[formats::sff::kQuantities];
[[gnu::visibility("default")]] float offsetArray[formats::sff::kQuantities];
[[gnu::visibility("default")]] float rxPowerArray[formats::sff::kRxPowerTerms];
}

namespace fcplugin {
namespace {

using namespace formats::sff;

// Constant only in its binding to the arrays: their addresses are fixed, while their contents
// change with each module.
constexpr Diagnostics kDiagnostics{valueArray, slopeArray, offsetArray, rxPowerArray};

/// A byte that holds the nominal bit rate.
struct BitRate {
    size_t offset;
    unsigned megabaudPerCount;

    // A byte of 103 at 100 megabaud per count gives 10300.
    unsigned of(const Module& module) const { return module.byteAt(offset) * megabaudPerCount; }
};
constexpr BitRate kSfpRate{12, 100};
constexpr BitRate kSfpHighRate{66, 250};
constexpr BitRate kQsfpRate{140, 100};
constexpr BitRate kQsfpHighRate{222, 250};
constexpr uint8_t kSeeHighRate = 0xFF;
constexpr unsigned kQsfpLanes = 4;
constexpr size_t kCodeTextLength = 31;

std::string Gigabits(unsigned rate) { return support::Format("%u Gbits/Sec", rate); }

/// By the Ethernet compliance bits, else by the extended compliance code.
std::string EthernetText(const Module& module, const CodeTable& bits, const CodeTable& extended) {
    // An empty text, or one that starts with "Extended", means that these bits do not name the
    // type themselves, and the extended code's byte decides.
    std::string text = GetBitDataCodeTable(GetFieldEntry(module, "Ethernet Speed"), module, &bits, Matches::Last);
    if (!text.empty() && !text.starts_with("Extended")) return text;
    return GetByteDataCodeTable(GetFieldEntry(module, "Ext Ethernet Speed"), module, extended);
}

std::string SfpSpeed(const Module& module) {
    std::string ethernet = EthernetText(module, EthernetSpeedTbl, EthernetExtSpeedTbl);
    if (!ethernet.empty()) return ethernet;
    // A low-rate byte of 0xFF is a marker, not a rate, and sends the reader to the other byte.
    // There 112 counts of 250 make 28000, shown as "28 Gbits/Sec".
    const BitRate& rate = module.byteAt(kSfpRate.offset) == kSeeHighRate ? kSfpHighRate : kSfpRate;
    return Gigabits(rate.of(module) / 1000);
}

std::string QsfpSpeed(const Module& module) {
    // Unlike SfpSpeed, this tries the rate bytes first and the Ethernet codes last. The high rate
    // wins whenever it is not zero.
    const unsigned rate = kQsfpHighRate.of(module) != 0 ? kQsfpHighRate.of(module) : kQsfpRate.of(module);
    // The byte gives the rate of one lane, and the division drops the fraction before the lanes
    // are multiplied: 25750 / 1024 is 25, so four lanes show 100.
    if (rate != 0) return Gigabits(rate / 1024 * kQsfpLanes);
    return EthernetText(module, EthernetSpeedQsfpTbl, EthernetExtSpeedTbl);
}

std::string MediaType(const Module& module, const Media& media) {
    if (module.isQsfp()) return {};
    const std::string ethernet = EthernetText(module, EthernetTypeTbl, EthernetExtTypeTbl);
    return ethernet.empty() ? media.designation : ethernet;
}

std::string PrintMediaInformation(const Module& module) {
    const std::string separator = '\n' + std::string(80, '-') + '\n';
    const Media media = MediaOf(module);
    std::string text = separator + "Media Information" + separator;
    const auto line = [&](const char* label, const std::string& value) {
        text += support::Format("%22s%s\n", label, value.c_str());
    };
    line("Vendor: ", media.vendor);
    // line() ends the line itself, so the newline added to the value leaves a blank line after it.
    // For a QSFP module the type is empty and only the label appears.
    line("Type: ", MediaType(module, media) + '\n');
    line("Part Number: ", media.partNumber + '\n');
    line("Speed: ", (module.isQsfp() ? QsfpSpeed(module) : SfpSpeed(module)) + '\n');
    line("Revision: ", media.revision);
    line("Serial Number: ", media.serialNumber);
    if (media.isCorvan) line("Corvan SFP Installed: ", "Yes");
    return text + separator;
}

std::string PrintSFPDMI(const Module& module) {
    std::string text = PrintMediaInformation(module);
    // Without this check the table would be printed for a module that has no diagnostics, since
    // DmiReport calculates for any module.
    if (!HasDiagnostics(module)) return text;
    for (const std::string& line : kDiagnostics.table()) text += '\n' + line + '\n';
    return text;
}

std::string PrintSFP(const Module& module) {
    std::string text;
    for (const FieldTable* field : module.fields()) {
        if (field->FieldType != FIELD_SKIP) text += FieldEntry(*field, module) + '\n';
    }
    return text;
}

}  // namespace

std::string PrintByteTableDataCode(const FieldTable& field, const Module& module, const CodeTable& table) {
    return std::string(GetByteTableDataCode(field, module, table).Description.view().substr(0, kCodeTextLength));
}

std::string DmiReport(support::ByteView pages) {
    const Module module{pages, kPlugin};
    // Must run before PrintSFPDMI, which reads the results through kDiagnostics.table().
    kDiagnostics.calculate(module);
    return PrintSFPDMI(module) + PrintSFP(module);
}

}  // namespace fcplugin
