#include "cvsdm/driver/library.hpp"

#include <cvsdm/legacy.h>

#include <cerrno>
#include <new>
#include <optional>

#include "cvsdm/driver/channel.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/nvme.hpp"
#include "cvsdm/driver/queries.hpp"
#include "cvsdm/driver/semaphores.hpp"
#include "cvsdm/driver/shared_data.hpp"
#include "cvsdm/driver/versions.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace cvsdm {

bool load_library_done = false;
bool api_use_database = true;

namespace {

constexpr Trace kLoadTrace("cvfcapi_load_lib");

/// The driver's attribute bits that a port record keeps.
constexpr struct {
    std::uint32_t attribute;
    std::uint32_t feature;
} kFeaturesByAttribute[] = {
    {0x800000, kFeatureCongestion},
    {0x2000000, kFeatureDriverAttribute25},
    {0x4000000, kFeatureCongestionV2},
};

/// The driver's answers about one port.
struct PortFacts {
    cv_host_no_cb host;
    cv_hba_node_cb node;
    cv_hba_port_cb port;
    cv_hba_chip_cb chip;
    cv_query_driver_cb driver;
};

enum class Admission { Kept, LeftOut, NoMemory };

template <Callback Which>
bool Ask(RecordOf<Which>& record, std::uint64_t hostNo) {
    record.host_no = hostNo;
    return InvokeForStatus(Which, &record) == kDriverOk;
}

std::optional<PortFacts> AskAboutPort(std::uint64_t index) {
    PortFacts facts{};
    facts.host.inst = index;
    if (!Ask<Callback::HostNo>(facts.host, 0)) return std::nullopt;

    const std::uint64_t hostNo = facts.host.host_no;
    if (Ask<Callback::HbaNode>(facts.node, hostNo) && Ask<Callback::HbaPort>(facts.port, hostNo) &&
        Ask<Callback::HbaChip>(facts.chip, hostNo) && Ask<Callback::QueryDriver>(facts.driver, hostNo)) {
        return facts;
    }
    return std::nullopt;
}

void DescribePort(cv_priv_db& port, const PortFacts& facts) {
    port.host_no = facts.host.host_no;
    port.wwnn = facts.node.data.wwnn;
    port.driver_version = support::FieldText(facts.node.data.driver_version);
    port.interface_type = facts.node.data.interface_type;
    port.wwpn = facts.port.data.wwpn;
    port.port_id = facts.port.data.port_id;
    port.port_type = facts.port.data.port_type;
    port.port_state = facts.port.data.port_state;
    port.topology = facts.port.data.topology;
    for (const auto& [attribute, feature] : kFeaturesByAttribute) {
        if ((facts.driver.data.Attrib & attribute) != 0) port.features |= feature;
    }
}

void DescribeAdapter(cv_hw_info& adapter, const cv_hba_chip& chip, const cv_hba_node& node) {
    adapter.flash_block_size = chip.flash_block_size;
    adapter.vendor_id = chip.vendor_id;
    adapter.device_id = chip.device_id;
    adapter.sub_vendor_id = chip.sub_vendor_id;
    adapter.sub_system_id = chip.sub_system_id;
    SetPciLocation(adapter, chip);
    adapter.chip_revision = chip.chip_revision;
    adapter.pcie_link_cap = static_cast<std::uint16_t>(chip.pcie_link_cap);
    adapter.pcie_link_stat = chip.pcie_link_stat;
    adapter.port_num = static_cast<std::uint8_t>(chip.port_num);
    adapter.serial_num = support::FieldText(node.serial_num);
    adapter.model = support::FieldText(node.model);
}

bool IsUsableAdapter(const cv_priv_db& port) {
    const cv_hw_info& adapter = port.adapter();
    if (!port.isIn(kAllChips)) {
        kLoadTrace.error(": Unsupported device_id=", Hex{adapter.device_id});
        return false;
    }
    if (cvfcapi_set_flash_layout(port) != kDriverOk) {
        kLoadTrace.error(": set flash layout failed.");
        return false;
    }
    const InBytes rows(reinterpret_cast<const std::uint8_t*>(adapter.flt.data()), std::span(adapter.flt).size_bytes());
    kLoadTrace.dump(kDebugInfo, ": Flash layout data dump:", rows);
    return true;
}

void ReadAdapterVersions(const cv_priv_db& port) {
    constexpr ChipSet kChipsWithRunningVersions{0x8001, 0x8031, 0x8044};
    if (cv_cna_callbacks_supported && port.isIn(kChipsWithRunningVersions)) {
        cvfcapi_query_adapter_versions(port);
        if (port.isIn(kChip8001)) {
            cvfcapi_get_flash_mpi_edc_versions(port);
            cvfcapi_get_nic_bootcode_version(port);
        }
    }
    if (port.isIn(kCurrentChips)) cvfcapi_get_active_image_set(port);

    cv_flash_update_caps caps{};
    if (const DriverStatus status = cvfcapi_flash_update_capabilities(port, caps, false); status == kDriverOk) {
        port.adapter().running_fw_attributes = caps.capabilities;
    } else {
        kLoadTrace.error(": flash update caps failed", " status=", Hex{status});
    }
}

Admission AdmitPhysicalPort(cv_priv_db& port, const PortFacts& facts) {
    port.hw_info = cvfcapi_alloc_hw_info();
    if (port.hw_info == nullptr) {
        kLoadTrace.error(": hw_info alloc failed.");
        return Admission::NoMemory;
    }
    DescribeAdapter(*port.hw_info, facts.chip.data, facts.node.data);
    if (!IsUsableAdapter(port)) {
        cvfcapi_free_hw_info(*std::exchange(port.hw_info, nullptr));
        return Admission::LeftOut;
    }
    ReadAdapterVersions(port);
    return Admission::Kept;
}

Admission AdmitVirtualPort(cv_priv_db& port, const PortFacts& facts) {
    port.parent = cvfcapi_get_phy_pdb(facts.chip.data);
    if (port.parent == nullptr) {
        kLoadTrace.error(": phy port not found for vport.");
        return Admission::LeftOut;
    }
    port.hw_info = port.parent->hw_info;
    return Admission::Kept;
}

void FindNvmeTargets(cv_priv_db& port) {
    // Of the summary (256 KiB) only its entries are copied out, where the driver answered them; the list is made
    // after the call, since making it asks the driver again.
    std::uint32_t total = 0;
    support::Bytes entries;
    bool copied = false;
    const DriverStatus status = ReadPortSummary(port, [&](const cv_get_port_summary_data& summary) {
        total = summary.TotalDevices;
        const InBytes answered =
            InBytes(summary.response_buffer).clamp(0, std::size_t{total} * sizeof(EXT_DEVICEDATAENTRY));
        copied = support::TryAllocate([&] { entries.assign(answered.begin(), answered.end()); });
    });
    if (status == kDriverOk && copied) CreateNvmeTargets(port, total, entries);
}

Admission AddPort(const PortFacts& facts) {
    cv_priv_db* port = cvfcapi_alloc_pdb();
    if (port == nullptr) {
        kLoadTrace.error(": pdb alloc failed.");
        return Admission::NoMemory;
    }
    DescribePort(*port, facts);

    Admission admission = Admission::Kept;
    if (port->isPhysical()) admission = AdmitPhysicalPort(*port, facts);
    if (port->interface_type == kInterfaceVirtual) admission = AdmitVirtualPort(*port, facts);

    if (admission == Admission::Kept) {
        FindNvmeTargets(*port);
        cvfcapi_print_pdb(*port);
    } else {
        cvfcapi_free_pdb(*port);
    }
    return admission;
}

DriverStatus EnumeratePorts() {
    cv_hba_cnt_cb count{};
    if (const DriverStatus status = InvokeForStatus(Callback::HbaCount, &count); status != kDriverOk) {
        return kLoadTrace.fail(status, ": get hba count failed.");
    }
    bool complete = true;
    const bool allocated = support::TryAllocate([&] {
        for (std::uint64_t index = 0; complete && index < count.hba_cnt; ++index) {
            const auto facts = AskAboutPort(index);
            complete = !facts || AddPort(*facts) != Admission::NoMemory;
        }
    });
    return allocated && complete ? kDriverOk : kDriverAllocationFailed;
}

// Without the file there are no events, but everything else works.
void OpenSharedData() {
    int descriptor = 0;
    errno = 0;
    if (cvfcapi_open_database(descriptor) == kDriverOk) return;
    if (errno == ENOSYS) {
        api_use_database = false;
        kLoadTrace.error(": function not supported.");
    } else {
        kLoadTrace.error(": ERROR opening database.");
    }
}

void ReleasePortsAndChannel() {
    cvfcapi_free_all_hw_info();
    cvfcapi_free_all_pdb();
    CloseChannel();
}

}  // namespace

std::uint64_t cvfcapi_load_lib() {
    const TraceScope trace(__func__);
    trace.info(": API Version: ", api_version);
    if (load_library_done) return kDriverOk;

    if (api_flash_sem_id == kNoSemaphore) api_flash_sem_id = cvfcapi_sem_get(flash_semkey);
    if (api_flash_sem_id == kNoSemaphore) {
        return trace.fail(
            kDriverFailed,
            ": WARNING - semget function not supported.\n Failed creation of flash semaphore. errno=", errno);
    }
    if (const int result = OpenChannel(trace); result != VMK_OK) return static_cast<std::uint64_t>(result);
    if (const DriverStatus status = EnumeratePorts(); status != kDriverOk) {
        ReleasePortsAndChannel();
        return status;
    }
    OpenSharedData();

    api_priv_data[0].features = CVAPI_FEATURE_NO_FAILOVER | CVAPI_FEATURE_LARGE_LUNS;
    load_library_done = true;
    // A completed enumeration is a loaded library, whatever its last channel call answered: giving that answer here
    // would fail the first open of a library that counts as loaded.
    return kDriverOk;
}

std::uint32_t cvfcapi_unload_lib() {
    const TraceScope trace(__func__);
    if (!load_library_done) {
        trace.info(": API already unloaded, exiting.");
        return kDriverOk;
    }
    const DriverStatus status = cvfcapi_close_database();
    ReleasePortsAndChannel();
    load_library_done = false;
    return status;
}

}  // namespace cvsdm
