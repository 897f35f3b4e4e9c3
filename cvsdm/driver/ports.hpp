// Port and adapter records, their lists, lookups and handles.
//
// The lists change only in load and unload, while no event thread runs. Callers with several threads serialise
// open and close themselves.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cvsdm/driver/chips.hpp"
#include "cvsdm/driver/records.hpp"
#include "cvsdm/driver/status.hpp"
#include "formats/flash_layout.hpp"
#include "support/bytes.hpp"

namespace cvsdm {

/// A caller's buffer. One whose data() is null counts as not given.
using InBytes = support::ByteView;
using OutBytes = support::MutableByteView;

using WwnView = std::span<const std::uint8_t, 8>;
using VersionBytes = std::array<std::uint8_t, 8>;

// port_state, in cv_priv_db and cv_hba_port
inline constexpr std::uint16_t kDriverPortOnline = 0;
inline constexpr std::uint16_t kDriverPortOffline = 1;
inline constexpr std::uint16_t kDriverPortLinkDown = 2;

// topology, in the same two
inline constexpr std::uint16_t kTopologyLoop = 1;
inline constexpr std::uint16_t kTopologyPointToPoint = 2;
inline constexpr std::uint16_t kTopologyFabricLoop = 4;
inline constexpr std::uint16_t kTopologyFabric = 8;

// cv_priv_db::features
inline constexpr std::uint32_t kFeatureEvents = 0x1;
inline constexpr std::uint32_t kFeatureCongestion = 0x2;
inline constexpr std::uint32_t kFeatureDriverAttribute25 = 0x4;
inline constexpr std::uint32_t kFeatureCongestionV2 = 0x8;

// cv_priv_db::port_flags
inline constexpr std::uint32_t kPortFlagEventCallbacks = 0x1;

// cv_hw_info::fcoe_valid
inline constexpr std::uint32_t kValidRunningMpi = 0x1;
inline constexpr std::uint32_t kValidRunningEdc = 0x2;
inline constexpr std::uint32_t kValidFlashMpi = 0x4;
inline constexpr std::uint32_t kValidFlashEdc = 0x8;
inline constexpr std::uint32_t kValidNicBios = 0x10;
inline constexpr std::uint32_t kValidNicFcode = 0x20;
inline constexpr std::uint32_t kValidNicEfi = 0x40;

// cv_hw_info::active_image
inline constexpr std::uint8_t kPrimaryImage = 0;
inline constexpr std::uint8_t kSecondaryImage = 1;

/// One PCI function of an adapter, shared by its physical port and the virtual ports on it.
struct cv_hw_info {
    std::uint32_t flash_block_size = 0;
    std::uint32_t flt_len = 0;  ///< Bytes of layout rows.
    std::uint16_t vendor_id = 0;
    std::uint16_t device_id = 0;
    std::uint16_t sub_vendor_id = 0;
    std::uint16_t sub_system_id = 0;
    std::uint16_t pci_domain_num = 0;
    std::uint16_t pci_bus_num = 0;
    std::uint16_t pci_dev_num = 0;
    std::uint16_t pci_func_num = 0;
    std::uint16_t chip_revision = 0;
    std::uint16_t pcie_link_cap = 0;
    std::uint16_t pcie_link_stat = 0;
    std::uint8_t port_num = 0;
    std::string serial_num;
    std::string model;
    formats::cv_flt_header flt_header{};
    std::vector<formats::FlashRegion> flt;
    std::uint32_t fcoe_valid = 0;
    VersionBytes mpi_running_ver{};
    VersionBytes edc_running_ver{};
    VersionBytes mpi_flash_ver{};
    VersionBytes edc_flash_ver{};
    VersionBytes nic_bios_ver{};
    VersionBytes nic_fcode_ver{};
    VersionBytes nic_efi_ver{};
    std::uint8_t active_image = kPrimaryImage;
    std::uint64_t new_fw_attributes = 0;
    std::uint64_t running_fw_attributes = 0;
    std::uint32_t outage = 0;
};

struct cv_nvme_qid {
    std::uint16_t qid_no = 0;
};

struct cv_nvme_ctrl {
    std::uint16_t ctrl_no = 0;
    std::list<cv_nvme_qid> qid_list;
};

struct cv_nvme_lun {
    std::uint32_t lun_no = 0;  ///< The namespace identifier.
};

inline constexpr std::size_t kNvmeIdentifySize = 4096;

struct cv_nvme_tgt {
    std::uint64_t tgt_no = 0;
    WireName wwnn{};
    WireName wwpn{};
    std::array<std::uint8_t, 4> port_id{};  ///< The address in bytes 0 to 2.
    std::list<cv_nvme_ctrl> ctrl_list;
    std::list<cv_nvme_lun> lun_list;
    std::array<std::uint8_t, kNvmeIdentifySize> pnic{};  ///< The last Identify Controller answer.
};

/// One port of the driver.
struct cv_priv_db {
    std::uint64_t host_no = 0;
    /// Position + 1 while the port is open, else 0. Also read by the event thread, which traces it.
    std::atomic<std::uint32_t> apihandle = 0;
    std::uint32_t open_cnt = 0;
    WireName wwnn{};
    WireName wwpn{};
    std::array<std::uint8_t, 4> port_id{};  ///< The address in bytes 1 to 3.
    std::uint16_t port_type = 0;
    std::uint16_t port_state = 0;
    std::uint16_t topology = 0;
    std::uint16_t interface_type = 0;
    std::atomic<std::uint32_t> features = 0;  ///< Also read by the event thread.
    std::uint32_t port_flags = 0;
    std::string driver_version;
    std::list<cv_nvme_tgt> nvme_tgt_list;
    cv_hw_info* hw_info = nullptr;  ///< Null for a port that is neither physical nor virtual: prefer adapter().
    cv_priv_db* parent = nullptr;   ///< The physical port of a virtual port.

    /// The adapter record; a blank one, of no chip set and without flash regions, for a port that has none.
    [[nodiscard]] cv_hw_info& adapter() const;
    [[nodiscard]] bool isPhysical() const { return interface_type == kInterfacePhysical; }
    [[nodiscard]] bool isIn(ChipSet chips) const { return chips.contains(adapter().device_id); }
};

/// The ports in the driver's order, and their adapter records.
extern std::list<cv_priv_db>& cvfcapi_pdb;
extern std::list<cv_hw_info>& cvfcapi_hw_info;

/// Takes the PCI domain, bus, device and function from the driver's chip data.
void SetPciLocation(cv_hw_info& adapter, const cv_hba_chip& chip);

/// Append a blank record to its list; null when memory is exhausted.
cv_priv_db* cvfcapi_alloc_pdb();
cv_hw_info* cvfcapi_alloc_hw_info();

void cvfcapi_free_pdb(const cv_priv_db& record);
void cvfcapi_free_all_pdb();
void cvfcapi_free_hw_info(const cv_hw_info& record);
void cvfcapi_free_all_hw_info();

/// Writes the record to the trace (kDebugInfo).
void cvfcapi_print_pdb(const cv_priv_db& record);

/// The name under which the vendor tables list the port at `instance`: "corvan-<model>-<instance>".
std::string AdapterName(const cv_priv_db& record, std::uint32_t instance);

// Each lookup returns the first such port, or null.
cv_priv_db* cvfcapi_get_pdb_from_user_instance(std::uint32_t instance);
cv_priv_db* cvfcapi_get_pdb_from_user_handle(std::uint32_t handle);
cv_priv_db* cvfcapi_get_pdb_from_adaptername(std::string_view name);
/// The physical port at the PCI location of a virtual port's chip data.
cv_priv_db* cvfcapi_get_phy_pdb(const cv_hba_chip& chip);
cv_priv_db* cvfcapi_get_vport_from_wwn(const cv_priv_db& physical, WwnView wwnn, WwnView wwpn);
/// Another physical port of the same PCI device.
cv_priv_db* cvfcapi_get_other_port_pdb_from_pdb(const cv_priv_db& record);
/// The other physical port of the same PCI device that has this port number.
cv_priv_db* cvfcapi_get_quad_port_pdb_from_pdb(const cv_priv_db& record, std::uint8_t port_num);

/// True when `other` is a physical port on another function of `record`'s PCI device.
bool IsSiblingPort(const cv_priv_db& record, const cv_priv_db& other);

// These three return kDriverFailed when the port list is empty.
/// Stores the record's position; the list's length for a record that is not in it.
DriverStatus cvfcapi_get_instance_from_pdb(const cv_priv_db& record, std::uint32_t& instance);
DriverStatus cvfcapi_open_adapter(cv_priv_db& record, std::uint32_t instance, std::uint32_t& handle);
DriverStatus cvfcapi_close_adapter(cv_priv_db& record);

/// The number of ports that are open in this process.
std::uint32_t cvfcapi_get_open_adapter_count();

/// kDriverOk when the driver reports speeds with the newer bits, kDriverUnsupportedVersion for the older ones.
DriverStatus cvfcapi_is_new_speed_defs(const cv_priv_db& record);

}  // namespace cvsdm
