// The running firmware: its dumps, the state that it reports, and raw mailbox commands.
#include "cvsdm/common/port_data.hpp"
#include "cvsdm/driver/call_records.hpp"
#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/driver/passthru.hpp"
#include "cvsdm/driver/queries.hpp"
#include "cvsdm/sd/frame.hpp"

namespace cvsdm {
namespace {

constexpr ChipSet kChipsWithTraceBuffer = kAllChips - kFixedLayoutChips - kChips8021And8044;

constexpr uint8_t kLastDriverOfflineReason = 4;
// Offline reasons by the mailbox word of a failed credit-recovery query.
constexpr auto kMailboxOfflineReasons = std::to_array<CodePair>({{1, 5}, {5, 6}, {7, 7}, {27, 8}});

// Names this library to the driver's port-security interface: "CVSD".
constexpr uint32_t kApplicationId = 0x43565344;

// Commands that load, start or reconfigure the firmware, or hand it host memory.
constexpr uint16_t kRefusedMailboxCommands[] = {0x02, 0x07, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x12, 0x1F, 0x27, 0x30,
                                                0x31, 0x44, 0x45, 0x48, 0x49, 0x4A, 0x50, 0x51, 0x53, 0x54, 0x57, 0x59,
                                                0x5A, 0x60, 0x61, 0x63, 0x64, 0x6B, 0x6D, 0x6E, 0x75, 0x7A, 0x7C, 0x7D};
constexpr size_t kMailboxWords = std::tuple_size_v<decltype(cv_mbx_passthru::mbx_in)>;

void CopyCreditRecovery(const cv_bbcr_data& data, BBCRDATA& bbcr) {
    if (data.status == SD_BBCR_STATUS_UNKNOWN) {
        bbcr.Status = SD_BBCR_STATUS_UNKNOWN;
        bbcr.State = SD_BBCR_STATE_OFFLINE;
        bbcr.OfflineReasonCode = Translate(kMailboxOfflineReasons, data.mbx1).value_or(0);
        return;
    }
    if (data.status != SD_BBCR_STATUS_ENABLED) {
        bbcr.Status = SD_BBCR_STATUS_DISABLED;
        return;
    }
    bbcr.Status = SD_BBCR_STATUS_ENABLED;
    bbcr.ConfiguredBBSCN = data.configured_bbscn;
    if (data.state == SD_BBCR_STATE_ONLINE) {
        bbcr.State = SD_BBCR_STATE_ONLINE;
        bbcr.NegotiatedBBSCN = data.negotiated_bbscn;
        return;
    }
    bbcr.State = SD_BBCR_STATE_OFFLINE;
    if (data.offline_reason_code != 0 && data.offline_reason_code <= kLastDriverOfflineReason) {
        bbcr.OfflineReasonCode = data.offline_reason_code;
    }
}

void CopyLockdown(const SdCall& call, const cv_lockdown_info& data, SYSTEM_LOCKDOWN_INFO& lockdown) {
    const cv_mpi_lockdown_info& mpi = data.mpi_fw_lockdown;
    CopyBytes(lockdown.Signature, data.signature);
    lockdown.MPIFwLockdown = {.ConfigDisableFlags = mpi.config_disable_flags,
                              .FwUpdateDisableFlags = mpi.fw_update_disable_flags,
                              .MpiDisableFlags = mpi.mpi_disable_flags,
                              .LockdownSupport = mpi.lockdown_support};
    lockdown.HCPFwLockdown = data.hcp_fw_lockdown;
    call.info("): ConfigDisableFlags=", Hex{mpi.config_disable_flags},
              " FwUpdateDisableFlags=", Hex{mpi.fw_update_disable_flags},
              " MpiDisableFlags=", Hex{mpi.mpi_disable_flags}, " LockdownSupport=", Hex{mpi.lockdown_support},
              " HCPFwLockdown=", Hex{data.hcp_fw_lockdown});
}

void CopySecurePort(const cv_app_pinfo& data, SECUREPORTENTRY& entry) {
    CopyBytes(entry.RemotePID, ByteView(data.remote_pid).clamp(1));
    CopyBytes(entry.RemoteWWPN, data.remote_wwpn);
    entry.RemoteType = data.remote_type;
    entry.RemoteState = data.remote_state;
    entry.AuthState = data.auth_state;
    entry.RekeyMode = data.rekey_mode;
    entry.RekeyCount = static_cast<SD_INT64>(data.rekey_count.value());
    entry.RekeyConfigValue = static_cast<SD_INT64>(data.rekey_config_value.value());
    entry.RekeyConsumedValue = static_cast<SD_INT64>(data.rekey_consumed_value.value());
}

/// The first word names the command whenever it is given, whatever number of input words the caller counts.
Check MailboxCommandIsAllowed(const SD_UINT16* command) {
    if (command == nullptr) return {true};
    const bool refused = std::ranges::find(kRefusedMailboxCommands, *command) != std::end(kRefusedMailboxCommands);
    return {!refused, "): Mailbox command not allowed. MbxCmd=", *command, SD_ERR_INVALID_REQUEST};
}

}  // namespace

SD_API SD_UINT32 SDGetTraceBuffer(int Device, SD_PVOID buffer, SD_PUINT32 size) {
    const bool given = buffer && size && *size != 0;
    const bool tooSmall = given && *size < SD_TRACE_BUFFER_SIZE;
    if (tooSmall) *size = SD_TRACE_BUFFER_SIZE;
    const SdRules rules{
        .before = {{given},
                   {.holds = !tooSmall, .text = "): smaller buf allocated.", .status = SD_ERR_BUFFER_TOO_SMALL}},
        .badHandle = SD_ERR_INVALID_HANDLE,
        .chips = kChipsWithTraceBuffer};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        return call.translate(cvfcapi_get_fce_buffer(call.port, Out(buffer, *size), *size));
    });
}

SD_API SD_UINT32 SDGetFwDump(int Device, SD_UINT16, SD_PVOID pBuffer, SD_PUINT32 BufferSize) {
    const SdRules rules{.badHandle = SD_ERR_INVALID_HANDLE, .after = {{BufferSize != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        if (!call.port.isPhysical()) return call.fail(SD_ERR_INVALID_REQUEST, "): Not supported for vport.");
        return call.translate(cvfcapi_get_fw_dump(call.port, Out(pBuffer, *BufferSize), *BufferSize));
    });
}

SD_API SD_UINT32 SDGetBBCRData(int Device, SD_UINT16, PBBCRDATA pBbcr) {
    const SdRules rules{.before = {{pBbcr != nullptr}}, .physicalOnly = true, .chips = kCurrentChips};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        cv_bbcr_data data{};
        if (const SD_UINT32 failure = call.translate(cvfcapi_get_bbcr_data(call.port, data))) return failure;
        CopyCreditRecovery(data, *pBbcr);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetAdapterLockdownState(int Device, SD_UINT16, PSYSTEM_LOCKDOWN_INFO pSystemLockdownInfo) {
    const SdRules rules{
        .before = {{pSystemLockdownInfo != nullptr}}, .physicalOnly = true, .chips = kFcFlashLayoutChips};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        cv_lockdown_info data{};
        if (const SD_UINT32 failure = call.translate(cvfcapi_get_lockdown_info(call.port, data))) return failure;
        CopyLockdown(call, data, *pSystemLockdownInfo);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetSecurePortInfo(int Device, PSECUREPORTINFO pPortInfo, SD_UINT32 PortInfoSize) {
    const SdRules rules{.before = {{pPortInfo && PortInfoSize != 0}},
                        .badHandle = SD_ERR_INVALID_HANDLE,
                        .physicalOnly = true,
                        .chips = kDualCopyChips};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        // The answer is read where the driver left it, in the call's record, which is the allocation that can fail.
        if (!HoldRecord(Callback::SecurePortInfo)) return call.fail(SD_ERR_NO_MEMORY, "): pinfo mem alloc failed.");
        cv_app_pinfo_req request{.num_ports = UINT8_MAX};
        request.app_id.app_vid = kApplicationId;
        bool fits = false;
        const auto copy = [&](const cv_secure_port_info& info) {
            fits = pPortInfo->PortCount >= info.reply.port_count;
            pPortInfo->PortCount = info.reply.port_count;
            if (!fits) return;
            size_t offset = 0;
            for (SECUREPORTENTRY& entry : Entries<SECUREPORTENTRY>(pPortInfo->Ports, pPortInfo->PortCount)) {
                CopySecurePort(ByteView(info.buffer).read<cv_app_pinfo>(offset).value(), entry);
                offset += sizeof(cv_app_pinfo);
            }
        };
        if (const SD_UINT32 failure = call.translate(ReadSecurePortInfo(call.port, request, copy))) return failure;
        if (!fits) return call.fail(SD_ERR_BUFFER_TOO_SMALL, "): User buffer is small, exiting");
        return SD_OK;
    });
}

SD_API SD_UINT32 SDMailboxPassthru(int Device, SD_UINT16, const SD_UINT16* pMbxIn, SD_UINT16 NumOfInputs,
                                   SD_PUINT16 pMbxOut, SD_UINT16 NumOfOutputs) {
    const bool valid = pMbxIn && pMbxOut && NumOfInputs <= kMailboxWords && NumOfOutputs <= kMailboxWords;
    const std::span<const SD_UINT16> inputs(pMbxIn, valid ? NumOfInputs : 0);
    const SdRules rules{.before = {{valid, "): invalid parameter."}, MailboxCommandIsAllowed(pMbxIn)},
                        .badHandle = SD_ERR_INVALID_HANDLE};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        cv_mbx_passthru mailbox{.mbx_in_count = NumOfInputs, .mbx_out_count = NumOfOutputs};
        std::ranges::copy(inputs, mailbox.mbx_in.begin());
        if (const SD_UINT32 failure = call.translate(cvfcapi_mbx_passthru(call.port, mailbox))) return failure;
        std::copy_n(mailbox.mbx_out.begin(), NumOfOutputs, pMbxOut);
        return SD_OK;
    });
}

}  // namespace cvsdm
