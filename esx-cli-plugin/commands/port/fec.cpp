#include "esx-cli-plugin/commands/port/fec.hpp"

#include "esx-cli-plugin/commands/setting_values.hpp"
#include "esx-cli-plugin/commands/steps.hpp"
#include "support/scope_exit.hpp"

namespace fcplugin {
namespace {

struct ErrorCounts {
    MG_UINT64 correctable;
    MG_UINT64 uncorrectable;
};

PortRef ResolveSupportedPort(const Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    RequireFamily(request, port, IsTundraFCOrLater);
    return port;
}

bool ReadStoredStatus(const Request& request, const PortRef& port) {
    MG_UINT32 option = 0;
    request.callOrFail(
        kCfgReadFailed, "Get FEC Info", [&] { return MGAPI_FCGetFECSupportInfo(port.device(), &option); },
        " before FEC read");
    return option != 0;
}

/// The status where the port has no choice, which it has only at 16 Gb/s or while its speed is unknown.
std::optional<bool> ReadForcedStatus(const Request& request, const PortRef& port) {
    MG_BOOLEAN isMezzanine = 0;
    request.callOrFail(
        kCfgReadFailed, "Mezz adapter check", [&] { return MGAPI_IsMezzAdapter(port.device(), &isMezzanine); },
        " before Mezz adapter check");
    if (isMezzanine != 0) return true;

    const MGAPI_DEVICEPORTPROPERTY& link = port.device()->DevicePortProperty;
    if (link.PortState != SD_PORT_STATE_ONLINE) return std::nullopt;
    if (link.PortSpeed < SD_SPEED_16GBIT) return false;
    if (link.PortSpeed >= SD_SPEED_32GBIT) return true;
    return std::nullopt;
}

ErrorCounts ReadErrorCounts(const Request& request, const PortRef& port) {
    PMGAPI_FWPRIVATESTATSEntry entries = nullptr;
    MG_UINT32 count = 0;
    const support::ScopeExit release([&] { MGAPI_FreeMem(entries); });
    request.callOrFail(
        kCfgReadFailed, "Get FW Private stats",
        [&] { return MGAPI_GetFWPrivateStats(port.device(), &entries, &count); }, " before FW Priv Stats read");
    if (entries == nullptr || count < 2) request.fail(kCfgReadFailed, "FW Private stats lack the FEC counters");
    return {entries[0].Value, entries[1].Value};
}

/// Stores the status that `word` names, and returns it.
bool ChangeStatus(const Request& request, const PortRef& port, const NrxStringT& word) {
    const auto option = kEnableBit.parse(word);
    if (!option) request.fail(kInvalidParameter, "fec-status=%s not supported", word.c_str());
    request.log("FEC_Status=%s", word.c_str());
    request.callOrFail(
        kCfgUpdateFailed, "Update FEC", [&] { return MGAPI_FCSetFECSupportInfo(port.device(), *option); },
        " before FEC set");
    return *option != 0;
}

void ResetCounters(const Request& request, const PortRef& port, const NrxStringT& word) {
    if (!word.equalsNoCase("reset")) request.fail(kInvalidParameter, "reset=%s not supported", word.c_str());
    request.callOrFail(
        kCfgUpdateFailed, "Reset FEC counters", [&] { return MGAPI_ResetFECCounters(port.device()); },
        " before FEC counter reset");
}

void DisplayFECInfo(Request& request, bool status, const ErrorCounts& counts) {
    request.showItem([&] {
        request.text("FEC_Status", TrueOrFalse(status));
        request.number("Correctable FEC errors", counts.correctable);
        request.number("Uncorrectable FEC errors", counts.uncorrectable);
    });
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolveSupportedPort(request);
    const bool stored = ReadStoredStatus(request, port);
    const bool status = ReadForcedStatus(request, port).value_or(stored);
    DisplayFECInfo(request, status, ReadErrorCounts(request, port));
}

void CmdSetCommon(Request& request) {
    const PortRef port = ResolveSupportedPort(request);
    const bool stored = ReadStoredStatus(request, port);
    const ErrorCounts counts = ReadErrorCounts(request, port);
    const std::optional<bool> forced = ReadForcedStatus(request, port);
    bool status = forced.value_or(stored);
    if (const auto word = request.option("--fec-status", "-f")) {
        if (forced.has_value()) {
            request.fail(
                kReadOnlyMode,
                "Modification of fec-status is supported at 16Gbps and Unknown speed for non-mezz adapters only");
        }
        status = ChangeStatus(request, port, *word);
    }
    if (const auto word = request.option("--reset", "-r")) ResetCounters(request, port, *word);
    DisplayFECInfo(request, status, counts);
}

constexpr ResultDocument kDocument{.structName = "FECInfo", .listField = "FEC", .itemName = "FECList"};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan adapter's FEC information",
     .worker = CmdGetCommon,
     .document = kDocument,
     .usage = "Usage: get\r\n"},
    {.name = "set",
     .description = "set Corvan adapter's FEC information",
     .worker = CmdSetCommon,
     .document = kDocument.with(RebootField::kBeforeMessageOnFailure),
     .usage = "Usage: set\r\n"},
};

constexpr FailureText kFailures[] = {
    kInvalidParameter,
    {kCfgReadFailed, "Failed, FEC read failed"},
    kHostNotFound,
    kFileError,
    {kCfgUpdateFailed, "Failed, FEC update failed"},
    kAdapterNotFound,
    {kFeatureNotSupported, "Failed, feature not supported"},
    {kReadOnlyMode, "Failed, Read-Only parameter for non 16Gbps or Unknown speed or mezz adapter"},
    kNotSupportedForVport,
};

constexpr CommandTable kTable{
    .className = "PhysicalPortFECCmdsProcessor", .mode = "FEC", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortFECCmdsProcessor::PhysicalPortFECCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
