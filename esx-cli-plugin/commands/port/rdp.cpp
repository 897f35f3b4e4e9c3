#include "esx-cli-plugin/commands/port/rdp.hpp"

#include "esx-cli-plugin/commands/port/diagnostic_steps.hpp"
#include "formats/rdp.hpp"

namespace fcplugin {
namespace {

// The decoded text is held to what the answer's text buffer of 16384 bytes takes with its end; the walk stops at the
// first section that would not fit whole, so that a long list of small descriptors cannot grow it without bound.
constexpr std::size_t kRdpTextRoom = 16384 - 1;

std::string ParseRDPDataBuffer(const Request& request, support::ByteView response) {
    std::string text;
    for (const formats::RdpDescriptor& descriptor : formats::RdpDescriptors(response)) {
        if (!descriptor.isWhole()) break;
        const auto lines = formats::RdpSection(descriptor, formats::RdpStyle::Brief);
        if (lines.empty()) request.log("Unknown Descriptor Tag/Value 0x%08X", descriptor.tag);
        std::string section;
        // A zero byte ends a line's text, and takes its line end with it.
        for (const std::string& line : lines) section.append((line + '\n').c_str());
        if (text.size() + section.size() > kRdpTextRoom) break;
        text += section;
    }
    return text;
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolveOnlinePort(request);
    std::array<MG_UINT8, formats::kLargestRdpResponse> response{};
    MG_UINT32 size = response.size();
    request.callOrFail(kDiagTestFailed, "RDP",
                       [&] { return MGAPI_DiagnosticsRDPTest(port.device(), response.data(), &size); });
    // Decoded before the document begins, so that running out of memory leaves only the failure document.
    const std::string data = ParseRDPDataBuffer(request, support::ByteView(response).clamp(0, size));
    request.showItem([&] { request.block("RDPInfo", data); });
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "Read Diagnostic Parameters on Corvan adapter port",
     .worker = CmdGetCommon,
     .document = {.structName = "RDPInformation",
                  .listField = "Read Diagnostics Parameters Data",
                  .itemName = "RDPDataList"},
     .twinName = "runcli"},
};

constexpr CommandTable kTable{
    .className = "PhysicalPortRDPCmdsProcessor", .mode = "RDP", .verbs = kVerbs, .failures = kDiagnosticFailures};

}  // namespace

PhysicalPortRDPCmdsProcessor::PhysicalPortRDPCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
