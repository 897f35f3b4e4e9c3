// The quality-of-service callbacks.
#include <algorithm>

#include "platform/sim/driver/call.hpp"

namespace cvsim {
namespace {

using namespace cvsdm;

/// The indexes of the virtual ports of the call's physical port.
std::vector<size_t> VirtualPorts(const Call& call) {
    const std::vector<Port>& ports = call.description().ports;
    std::vector<size_t> indexes;
    for (size_t i = 0; i < ports.size(); ++i) {
        if (ports[i].isVirtual() && ports[i].physical == call.port().physical) indexes.push_back(i);
    }
    return indexes;
}

std::optional<Call> FindVirtualPort(const Call& call, const WireName& wwpn) {
    for (const size_t index : VirtualPorts(call)) {
        if (call.description().ports[index].wwpn.bytes == wwpn) return Call{call.host, index};
    }
    return std::nullopt;
}

Status AccessServiceLevel(const Call& call, bool set, EXT_HOST_SIDE_QOS_PARAM& level) {
    const std::optional<Call> port = FindVirtualPort(call, level.WWPN);
    if (!port) return Status::DeviceNotFound;
    PortState& state = port->state();
    if (set) {
        state.serviceLevelType = level.SloType;
        state.serviceLevel = level.SloValue;
    }
    level.SloType = state.serviceLevelType;
    level.SloValue = state.serviceLevel;
    return Status::Ok;
}

Status ReadPerformance(const Call& call, EXT_HOST_SIDE_QOS_PERF& performance) {
    const std::optional<Call> port = FindVirtualPort(call, performance.WWPN);
    if (!port) return Status::DeviceNotFound;
    performance.InputMegaBytes = port->port().counters[Counter::InputMegabytes];
    performance.OutputMegaBytes = port->port().counters[Counter::OutputMegabytes];
    return Status::Ok;
}

struct FlashQosHeader {
    std::array<char, 4> signature;
    le16 version, length, checksum, entryCount, entrySize, reserved;
};

struct FlashQosEntry {
    le16 reserved;
    uint8_t value;
    uint8_t type;
    Octets<12> reserved2;
    WireName wwpn;
    Octets<8> reserved3;
};

}  // namespace

Status ServeFcpPrio(const Call& call, cv_fcp_prio_cb& request) {
    PortState& state = call.state();
    if (request.data.len > kFcpPrioDataSize) return Status::InvalidParameter;
    const MutableByteView data = MutableByteView(request.data.data).first(request.data.len);
    switch (request.sub_code) {
        case kFcpPrioDisable:
        case kFcpPrioEnable: state.prioritiesEnabled = request.sub_code == kFcpPrioEnable; return Status::Ok;
        case kFcpPrioGetConfig: support::CopyBytes(data, state.priorities); return Status::Ok;
        case kFcpPrioSetConfig:
            state.priorities = {};
            support::CopyBytes(state.priorities, data);
            return Status::Ok;
        default: return Status::InvalidSubCode;
    }
}

Status ServeVportList(const Call& call, cv_get_vport_list_cb& request) {
    const std::vector<size_t> indexes = VirtualPorts(call);
    const uint16_t room = std::exchange(request.data.NumOfEntries, static_cast<uint16_t>(indexes.size()));
    if (room < indexes.size()) return Status::BufferTooSmall;
    for (size_t i = 0; i < indexes.size(); ++i) {
        const Port& port = call.description().ports[indexes[i]];
        request.data.VP[i] = {.WWPN = port.wwpn.bytes, .WWNN = port.wwnn.bytes};
    }
    return Status::Ok;
}

Status ServeHostSideQos(const Call& call, cv_host_side_qos_cb& request) {
    switch (request.sub_code) {
        case kVportQosSet:
        case kVportQosGet: return AccessServiceLevel(call, request.sub_code == kVportQosSet, request.data.qos_param);
        case kVportQosEnable:
        case kVportQosDisable:
            call.physicalState().virtualQosEnabled = request.sub_code == kVportQosEnable;
            return Status::Ok;
        case kVportQosGetPerformance: return ReadPerformance(call, request.data.qos_perf);
        default: return Status::InvalidSubCode;
    }
}

Status ServeQosConfig(const Call& call, cv_qos_config_cb& request) {
    const Region* region = call.flash().activeRegion(Content::Qos, call.port().number - 1);
    if (region == nullptr) return Status::NotSupported;
    const Bytes stored = call.flash().read(region->start, region->size);
    const ByteView table(stored);
    const uint16_t count = table.matches(0, "VQOS") ? table.read<FlashQosHeader>()->entryCount.value() : 0;
    if (std::exchange(request.data.num_entries, count) < count) return Status::BufferTooSmall;
    for (size_t i = 0; i < count; ++i) {
        const auto entry = table.read<FlashQosEntry>(sizeof(FlashQosHeader) + i * sizeof(FlashQosEntry));
        if (!entry) return Status::Failed;
        const cv_qos_entry answer{.type = entry->type, .val = entry->value, .wwpn = entry->wwpn};
        MutableByteView(request.data.buffer).write(i * sizeof answer, answer);
    }
    return Status::Ok;
}

Status ServeLunQosEnable(const Call& /*call*/, cv_get_lun_qos_enable_cb& request) {
    request.enable = 1;
    return Status::Ok;
}

Status ServeSetLunQos(const Call& call, cv_lun_qos_cb& request) {
    const std::optional<Login> login = call.findLogin(request.data.wwpn);
    if (!login) return Status::DeviceNotFound;
    call.state().logins[login->index].lunPriorities = request.data.lun_qos_data;
    return Status::Ok;
}

Status ServeGetLunQos(const Call& call, cv_lun_qos_cb& request) {
    const std::optional<Login> login = call.findLogin(request.data.wwpn);
    if (!login) return Status::DeviceNotFound;
    request.data.lun_qos_data = call.state().logins[login->index].lunPriorities;
    return Status::Ok;
}

}  // namespace cvsim
