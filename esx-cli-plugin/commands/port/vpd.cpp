#include "esx-cli-plugin/commands/port/vpd.hpp"

#include <array>
#include <map>

#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/common/vpd_keywords.hpp"
#include "formats/vpd.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

constexpr MG_UINT32 kVpdImageSize = 1024;
constexpr std::string_view kFreeSpaceKeyword = "RW";

using VpdMap = std::map<std::string, std::string>;

void MapFieldData(const Request& request, const formats::VpdElement& element, VpdMap& fields) {
    const std::string keyword(element.keyword);
    const std::string text = support::FieldText(element.data);
    if (element.tag == formats::kVpdIdentifier) {
        request.log("tmpText= 0x%02X  \"%s\"\n", element.tag, text.c_str());
        fields[std::string(kProductIdentifierKey)] = text;
    } else if (keyword.empty()) {
        request.log("tmpText= 0x%02X\n", element.tag);
    } else if (keyword == formats::kVpdChecksumKeyword || keyword == kFreeSpaceKeyword) {
        fields[keyword] = support::HexText(element.data.clamp(0, 1));
        request.log("tmpText= \"%2.2s\"  %s\n", keyword.c_str(), fields[keyword].c_str());
    } else {
        request.log("tmpText= \"%2.2s\"  \"%s\"\n", keyword.c_str(), text.c_str());
        fields[keyword] = text;
    }
}

// A keyword that occurs twice keeps its last value; a field that runs past the image is left out.
VpdMap MapVpdData(const Request& request, support::ByteView image) {
    request.log("MapVpdData: Entered");
    VpdMap fields;
    for (const formats::VpdElement& element : formats::WalkVpd(image).elements) MapFieldData(request, element, fields);
    request.log("MapVpdData: Exiting");
    return fields;
}

void DisplayVPDInfo(Request& request, const VpdMap& fields) {
    for (const auto& field : fields) {
        const std::string_view name = GetVPDKeyVal(field.first);
        if (name.empty()) continue;
        request.item([&] {
            request.text("Tag", name);
            request.text("Value", field.second);
        });
    }
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolvePort(request);
    std::array<MG_UINT8, kVpdImageSize> image{};
    MG_UINT32 size = kVpdImageSize;
    request.callOrFail(kVpdFailed, "Get VPD Data",
                       [&] { return MGAPI_GetVpd(port.device()->DeviceHandle, 0, image.data(), &size); });
    const VpdMap fields = MapVpdData(request, support::ByteView(image).clamp(0, size));
    request.showList([&] { DisplayVPDInfo(request, fields); });
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan VPD information",
     .worker = CmdGetCommon,
     .document = {.structName = "VPDInformation", .listField = "VPD Data", .itemName = "TagList"},
     .usage = "Usage: get\r\n"},
};

constexpr FailureText kFailures[] = {
    {kParamError, "Failed, PF-Number not provided"},   kInvalidParameter, kHostNotFound, kFileError, kAdapterNotFound,
    {kFeatureNotSupported, "Failed, VPD not present"}, kVpdFailed,
};

constexpr CommandTable kTable{
    .className = "PhysicalPortVPDCmdsProcessor", .mode = "VPD", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortVPDCmdsProcessor::PhysicalPortVPDCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
