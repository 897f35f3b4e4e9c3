// The NVMe callbacks, and the lists of targets, controllers, queues and namespaces that they feed.
#include <algorithm>
#include <vector>

#include "cvsdm/driver/channel.hpp"
#include "cvsdm/driver/nvme.hpp"
#include "support/memory.hpp"

namespace cvsdm {
namespace {

constexpr std::size_t kQueuesPerWord = 64;

void CopyAddress(auto& request, const auto& source) {
    request.WWNN = source.WWNN;
    request.WWPN = source.WWPN;
    request.Id = source.Id;
    request.Valid = source.Valid;
}

/// Fills the request of an NVMe command from `command`, which has the fields of `NvmeCommand`.
auto NvmeRequest(const auto& command) {
    return [&command](cv_nvme_passthru_cb& request) {
        CopyAddress(request.data, command);
        request.data.Direction = command.Direction;
        request.data.CtrlNum = command.CtrlNum;
        request.data.QueueID = command.QueueID;
        request.data.Cmd = command.Cmd;
        request.data.Length = kRecordBufferSize;
    };
}

constexpr Operation kNvmePassthru{"cvfcapi_send_nvme_passthru", "): NVME Passthru failed. status=", ReadOn::Answer};

/// The bytes that a lookup of this type compares; none for an unknown type.
InBytes KeyOf(const cv_nvme_tgt& target, NvmeTargetKey type) {
    switch (type) {
        case NvmeTargetKey::kNodeName: return target.wwnn;
        case NvmeTargetKey::kPortName: return target.wwpn;
        case NvmeTargetKey::kPortId: return InBytes(target.port_id).first(sizeof EXT_DEVICEDATAENTRY::PortID);
        default: return {};
    }
}

bool Matches(const cv_nvme_tgt& target, NvmeTargetKey type, InBytes id) {
    if (type == NvmeTargetKey::kTargetNumber) return !id.empty() && target.tgt_no == id.front();
    const InBytes key = KeyOf(target, type);
    return !key.empty() && id.matches(0, key.chars());
}

constexpr Operation kControllerNumbers{"cvfcapi_get_nvme_ctrl_nums", "): get NVME ctrl nums failed. status="};

/// The numbers in use, in the order of the list: the first `ValidCtrlNumCount` that are not 0.
std::vector<std::uint16_t> ControllerNumbers(const cv_nvme_ctrl_nums& numbers) {
    std::vector<std::uint16_t> found;
    for (const le16& number : numbers.CtrlNums) {
        if (found.size() == numbers.ValidCtrlNumCount) break;
        if (number != 0) found.push_back(number);
    }
    return found;
}

// Running out of memory while the lists are built ends the level where it happens, and keeps what was built: a port
// with fewer remote ports listed is still served.

/// False when there was no memory for the controller.
bool AddController(const cv_priv_db& port, cv_nvme_tgt& target, std::uint16_t number) {
    if (!support::TryAllocate([&] { target.ctrl_list.emplace_back(); })) return false;
    cv_nvme_ctrl& controller = target.ctrl_list.back();
    controller.ctrl_no = number;
    cv_nvme_queue_ids queues{.CtrlNum = number};
    AddressTo(target, queues);
    if (cvfcapi_get_nvme_queue_ids(port, queues) == kDriverOk) cvfcapi_create_nvme_qid_list(controller, queues);
    return true;
}

void AddControllerList(const cv_priv_db& port, cv_nvme_tgt& target, const std::vector<std::uint16_t>& numbers) {
    for (const std::uint16_t number : numbers) {
        if (!AddController(port, target, number)) return;
    }
}

/// Asks for a target's controller numbers and reads them where the answer lies: the list takes 128 KiB, of which an
/// answer sets a few, so a copy of it would cost far more than the call. False when there was no memory for the
/// record; no memory for the numbers leaves this target without controllers, as a failed answer does.
bool AddControllers(const cv_priv_db& port, cv_nvme_tgt& target) {
    std::vector<std::uint16_t> numbers;
    {
        Exchange exchange(Callback::NvmeCtrlNums, kControllerNumbers, port);
        auto* record = static_cast<RecordOf<Callback::NvmeCtrlNums>*>(exchange.record());
        if (!record) return false;
        AddressTo(target, record->data);
        if (exchange.send() && exchange.status() == kDriverOk &&
            !support::TryAllocate([&] { numbers = ControllerNumbers(record->data); })) {
            return true;
        }
    }
    AddControllerList(port, target, numbers);
    return true;
}

template <typename Entry>
const Entry* First(const std::list<Entry>& list, const char* function, const char* complaint) {
    if (!list.empty()) return &list.front();
    Trace(function).error(complaint);
    return nullptr;
}

}  // namespace

DriverStatus cvfcapi_get_nvme_ctrl_nums(const cv_priv_db& port, cv_nvme_ctrl_nums& numbers) {
    return Query<Callback::NvmeCtrlNums>(kControllerNumbers, port, numbers,
                                         [&](auto& request) { CopyAddress(request.data, numbers); });
}

DriverStatus cvfcapi_get_nvme_queue_ids(const cv_priv_db& port, cv_nvme_queue_ids& queues) {
    const auto fill = [&](cv_nvme_queue_ids_cb& request) {
        CopyAddress(request.data, queues);
        request.data.CtrlNum = queues.CtrlNum;
    };
    return Query<Callback::NvmeQueueIds>({__func__, "): get NVME queue ids failed. status="}, port, queues, fill);
}

DriverStatus cvfcapi_send_nvme_passthru(const cv_priv_db& port, cv_nvme_passthru& command) {
    return QueryWritten<Callback::NvmePassthru>(kNvmePassthru, port, command, NvmeRequest(command));
}

DriverStatus ReadNvmeAnswer(const cv_priv_db& port, const NvmeCommand& command,
                            const std::function<void(InBytes)>& read) {
    return Call<Callback::NvmePassthru>(kNvmePassthru, port, NvmeRequest(command),
                                        [&](const cv_nvme_passthru_cb& reply) { read(reply.data.Buffer); });
}

void cvfcapi_create_nvme_tgt_list(cv_priv_db& port, const cv_get_port_summary_data& summary) {
    CreateNvmeTargets(port, summary.TotalDevices, summary.response_buffer);
}

void CreateNvmeTargets(cv_priv_db& port, std::uint32_t total, InBytes entries) {
    for (std::size_t index = 0; index < total; ++index) {
        const auto entry = entries.read<EXT_DEVICEDATAENTRY>(index * sizeof(EXT_DEVICEDATAENTRY));
        if (!entry) return;
        if ((entry->DeviceFlags & kDeviceFlagNvme) == 0) continue;

        if (!support::TryAllocate([&] { port.nvme_tgt_list.emplace_back(); })) return;
        cv_nvme_tgt& target = port.nvme_tgt_list.back();
        target.wwnn = entry->NodeWWN;
        target.wwpn = entry->PortWWN;
        support::CopyBytes(target.port_id, entry->PortID);
        target.tgt_no = entry->TargetAddress.Target;

        if (!AddControllers(port, target)) return;
    }
}

void cvfcapi_create_nvme_ctrl_list(const cv_priv_db& port, cv_nvme_tgt& target, const cv_nvme_ctrl_nums& numbers) {
    std::vector<std::uint16_t> found;
    if (support::TryAllocate([&] { found = ControllerNumbers(numbers); })) AddControllerList(port, target, found);
}

void cvfcapi_create_nvme_qid_list(cv_nvme_ctrl& controller, const cv_nvme_queue_ids& queues) {
    std::uint32_t remaining = queues.ValidQueueIDCount;
    for (std::size_t id = 0; remaining > 0 && id < queues.QID.size() * kQueuesPerWord; ++id) {
        if ((queues.QID[id / kQueuesPerWord] >> id % kQueuesPerWord & 1U) == 0) continue;
        if (!support::TryAllocate([&] { controller.qid_list.push_back({static_cast<std::uint16_t>(id)}); })) return;
        --remaining;
    }
}

bool cvfcapi_nvme_add_lun_in_list(cv_nvme_tgt& target, std::uint32_t lun) {
    return lun == 0 || support::TryAllocate([&] { target.lun_list.push_back({lun}); });
}

bool cvfcapi_is_nvme_lun_present(const cv_nvme_tgt& target, std::uint32_t lun) {
    if (target.lun_list.empty()) Trace(__func__).error(": no nvme_lun allocated.");
    return std::ranges::find(target.lun_list, lun, &cv_nvme_lun::lun_no) != target.lun_list.end();
}

cv_nvme_tgt* cvfcapi_get_nvme_tgt(cv_priv_db& port, NvmeTargetKey type, InBytes id) {
    if (port.nvme_tgt_list.empty()) Trace(__func__).error(": no nvme_tgt allocated.");
    for (cv_nvme_tgt& target : port.nvme_tgt_list) {
        if (Matches(target, type, id)) return &target;
    }
    return nullptr;
}

const cv_nvme_ctrl* cvfcapi_get_first_nvme_ctrl(const cv_nvme_tgt& target) {
    return First(target.ctrl_list, __func__, ": no nvme_ctrl allocated.");
}

const cv_nvme_qid* cvfcapi_get_first_nvme_qid(const cv_nvme_ctrl& controller) {
    return First(controller.qid_list, __func__, ": no nvme_qid allocated.");
}

}  // namespace cvsdm
