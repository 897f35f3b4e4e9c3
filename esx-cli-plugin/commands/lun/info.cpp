#include "esx-cli-plugin/commands/lun/info.hpp"

#include "esx-cli-plugin/commands/steps.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

using support::FieldText;

constexpr MG_UINT64 kKibi = 1024;

// From the highest address, not the block count, and rounded down twice: a LUN of 1 GiB shows 1023.
MG_UINT64 SizeInMegabytes(const MGAPI_SDMLun& lun) {
    return lun.LunMaxLogicalBlockAddress / kKibi * lun.LunBytesPerBlock / kKibi;
}

std::string UniqueIdText(const MGAPI_SDMLun& lun) {
    return support::AllBytesAre(lun.WWULN, 0) ? OUT_NA : support::HexText(lun.WWULN, "-");
}

void DisplayLunInfo(Request& request, const MGAPI_SDMLun& lun) {
    request.number("Lun Number", lun.LunID);
    request.text("Vendor ID", FieldText(lun.LunVendorID));
    request.text("Product ID", FieldText(lun.LunProductID));
    request.text("Product Revision", FieldText(lun.LunRevision));
    request.text("Lun Worldwide Unique ID", UniqueIdText(lun));
    request.number("Lun Size In MB", SizeInMegabytes(lun), Serializer::eIntType::kUnsigned64);
}

void CmdGetCommon(Request& request) {
    const MGAPI_SDMLun& lun = ResolveLun(request);
    request.showItem([&] { DisplayLunInfo(request, lun); });
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan FC LUN information",
     .worker = CmdGetCommon,
     .document = {.structName = "LunInformation", .listField = "LunInfo", .itemName = "LunInfoList"},
     .usage = "Usage: get [port identifier]\r\n"},
};

constexpr FailureText kFailures[] = {kInvalidParameter, kHostNotFound, kAdapterNotFound};

constexpr CommandTable kTable{
    .className = "FCLunInfoCmdsProcessor", .mode = "FC LUN info", .verbs = kVerbs, .failures = kFailures};

}  // namespace

FCLunInfoCmdsProcessor::FCLunInfoCmdsProcessor(const CmdIdentity& identity) : CommandClass(identity, kTable) {}

}  // namespace fcplugin
