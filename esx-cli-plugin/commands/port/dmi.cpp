#include "esx-cli-plugin/commands/port/dmi.hpp"

#include "esx-cli-plugin/commands/port/dmi_report.hpp"
#include "esx-cli-plugin/commands/steps.hpp"
#include "formats/sff_tables.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

using formats::sff::kPageSize;
using support::ByteView;

// The report is built before anything of the document is written: when there is no memory for it, the command fails
// with kNoMemory and the failure document, rather than answer "Success" with an empty "Dmi Data".
void DisplayDMIInfo(Request& request, ByteView pages) {
    const std::string report = DmiReport(pages);
    request.showItem([&] { request.block("Dmi Data", report); });
}

void DisplayRawDMIInfo(Request& request, ByteView pages) {
    // Both are made before the document begins, which running out of memory would leave half written.
    const std::string lowPage = support::HexText(pages.clamp(0, kPageSize), " ") + ' ';
    const std::string highPage = support::HexText(pages.clamp(kPageSize), " ") + ' ';
    request.showItem([&] {
        request.text("Dmi A0Data In Hex", lowPage);
        request.text("Dmi A2Data In Hex", highPage);
    });
}

void ReadAndShow(Request& request, void (*display)(Request&, ByteView)) {
    const PortRef port = ResolvePort(request);
    MGAPI_SFP_DATA data{};
    request.callOrFail(kCfgReadFailed, "Get SFP data", [&] { return MGAPI_GetSFPData(port.device(), &data); });
    const ByteView pages = support::BytesOf(data);
    if (support::AllBytesAre(pages, 0)) {
        request.showFailure(kInvalidCmd);
    } else {
        display(request, pages);
    }
}

void CmdGetCommon(Request& request) { ReadAndShow(request, DisplayDMIInfo); }

void CmdGetRawCommon(Request& request) { ReadAndShow(request, DisplayRawDMIInfo); }

constexpr ResultDocument kDocument{.structName = "DMIInformation", .listField = "Dmi Info", .itemName = "DMIInfoList"};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "Get Corvan Physical Port SFP DMI information",
     .worker = CmdGetCommon,
     .document = kDocument,
     .usage = "Usage: get [port identifier]\r\n"},
    {.name = "getraw",
     .description = "Get Corvan Physical Port SFP DMI information as raw hex data",
     .worker = CmdGetRawCommon,
     .document = kDocument,
     .usage = "Usage: getraw [port identifier]\r\n",
     .routine = "CmdGetRaw"},
};

constexpr FailureText kFailures[] = {
    kInvalidParameter,
    kInvalidCmd,
    {kCfgReadFailed, "Failed, SFP DMI data read failed"},
    kHostNotFound,
    kFileError,
    kAdapterNotFound,
    {kFeatureNotSupported, "Failed, Feature not supported for adapter"},
};

constexpr CommandTable kTable{.className = "PhysicalPortDMICmdsProcessor",
                              .mode = "port dmi",
                              .verbs = kVerbs,
                              .failures = kFailures,
                              .helpDescription = "List of available commands"};

}  // namespace

PhysicalPortDMICmdsProcessor::PhysicalPortDMICmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
