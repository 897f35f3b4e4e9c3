#include "esx-cli-plugin/commands/port/fw_dump.hpp"

#include <fcntl.h>

#include "esx-cli-plugin/commands/steps.hpp"
#include "support/file.hpp"
#include "support/scope_exit.hpp"

namespace fcplugin {
namespace {

void SaveDump(const Request& request, const char* path, support::ByteView dump) {
    support::UniqueFd file = support::OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (!file) request.fail(kFileError, "Failed to open %s file", path);
    // A dump that did not reach the file whole is reported, not shown as saved.
    if (!support::WriteAll(file.get(), dump) || !file.close())
        request.fail(kFileError, "Failed to write %s file", path);
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolvePort(request);
    const NrxStringT& path = request.word(1, kParamError);

    MG_UINT8* dump = nullptr;
    MG_UINT32 size = 0;
    // The dump is the library's memory, and only the library may free it.
    const support::ScopeExit release([&] { MGAPI_FreeMem(dump); });
    request.callOrFail(kCfgReadFailed, "Get Firmware Dump",
                       [&] { return MGAPI_SDGetFwDump2(port.device()->DeviceHandle, 0, &dump, &size); });
    if (dump == nullptr) request.fail(kNoDataAvailable, "No firmware dump was handed back");

    SaveDump(request, path.c_str(), {dump, size});
    request.showSuccess();
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan Firmware Dump information",
     .worker = CmdGetCommon,
     .document = {.structName = "FwDumpInfo"},
     .usage = "Usage: get\r\n"},
};

constexpr FailureText kFailures[] = {
    {kParamError, "Failed, Parameter Error"},
    {kInvalidParameter, "Failed, Invalid Parameter"},
    {kCfgReadFailed, "Failed, FW Dump read failed"},
    kHostNotFound,
    kFileError,
    kAdapterNotFound,
    {kFeatureNotSupported, "Failed, feature not supported"},
    kNoMemory,
    kNoDataAvailable,
};

constexpr CommandTable kTable{
    .className = "PhysicalPortFwDumpCmdsProcessor", .mode = "Firmware Dump", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortFwDumpCmdsProcessor::PhysicalPortFwDumpCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
