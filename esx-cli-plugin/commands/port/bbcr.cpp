#include "esx-cli-plugin/commands/port/bbcr.hpp"

#include "esx-cli-plugin/commands/staged_settings.hpp"
#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/common/data_block.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

constexpr StagedKind kStagedKind{.name = "BBCR", .createStep = "CreateBBCRFile", .updateStep = "UpdateBBCRInFile"};

struct CreditRecovery {
    MG_UINT8 option = 0;
    MG_UINT8 configured = 0;  ///< BB_SC_N
    MG_UINT8 online = 0;
    MG_UINT8 negotiated = 0;
    char offlineReason[64] = {};
};

constexpr Setting<CreditRecovery, MG_UINT8> kSettings[] = {
    {{"BBCR_Status", "--bbcr-status", "-b", kEnableBit}, &CreditRecovery::option},
    {{.key = "BBCR_Count",
      .longOption = "--bbcr-configured",
      .shortOption = "-c",
      .values = UpTo(15),
      .logName = "bbcr-count"},
     &CreditRecovery::configured},
};

void DisplayBBCRInfo(Request& request, const CreditRecovery& recovery) {
    DataBlock block;
    block.add("BBCR Status", TrueOrFalse(recovery.option != 0));
    block.add("BBCR Configured", recovery.configured);
    block.add("BBCR State", recovery.online != 0 ? "Online" : "Offline");
    if (recovery.online != 0) {
        block.add("BBCR Negotiated", recovery.negotiated);
    } else if (const std::string reason = support::FieldText(recovery.offlineReason); !reason.empty()) {
        block.add("BBCR Offline Reason Code", reason);
    }
    request.showItem([&] { request.block(OUT_DATA, block.text()); });
}

PortRef ResolveSupportedPort(const Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    RequireFamily(request, port, IsFerruleOrLater);
    return port;
}

CreditRecovery ReadRecovery(const Request& request, const PortRef& port, const char* when = "") {
    CreditRecovery recovery;
    const auto read = [&] {
        return MGAPI_FCGetBBCSupportInfoEx(port.device(), &recovery.option, &recovery.configured, &recovery.online,
                                           &recovery.negotiated, recovery.offlineReason, sizeof recovery.offlineReason);
    };
    request.callOrFail(kCfgReadFailed, "Get BBCR Info", read, when);
    return recovery;
}

void CmdGetCommon(Request& request) { DisplayBBCRInfo(request, ReadRecovery(request, ResolveSupportedPort(request))); }

void CmdSetFileCommon(Request& request) {
    const PortRef port = ResolveSupportedPort(request);
    const StagedFile file(request, kStagedKind);
    CreditRecovery recovery = ReadRecovery(request, port);
    StageOptions(file, request, port, kSettings, recovery);
    DisplayBBCRInfo(request, recovery);
}

void CmdSetCommon(Request& request) {
    const PortRef port = ResolveSupportedPort(request);
    CreditRecovery recovery = ReadRecovery(request, port, " before read");
    const StagedFile file(request, kStagedKind);
    file.consume([&] {
        StagedRead(request, file).layAll(kSettings, recovery);
        request.callOrFail(
            kCfgUpdateFailed, "Update BBCR",
            [&] { return MGAPI_FCSetBBCSupportInfo(port.device(), recovery.option, recovery.configured); },
            " before set");
        DisplayBBCRInfo(request, recovery);
    });
}

constexpr ResultDocument kDocument{.structName = "BBCRInfo", .listField = "BBCR", .itemName = "BBCRList"};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan adapter's Buffer-to-Buffer Credit information",
     .worker = CmdGetCommon,
     .document = kDocument,
     .usage = "Usage: get\r\n"},
    {.name = "setFile",
     .description = "set Corvan adapter's Buffer-to-Buffer Credit information in a local cache file",
     .worker = CmdSetFileCommon,
     .document = kDocument,
     .usage = "Usage: setFile\r\n"},
    {.name = "set",
     .description = "set Corvan adapter's Buffer-to-Buffer Credit information",
     .worker = CmdSetCommon,
     .document = kDocument.with(RebootField::kBeforeMessageOnFailure),
     .usage = "Usage: set\r\n"},
};

constexpr FailureText kFailures[] = {kInvalidParameter,
                                     kCfgReadFailed,
                                     kHostNotFound,
                                     kFileError,
                                     kCfgUpdateFailed,
                                     kAdapterNotFound,
                                     {kFeatureNotSupported, "Failed, feature not supported"},
                                     kNoMemory,
                                     kReadOnlyMode,
                                     kNotSupportedForVport};

constexpr CommandTable kTable{
    .className = "PhysicalPortBBCRCmdsProcessor", .mode = "BBCR", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortBBCRCmdsProcessor::PhysicalPortBBCRCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
