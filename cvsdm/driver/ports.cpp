#include "cvsdm/driver/ports.hpp"

#include <algorithm>
#include <charconv>
#include <new>

#include "cvsdm/driver/trace.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace cvsdm {

// Never destroyed: in a process that exits with a port still open, the event thread walks the list to the very end.
std::list<cv_priv_db>& cvfcapi_pdb = *new std::list<cv_priv_db>;
std::list<cv_hw_info>& cvfcapi_hw_info = *new std::list<cv_hw_info>;

namespace {

constexpr const char* kNoPorts = ": no pdb allocated.";
constexpr const char* kNoPortData = ": no memory allocated for api_priv_data";

template <typename Record>
Record* Append(std::list<Record>& list, const char* function, const char* failure) {
    Record* added = nullptr;
    if (support::TryAllocate([&] { added = &list.emplace_back(); })) return added;
    Trace(function).error(failure);
    return nullptr;
}

bool HasPorts(const char* function, const char* complaint = kNoPorts) {
    if (cvfcapi_pdb.empty()) Trace(function).error(complaint);
    return !cvfcapi_pdb.empty();
}

/// The first port that `matches`, which sees the ports in list order.
cv_priv_db* FindPort(const char* function, auto matches, const char* complaint = kNoPorts) {
    if (!HasPorts(function, complaint)) return nullptr;
    for (cv_priv_db& port : cvfcapi_pdb) {
        if (matches(port)) return &port;
    }
    return nullptr;
}

bool IsSameDevice(const cv_hw_info& a, const cv_hw_info& b) {
    return a.pci_domain_num == b.pci_domain_num && a.pci_bus_num == b.pci_bus_num && a.pci_dev_num == b.pci_dev_num;
}

/// Major, minor and beta number. The first that does not parse, and all after it, are 0.
std::array<unsigned, 3> ParseDriverVersion(std::string_view text) {
    std::array<unsigned, 3> version{};
    text = support::Trimmed(text);
    for (unsigned& number : version) {
        const auto [rest, error] = std::from_chars(text.begin(), text.end(), number);
        if (error != std::errc{} || rest == text.end() || *rest != '.') break;
        text = {rest + 1, text.end()};
    }
    return version;
}

void PrintNumber(const char* label, std::uint64_t value) { cvfcapi_dbg_print({}, label, value, 10, true); }
void PrintHex(const char* label, std::uint64_t value) { cvfcapi_dbg_print({}, label, value, 16, true); }
void PrintText(const char* label, std::string_view text) { cvfcapi_dbg_print(label, text, 0, 0, true); }

void PrintBytes(const char* label, InBytes bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) text += ' ' + cvfcapi_dbg_output_number(byte, 16);
    PrintText(label, text);
}

void PrintVersion(const char* label, const VersionBytes& version) {
    PrintText(label, support::Format("%d.%d.%d", version[0], version[1], version[2]));
}

void PrintAdapter(const cv_hw_info& adapter) {
    PrintNumber(" Flash block: ", adapter.flash_block_size);
    PrintHex(" Vendor ID: ", adapter.vendor_id);
    PrintHex(" Device ID: ", adapter.device_id);
    PrintHex(" Sub Vendor ID: ", adapter.sub_vendor_id);
    PrintHex(" Sub System ID: ", adapter.sub_system_id);
    PrintHex(" PCI Domain: ", adapter.pci_domain_num);
    PrintHex(" PCI Bus: ", adapter.pci_bus_num);
    PrintHex(" PCI Device: ", adapter.pci_dev_num);
    PrintHex(" PCI Function: ", adapter.pci_func_num);
    PrintHex(" Chip Revision: ", adapter.chip_revision);
    PrintNumber(" Port Num: ", adapter.port_num);
    PrintText(" Serial Num: ", adapter.serial_num);
    PrintText(" Model: ", adapter.model);
    PrintVersion(" Running MPI Version: ", adapter.mpi_running_ver);
    PrintVersion(" Running EDC Version: ", adapter.edc_running_ver);
    PrintVersion(" Flash MPI Version: ", adapter.mpi_flash_ver);
    PrintVersion(" Flash EDC Version: ", adapter.edc_flash_ver);
    PrintVersion(" NIC BIOS Version: ", adapter.nic_bios_ver);
    PrintVersion(" NIC FCODE Version: ", adapter.nic_fcode_ver);
    PrintVersion(" NIC EFI Version: ", adapter.nic_efi_ver);
    PrintNumber(" Active Image: ", adapter.active_image);
    PrintHex(" New FW Attr: ", adapter.new_fw_attributes);
    PrintHex(" Running FW Attr: ", adapter.running_fw_attributes);
}

}  // namespace

cv_hw_info& cv_priv_db::adapter() const {
    static cv_hw_info blank;
    return hw_info != nullptr ? *hw_info : blank;
}

void SetPciLocation(cv_hw_info& adapter, const cv_hba_chip& chip) {
    constexpr unsigned kFunctionBits = 3;
    constexpr unsigned kFunctionMask = 0x07;
    constexpr unsigned kDeviceMask = 0x1F;
    adapter.pci_domain_num = chip.pci_domain_num;
    adapter.pci_bus_num = chip.pci_bus_num;
    adapter.pci_dev_num = (chip.pci_dev_func >> kFunctionBits) & kDeviceMask;
    adapter.pci_func_num = chip.pci_dev_func & kFunctionMask;
}

cv_priv_db* cvfcapi_alloc_pdb() { return Append(cvfcapi_pdb, __func__, ": pdb alloc failed."); }

cv_hw_info* cvfcapi_alloc_hw_info() { return Append(cvfcapi_hw_info, __func__, ": hw_info alloc failed."); }

void cvfcapi_free_pdb(const cv_priv_db& record) {
    if (HasPorts(__func__)) cvfcapi_pdb.remove_if([&](const cv_priv_db& port) { return &port == &record; });
}

void cvfcapi_free_all_pdb() {
    if (HasPorts(__func__)) cvfcapi_pdb.clear();
}

void cvfcapi_free_hw_info(const cv_hw_info& record) {
    cvfcapi_hw_info.remove_if([&](const cv_hw_info& adapter) { return &adapter == &record; });
}

void cvfcapi_free_all_hw_info() { cvfcapi_hw_info.clear(); }

void cvfcapi_print_pdb(const cv_priv_db& record) {
    if (!IsTraced(kDebugInfo)) return;
    PrintText("API Private Data:", {});
    PrintHex(" host no: ", record.host_no);
    PrintNumber(" apihandle: ", record.apihandle);
    PrintNumber(" open_cnt: ", record.open_cnt);
    PrintBytes(" WWNN: ", record.wwnn);
    PrintBytes(" WWPN: ", record.wwpn);
    PrintBytes(" Port ID: ", InBytes(record.port_id).clamp(1));
    PrintNumber(" Port type: ", record.port_type);
    PrintNumber(" Port state: ", record.port_state);
    PrintNumber(" Topology: ", record.topology);
    PrintNumber(" Interface Type: ", record.interface_type);
    PrintHex(" Features: ", record.features);
    if (record.hw_info != nullptr) PrintAdapter(*record.hw_info);
}

std::string AdapterName(const cv_priv_db& record, std::uint32_t instance) {
    return support::Format("corvan-%s-%d", record.adapter().model.c_str(), static_cast<int>(instance));
}

cv_priv_db* cvfcapi_get_pdb_from_user_instance(std::uint32_t instance) {
    std::uint32_t position = 0;
    return FindPort(
        __func__, [&](const cv_priv_db&) { return position++ == instance; }, kNoPortData);
}

cv_priv_db* cvfcapi_get_pdb_from_user_handle(std::uint32_t handle) {
    if (handle == 0) {
        Trace(__func__).error(": Invalid handle.");
        return nullptr;
    }
    return FindPort(__func__, [&](const cv_priv_db& port) { return port.apihandle == handle; });
}

cv_priv_db* cvfcapi_get_pdb_from_adaptername(std::string_view name) {
    std::uint32_t position = 0;
    return FindPort(
        __func__, [&](const cv_priv_db& port) { return AdapterName(port, position++) == name; }, kNoPortData);
}

cv_priv_db* cvfcapi_get_phy_pdb(const cv_hba_chip& chip) {
    cv_hw_info location;
    SetPciLocation(location, chip);
    return FindPort(__func__, [&](const cv_priv_db& port) {
        return port.isPhysical() && IsSameDevice(port.adapter(), location) &&
               port.adapter().pci_func_num == location.pci_func_num;
    });
}

cv_priv_db* cvfcapi_get_vport_from_wwn(const cv_priv_db& physical, WwnView wwnn, WwnView wwpn) {
    return FindPort(__func__, [&](const cv_priv_db& port) {
        return port.interface_type == kInterfaceVirtual && port.parent == &physical &&
               std::ranges::equal(port.wwnn, wwnn) && std::ranges::equal(port.wwpn, wwpn);
    });
}

bool IsSiblingPort(const cv_priv_db& record, const cv_priv_db& other) {
    return other.isPhysical() && IsSameDevice(record.adapter(), other.adapter()) &&
           record.adapter().pci_func_num != other.adapter().pci_func_num;
}

cv_priv_db* cvfcapi_get_other_port_pdb_from_pdb(const cv_priv_db& record) {
    return FindPort(__func__, [&](const cv_priv_db& port) { return IsSiblingPort(record, port); });
}

cv_priv_db* cvfcapi_get_quad_port_pdb_from_pdb(const cv_priv_db& record, std::uint8_t port_num) {
    return FindPort(__func__, [&](const cv_priv_db& port) {
        return IsSiblingPort(record, port) && port.adapter().port_num == port_num;
    });
}

DriverStatus cvfcapi_get_instance_from_pdb(const cv_priv_db& record, std::uint32_t& instance) {
    if (!HasPorts(__func__)) return kDriverFailed;
    const auto found = std::ranges::find_if(cvfcapi_pdb, [&](const cv_priv_db& port) { return &port == &record; });
    instance = static_cast<std::uint32_t>(std::distance(cvfcapi_pdb.begin(), found));
    return kDriverOk;
}

DriverStatus cvfcapi_open_adapter(cv_priv_db& record, std::uint32_t instance, std::uint32_t& handle) {
    if (!HasPorts(__func__)) return kDriverFailed;
    ++record.open_cnt;
    handle = instance + 1;
    record.apihandle = handle;
    return kDriverOk;
}

DriverStatus cvfcapi_close_adapter(cv_priv_db& record) {
    if (!HasPorts(__func__)) return kDriverFailed;
    if (record.open_cnt > 0 && --record.open_cnt == 0) record.apihandle = 0;
    return kDriverOk;
}

std::uint32_t cvfcapi_get_open_adapter_count() {
    return static_cast<std::uint32_t>(
        std::ranges::count_if(cvfcapi_pdb, [](const cv_priv_db& port) { return port.apihandle != 0; }));
}

DriverStatus cvfcapi_is_new_speed_defs(const cv_priv_db& record) {
    // The newer bits arrived in two maintained driver lines.
    constexpr std::array<unsigned, 3> kFirstOfLine2{2, 1, 82};
    constexpr std::array<unsigned, 3> kFirstOfLine3{3, 1, 17};
    const auto version = ParseDriverVersion(record.driver_version);
    const bool newer = version >= (version[0] == kFirstOfLine2[0] ? kFirstOfLine2 : kFirstOfLine3);
    return newer ? kDriverOk : kDriverUnsupportedVersion;
}

}  // namespace cvsdm
