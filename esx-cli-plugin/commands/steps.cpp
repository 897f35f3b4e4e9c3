/*
 * Supplies the opening steps of the workers: finding what the request's words name, and testing
 * whether a port fits the command. The Resolve functions share one template that hands the words
 * and the adapter list to a resolver. The Require functions read the properties of an already
 * resolved port and fail the request when they do not fit. The code relies on `request.fail` not
 * returning, since what follows it uses the result unchecked.
 */
#include "esx-cli-plugin/commands/steps.hpp"

#include "esx-cli-plugin/commands/identifiers.hpp"
#include "esx-cli-plugin/common/command_line.hpp"

namespace fcplugin {
namespace {

// `Ref` is deduced from the resolver's last parameter, so each wrapper gets its own kind of
// reference. `what` serves only the failure message.
template <class Ref>
Ref Resolve(const Request& request, const char* what,
            Result (*resolver)(const NrxStringArray&, const MGAPI_AdapterEntryList*, Ref&)) {
    Ref found{};
    const Result result = resolver(request.words(), MGAPI_GetAdapterList(), found);
    if (result != kSuccess) request.fail(result, "Get %s failed err=%u", what, result);
    return found;
}

}  // namespace

PortRef ResolveAdapter(const Request& request) { return Resolve(request, "phy port", GetPhyPortFromAdapterString); }

PortRef ResolvePort(const Request& request) { return Resolve(request, "phy port", GetPhyPortFromPortString); }

TargetRef ResolveTarget(const Request& request) { return Resolve(request, "target", GetTargetFromTargetString); }

// The result is dereferenced at once, so the resolver must have set it whenever it reports
// kSuccess.
const MGAPI_SDMLun& ResolveLun(const Request& request) { return *Resolve(request, "lun", GetLunFromLunString); }

const MGAPI_AdapterEntryList& ModelToList(const Request& request) {
    // Help is tested before the adapter list is fetched, so a help word is answered even on a host
    // without a list.
    if (BeginsWithHelpWord(request.words())) request.fail(kHelpRequested, "Help requested");
    const MGAPI_AdapterEntryList* model = MGAPI_GetAdapterList();
    if (model == nullptr) request.fail(kHostNotFound, "No adapter list");
    return *model;
}

void RequirePhysicalPort(const Request& request, const PortRef& port) {
    if (port.device()->DeviceNodeProperty.InterfaceType == SD_INTERFACE_VIRTUAL) {
        request.fail(kNotSupportedForVport, "Command not supported for vport");
    }
}

PortRef ResolvePhysicalPort(const Request& request) {
    const PortRef port = ResolvePort(request);
    RequirePhysicalPort(request, port);
    return port;
}

void RequireFamily(const Request& request, const PortRef& port, bool (*isSupported)(const MGAPI_CHIPPROPERTY&)) {
    if (!isSupported(port.chip())) request.fail(kFeatureNotSupported, "Command not supported for this adapter");
}

bool HasSecondGenerationCongestion(const PortRef& port) {
    // A driver with only the first generation has bit 23 set, and 0x00800000 & 0x04000000 is 0, so
    // the answer is false.
    return (port.device()->DeviceDriverProperty.Attributes & kSecondGenerationCongestion) != 0;
}

void RequireSecondGenerationCongestion(const Request& request, const PortRef& port) {
    if (!HasSecondGenerationCongestion(port)) {
        request.fail(kUnsupportedFirmware, "Driver/Firmware does not support this feature");
    }
}

void RequireLinkUp(const Request& request, const PortRef& port) {
    // Every state other than online is refused, not just an explicit link-down state.
    if (port.device()->DevicePortProperty.PortState != SD_PORT_STATE_ONLINE) {
        request.fail(kLinkUpRequired, "Command requires link up");
    }
}

DataBlock ReserveBlock(const Request& request, std::size_t bytes) {
    DataBlock block;
    // The command ends with kNoMemory, not 0: a document that says "Failed, Memory Error" must not exit as a success.
    if (!block.reserve(bytes)) request.fail(kNoMemory, "Unable to allocate %zu bytes for the data block", bytes);
    return block;
}

}  // namespace fcplugin
