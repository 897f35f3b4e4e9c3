#include "mgapi/update_payloads.hpp"

#include <algorithm>

#include "mgapi/common/src/flash/update_report.hpp"
#include "mgapi/common/src/fwconfig/board_config.hpp"
#include "mgapi/common/src/fwconfig/payload_file.hpp"
#include "mgapi/common/src/fwconfig/pep_config.hpp"
#include "mgapi/common/src/fwconfig/preload.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/port_kinds.hpp"
#include "support/scope_exit.hpp"

namespace mgapi {
namespace {

// The adapter types of a configuration update.
constexpr uint32_t kAnvilType = 7;
constexpr uint32_t kFerruleType = 8;
constexpr uint32_t kVesperType = 9;

constexpr int kPepNothingToDo = 32769;

struct PreloadPayload {
    ChipType chip;
    const char* name;
};
constexpr PreloadPayload kPreloadPayloads[] = {
    {kChip2532, "fwarea.dat"},
    {kChip8001, "fwarea80.dat"},
    {kChipK4K, "fwarea82.dat"},
    {kChipTundraCna, kTundraPreloadPayload},
    {kChipTundraFc, kTundraPreloadPayload},
    {kChipAnvil, kAnvilPreloadPayload},
    {kChipVesper, "V28FWA.dat"},
};

/// The step that the three share: finds the file, sizes it, and lets `apply` say whether all is well.
template <typename Apply>
int ApplyPayload(std::string_view name, const UpdateSubject& board, int failure, Apply apply) {
    const auto path =
        FindMatchingPayloadFile(name, static_cast<uint16_t>(board.ssdid), static_cast<uint16_t>(board.ssvid));
    if (!path) {
        if (failure == kPreloadPayloadFailed) {
            TcliDebug(
                "UpdateFWPreloadTableToAllHBAs: Skipping Fw preload table update of HBA %d (%s) - Found no matching "
                "file!",
                board.number, board.model.c_str());
        }
        return failure;
    }
    int32_t size = 0;
    if (const int status = getFileSize(*path, size)) {
        tcfxPrint(status == kFileOpenFailed ? kCannotReadFileText : kCorruptedFileText, path->c_str());
        return status;
    }
    return apply(*path) ? kSuccess : failure;
}

bool TakesBoardPayload(const SDMDevice& port, uint32_t type, uint32_t lastType) {
    const ChipType chip = GetHCPType(&port);
    return !port.isVirtual() && (chip == kChipAnvil || chip == kChipVesper) && type >= kAnvilType && type <= lastType;
}

bool IsInPlace(int result) { return result == kSuccess || result == kUpToDate || result == kUpdateSkipped; }

}  // namespace

int FC_UpdateFWPreloadTableToHBA(const SDMDevice* port) {
    if (!port) return kUpdateSkipped;
    const auto* payload = std::ranges::find(kPreloadPayloads, GetHCPType(port), &PreloadPayload::chip);
    if (payload == std::end(kPreloadPayloads)) return kSuccess;
    const int status = ApplyPayload(payload->name, {*port, ""}, kPreloadPayloadFailed, [&](const std::string& path) {
        const support::ScopeExit release(FreeFwPreloadVersion);
        if (GetFwPreloadVersionFromAdapter(port) == kSuccess) GetFwPreloadVersionFromFile(port, path);
        if (GetForceUpdateOption() == 0 && CompareFwPreloadVersion() >= 0) return true;
        return UpdateAdapterFirmwareTableFromFile(port, path) == kSuccess;
    });
    TcliDebug("UpdateFWPreloadTableToAllHBAs: returns %d", status);
    return status;
}

int FC_UpdatePEPBoardConfigFromFileToHBA(const SDMDevice& port, std::string_view name, uint32_t uHBAType) {
    if (!TakesBoardPayload(port, uHBAType, kVesperType)) return kSuccess;
    return ApplyPayload(name, {port, ""}, kPepPayloadFailed, [&](const std::string& path) {
        const int result = UpdateAdapterPEPBoardConfigFromFile(&port, path, false, uHBAType);
        return IsInPlace(result) || result == kPepNothingToDo;
    });
}

int FC_UpdateFCBoardConfigFromFileToHBA(const SDMDevice& port, std::string_view name, uint32_t uHBAType) {
    if (!TakesBoardPayload(port, uHBAType, kFerruleType)) return kSuccess;
    UpdateSubject board(port, "");
    board.useNvramIds();
    return ApplyPayload(name, board, kBoardPayloadFailed, [&](const std::string& path) {
        return IsInPlace(UpdateAdapterFCBoardConfigFromFile(&port, path, false, uHBAType));
    });
}

void ApplyInstalledPayloads(const SDMDevice& port) {
    const int preload = FC_UpdateFWPreloadTableToHBA(&port);
    const int pep = FC_UpdatePEPBoardConfigFromFileToHBA(port, kAnvilPepPayload, kAnvilType);
    const int board = FC_UpdateFCBoardConfigFromFileToHBA(port, kAnvilBoardPayload, kFerruleType);
    MGAPI_LOG_INFO("FC_doOptionROMUpdate(): preload table %d, PEP board config %d, FC board config %d", preload, pep,
                   board);
}

}  // namespace mgapi
