// The driver's two management interfaces and the one table of their callbacks.
#pragma once

#include <vmkmgmt.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cvsdm/driver/records.hpp"

// One row per callback: name, interface, id within that interface, record.
// clang-format off
#define CVSDM_CALLBACKS(X) \
    X(HbaCount, Fc, 16, cv_hba_cnt_cb) \
    X(HostNo, Fc, 17, cv_host_no_cb) \
    X(HbaNode, Fc, 18, cv_hba_node_cb) \
    X(HbaPort, Fc, 19, cv_hba_port_cb) \
    X(HbaChip, Fc, 20, cv_hba_chip_cb) \
    X(ReadFlash, Fc, 21, cv_flash_cb) \
    X(WriteFlash, Fc, 22, cv_flash_cb) \
    X(ReadNvram, Fc, 23, cv_nvram_cb) \
    X(WriteNvram, Fc, 24, cv_nvram_cb) \
    X(ReadVpd, Fc, 25, cv_vpd_cb) \
    X(WriteVpd, Fc, 26, cv_vpd_cb) \
    X(ResetFw, Fc, 27, cv_reset_fw_cb) \
    X(FcpPrio, Fc, 28, cv_fcp_prio_cb) \
    X(I2c, Fc, 29, cv_i2c_op_cb) \
    X(ScsiPassthru, Fc, 30, cv_scsi_passthru_cb) \
    X(FwDump, Fc, 31, cv_fw_dump_op_cb) \
    X(MsiocbPassthru, Fc, 32, cv_msiocb_passthru_cb) \
    X(DiscPort, Fc, 33, cv_disc_port_op_cb) \
    X(DiscTarget, Fc, 34, cv_disc_target_op_cb) \
    X(AenReg, Fc, 35, cv_aen_reg_cb) \
    X(AenGet, Fc, 36, cv_aen_get_cb) \
    X(GetStats, Fc, 37, cv_get_stats_cb) \
    X(Loopback, Fc, 38, cv_send_loopback_cb) \
    X(BoardTemp, Fc, 39, cv_get_board_temp_cb) \
    X(SerdesParams, Fc, 40, cv_get_serdes_params_cb) \
    X(FceTrace, Fc, 41, cv_get_fcet_dump_cb) \
    X(Beacon, Fc, 42, cv_beacon_cb) \
    X(PortSummary, Fc, 43, cv_get_port_summary_cb) \
    X(QueryDriver, Fc, 44, cv_query_driver_cb) \
    X(QueryFw, Fc, 45, cv_query_fw_cb) \
    X(LunDataList, Fc, 46, cv_get_lun_by_q_cb) \
    X(WwpnToScsiAddr, Fc, 47, cv_wwpn_to_scsiaddr_cb) \
    X(SendRnid, Fc, 48, cv_send_els_rnid_cb) \
    X(SetRnidParams, Fc, 49, cv_set_rnid_params_cb) \
    X(VportList, Fc, 50, cv_get_vport_list_cb) \
    X(PortParam, Fc, 51, cv_update_port_param_cb) \
    X(HostSideQos, Fc, 52, cv_host_side_qos_cb) \
    X(GetRnidParams, Fc, 53, cv_get_rnid_params_cb) \
    X(SerdesReg, Fc, 54, cv_serdes_reg_cb) \
    X(HbaPortEx, Fc, 55, cv_hba_port_ex_cb) \
    X(QosConfig, Fc, 56, cv_qos_config_cb) \
    X(HbaNodeEx, Fc, 57, cv_hba_node_ex_cb) \
    X(FlashUpdateCaps, Fc, 58, cv_flash_update_caps_cb) \
    X(BbcrData, Fc, 59, cv_bbcr_data_cb) \
    X(PrivStats, Fc, 60, cv_priv_stats_cb) \
    X(ResetStats, Fc, 61, cv_reset_stats_cb) \
    X(DportDiag, Fc, 62, cv_dport_diag_cb) \
    X(PrivStatsEx, Fc, 63, cv_priv_stats_ex_cb) \
    X(SetLunQos, Fc, 64, cv_lun_qos_cb) \
    X(GetLunQos, Fc, 65, cv_lun_qos_cb) \
    X(LunQosEnable, Fc, 66, cv_get_lun_qos_enable_cb) \
    X(ActiveRegions, Fc, 67, cv_get_active_regions_cb) \
    X(ScmPort, Fc, 68, cv_scm_port_cb) \
    X(ScmTarget, Fc, 69, cv_scm_target_cb) \
    X(LockdownInfo, Fc, 70, cv_lockdown_info_cb) \
    X(ScmPortV2, Fc, 71, cv_scm_port_v2_cb) \
    X(ScmTargetV2, Fc, 72, cv_scm_target_v2_cb) \
    X(ScmHostConfig, Fc, 73, cv_scm_host_config_cb) \
    X(NvmeCtrlNums, Fc, 74, cv_nvme_ctrl_nums_cb) \
    X(NvmeQueueIds, Fc, 75, cv_nvme_queue_ids_cb) \
    X(NvmePassthru, Fc, 76, cv_nvme_passthru_cb) \
    X(MbxPassthru, Fc, 77, cv_mbx_passthru_cb) \
    X(SecurePortInfo, Fc, 78, cv_secure_port_info_cb) \
    X(CnaPort, Cna, 16, cv_cna_port_cb) \
    X(CnaVersions, Cna, 17, cv_cna_adapter_versions_cb) \
    X(CnaDcbxParam, Cna, 18, cv_cna_dcbx_param_cb) \
    X(CnaXgmacStats, Cna, 19, cv_cna_xgmac_stats_cb) \
    X(CnaSerdesReg, Cna, 20, cv_serdes_reg_ex_cb)
// clang-format on

namespace cvsdm {

enum class Interface : std::uint8_t { Fc, Cna };

/// What an interface is opened with.
struct InterfaceInfo {
    std::string_view name;
    std::uint64_t cookie;
};

inline constexpr InterfaceInfo kFcInterface{.name = "cvnativefc", .cookie = 401};
inline constexpr InterfaceInfo kCnaInterface{.name = "cvnativefc_cna", .cookie = 402};
inline constexpr std::string_view kInterfaceVendor = "Corvan";
inline constexpr std::uint32_t kInterfaceVersion = 0x1000000;

/// A callback of either interface. The value is its row in kCallbacks, not its id.
enum class Callback : std::uint8_t {
#define CVSDM_ROW(name, interface, id, record) name,
    CVSDM_CALLBACKS(CVSDM_ROW)
#undef CVSDM_ROW
};

struct CallbackInfo {
    Callback callback;
    std::string_view name;
    Interface interface;
    std::uint32_t id;
    std::uint32_t recordSize;
    std::uint32_t statusOffset;
};

inline constexpr std::array kCallbacks{
#define CVSDM_ROW(name, interface, id, record) \
    CallbackInfo{Callback::name, #name, Interface::interface, id, sizeof(record), offsetof(record, status)},
    CVSDM_CALLBACKS(CVSDM_ROW)
#undef CVSDM_ROW
};

constexpr const CallbackInfo& InfoOf(Callback callback) { return kCallbacks[static_cast<std::size_t>(callback)]; }

template <Callback>
struct CallbackRecord;

#define CVSDM_ROW(name, interface, id, record) \
    template <>                                \
    struct CallbackRecord<Callback::name> {    \
        using Type = record;                   \
    };
CVSDM_CALLBACKS(CVSDM_ROW)
#undef CVSDM_ROW

/// The record that a callback carries.
template <Callback Which>
using RecordOf = typename CallbackRecord<Which>::Type;

constexpr std::size_t CallbackCount(Interface interface) {
    std::size_t count = 0;
    for (const CallbackInfo& row : kCallbacks) {
        count += row.interface == interface ? 1 : 0;
    }
    return count;
}
static_assert(CallbackCount(Interface::Fc) == 63 && CallbackCount(Interface::Cna) == 5);

/// The descriptor that declares a callback to the channel.
constexpr vmk_MgmtCallbackInfo DescriptorOf(const CallbackInfo& row) {
    vmk_MgmtCallbackInfo descriptor{};
    descriptor.location = VMK_MGMT_CALLBACK_KERNEL;
    descriptor.synchronous = 1;
    descriptor.numParms = 1;
    descriptor.parmSizes[0] = row.recordSize;
    descriptor.parmTypes[0] = row.callback == Callback::HbaCount ? VMK_MGMT_PARMTYPE_OUT : VMK_MGMT_PARMTYPE_INOUT;
    descriptor.callbackId = row.id;
    return descriptor;
}

/// The descriptors of one interface, in id order.
template <Interface Which>
constexpr auto MakeDescriptors() {
    std::array<vmk_MgmtCallbackInfo, CallbackCount(Which)> descriptors{};
    std::size_t next = 0;
    for (const CallbackInfo& row : kCallbacks) {
        if (row.interface == Which) {
            descriptors[next++] = DescriptorOf(row);
        }
    }
    return descriptors;
}

/// The signature that opens an interface. It points into `descriptors`, which must outlive it.
template <std::size_t Count>
constexpr vmk_MgmtApiSignature MakeSignature(const InterfaceInfo& interface,
                                             std::array<vmk_MgmtCallbackInfo, Count>& descriptors) {
    vmk_MgmtApiSignature signature{};
    signature.version = kInterfaceVersion;
    interface.name.copy(signature.name.string, sizeof signature.name.string - 1);
    kInterfaceVendor.copy(signature.vendor.string, sizeof signature.vendor.string - 1);
    signature.numCallbacks = Count;
    signature.callbacks = descriptors.data();
    return signature;
}

}  // namespace cvsdm
