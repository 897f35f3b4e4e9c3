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

/// The status that `word` names.
bool ChosenStatus(const Request& request, const NrxStringT& word) {
    const auto option = kEnableBit.parse(word);
    if (!option) request.fail(kInvalidParameter, "fec-status=%s not supported", word.c_str());
    request.log("FEC_Status=%s", word.c_str());
    return *option != 0;
}

void StoreStatus(const Request& request, const PortRef& port, bool status) {
    request.callOrFail(
        kCfgUpdateFailed, "Update FEC", [&] { return MGAPI_FCSetFECSupportInfo(port.device(), status ? 1 : 0); },
        " before FEC set");
}

/// Whether the counters are to be reset.
bool ChosenReset(const Request& request) {
    const auto word = request.option("--reset", "-r");
    if (word && !word->equalsNoCase("reset")) request.fail(kInvalidParameter, "reset=%s not supported", word->c_str());
    return word.has_value();
}

void ResetCounters(const Request& request, const PortRef& port) {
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
    // Every word is checked before anything is written: a refused command leaves the adapter as it was.
    std::optional<bool> chosen;
    if (const auto word = request.option("--fec-status", "-f")) {
        if (forced.has_value()) {
            request.fail(
                kReadOnlyMode,
                "Modification of fec-status is supported at 16Gbps and Unknown speed for non-mezz adapters only");
        }
        chosen = ChosenStatus(request, *word);
    }
    const bool reset = ChosenReset(request);
    if (chosen) {
        StoreStatus(request, port, *chosen);
        status = *chosen;
    }
    if (reset) ResetCounters(request, port);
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
