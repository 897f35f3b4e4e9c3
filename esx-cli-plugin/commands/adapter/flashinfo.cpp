#include "esx-cli-plugin/commands/adapter/flashinfo.hpp"

#include "esx-cli-plugin/commands/steps.hpp"
#include "formats/flash_tools.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

using support::Format;

std::string FourParts(const MG_SBigVersion& version) {
    return Format("%02hhu.%02hhu.%02hhu.%02hhu", version.major, version.minor, version.sub, version.build);
}

std::string FlashInfoText(const MG_SFlashMemoBlock& block) {
    const MG_SBigVersion& image = block.mbi_ver;
    const MG_STimeStamp& time = block.upd_time;
    const auto* date = reinterpret_cast<const char*>(block.bld_time);

    std::string text = Format("%s: %02hhu.%02hhu.%02hhu\n", "MBI Version", image.major, image.minor, image.sub);
    const auto addLine = [&](const char* label, const std::string& value) {
        text += Format("      %s: %s\n", label, value.c_str());
    };
    // The date is eight characters without an end; a NUL among them ends its part, so that no NUL reaches the text,
    // which the output would cut there.
    addLine("MBI Build Date", Format("%.4s-%.2s-%.2s", date, date + 4, date + 6));
    addLine("Flash Tool ID", formats::FlashToolName(block.tool_id));
    addLine("Flash Tool Version", FourParts(block.tool_version));
    addLine("Last Update Time", Format("%04hu-%02hhu-%02hhu %02hhu:%02hhu:%02hhu", time.year, time.month, time.day,
                                       time.hour, time.minute, time.second));
    if (!support::AllBytesAre(support::BytesOf(block.ffv_ver), 0)) {
        addLine("Family Firmware Version", FourParts(block.ffv_ver));
    }
    return text;
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolveAdapter(request);
    RequireFamily(request, port, IsFerruleOrLater);
    MG_SFlashMemoBlock block{};
    request.callOrFail(kCfgReadFailed, "Get Flash Memo Block",
                       [&] { return MGAPI_GetAdapterFlashMemoBlock(port.device(), &block); });
    if (!support::BytesOf(block).matches(0, "FMBS"))
        request.fail(kSignatureError, "Get FMB signature failed err=%d", 0);
    const std::string text = FlashInfoText(block);
    request.showItem([&] { request.block("Data", text); });
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan Adapter information",
     .worker = CmdGetCommon,
     .document = {.structName = "AdapterFlashInformation", .listField = "Flash Info", .itemName = "FlashInfoList"},
     .usage = "Usage: get [adapter identifier]\r\n"},
};

constexpr FailureText kFailures[] = {
    kInvalidParameter,
    {kCfgReadFailed, "Failed, Flash Info read failed"},
    kHostNotFound,
    kFileError,
    kAdapterNotFound,
    {kSignatureError, "Failed, Flash Signature Error"},
    {kFeatureNotSupported, "Failed, feature not supported for this adapter"},
    kNoMemory,
};

constexpr CommandTable kTable{
    .className = "AdapterFlashInfoCmdsProcessor", .mode = "Adapter flashinfo", .verbs = kVerbs, .failures = kFailures};

}  // namespace

AdapterFlashInfoCmdsProcessor::AdapterFlashInfoCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
