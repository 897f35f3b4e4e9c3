// NVMe targets: one controller each, which answers the Identify command.
#include <algorithm>

#include "platform/sim/driver/call.hpp"

namespace cvsim {
namespace {

using namespace cvsdm;

constexpr uint16_t kController = 256;
constexpr uint32_t kQueueCount = 4;  // the admin queue and three for I/O
constexpr size_t kIdentifySize = 4096;

template <typename Data>
const Target* FindTarget(const Call& call, const Data& data) {
    const std::optional<Login> login = call.findLogin(data.WWPN);
    return data.Valid != 0 && login && login->target.nvme ? &login->target : nullptr;
}

Payload IdentifyController(const Target& target) {
    constexpr size_t kPciIds = 4;
    return Payload()
        .addZeros(kPciIds)
        .addPadded(target.serial, 20)
        .addPadded(target.vendor + " " + target.product, 40)
        .addPadded(target.revision, 8);
}

/// A namespace that is not active is all zero.
Payload IdentifyNamespace(const LunRange* range) {
    constexpr size_t kFirstFormatDataSize = 130;
    if (range == nullptr) return {};
    const le64 blocks = range->blocks;
    Payload data;
    data.add(blocks, blocks, blocks);  // size, capacity, utilization
    data.addZeros(kFirstFormatDataSize - data.size());
    return data.add(static_cast<uint8_t>(std::countr_zero(range->blockSize)));
}

Payload ActiveNamespaces(const Target& target, uint32_t above) {
    Payload list;
    for (const LunRange& range : target.luns) {
        for (uint32_t i = 0; i < range.count; ++i) {
            if (range.first + i > above) list.add(le32(range.first + i));
        }
    }
    return list;
}

}  // namespace

Status ServeNvmeCtrlNums(const Call& call, cv_nvme_ctrl_nums_cb& request) {
    if (FindTarget(call, request.data) == nullptr) return Status::DeviceNotFound;
    request.data.ValidCtrlNumCount = 1;
    request.data.CtrlNums[0] = kController;
    return Status::Ok;
}

Status ServeNvmeQueueIds(const Call& call, cv_nvme_queue_ids_cb& request) {
    if (FindTarget(call, request.data) == nullptr || request.data.CtrlNum != kController) return Status::DeviceNotFound;
    request.data.ValidQueueIDCount = kQueueCount;
    request.data.QID[0] = (1U << kQueueCount) - 1;
    return Status::Ok;
}

Status ServeNvmePassthru(const Call& call, cv_nvme_passthru_cb& request) {
    constexpr uint8_t kIdentify = 0x06;
    enum Subject : uint8_t { Namespace, Controller, NamespaceList };
    cv_nvme_passthru& data = request.data;
    const Target* target = FindTarget(call, data);
    if (target == nullptr || data.CtrlNum != kController || data.QueueID >= kQueueCount) return Status::DeviceNotFound;
    if (static_cast<uint8_t>(data.Cmd.CDW0) != kIdentify) return Status::NotSupported;
    if (data.Direction != kDirectionRead || data.Length < kIdentifySize) return Status::InvalidParameter;

    Payload answer;
    switch (static_cast<uint8_t>(data.Cmd.CDW10)) {
        case Namespace: answer = IdentifyNamespace(target->findLun(data.Cmd.CDW1)); break;
        case Controller: answer = IdentifyController(*target); break;
        case NamespaceList: answer = ActiveNamespaces(*target, data.Cmd.CDW1); break;
        default: return Status::InvalidParameter;
    }
    const MutableByteView identify = MutableByteView(data.Buffer).first(kIdentifySize);
    std::ranges::fill(identify.clamp(support::CopyBytes(identify, answer.view())), 0);
    data.Length = kIdentifySize;
    return Status::Ok;
}

}  // namespace cvsim
