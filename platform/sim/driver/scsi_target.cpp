// FCP targets: they decode the command block and answer as SPC and SBC say.
#include <algorithm>

#include "platform/sim/driver/call.hpp"
#include "support/text.hpp"

namespace cvsim {
namespace {

using support::be16;
using support::be32;
using support::be64;

constexpr uint8_t kTestUnitReady = 0x00;
constexpr uint8_t kInquiry = 0x12;
constexpr uint8_t kReadCapacity10 = 0x25;
constexpr uint8_t kWriteBuffer = 0x3B;
constexpr uint8_t kReadBuffer = 0x3C;
constexpr uint8_t kServiceActionIn = 0x9E;
constexpr uint8_t kReportLuns = 0xA0;

constexpr uint8_t kCheckCondition = 0x02;
constexpr uint8_t kIllegalRequest = 0x05;
constexpr Sense kInvalidOpcode{kIllegalRequest, 0x20};
constexpr Sense kInvalidField{kIllegalRequest, 0x24};
constexpr Sense kLunNotSupported{kIllegalRequest, 0x25};

constexpr uint16_t kFlatAddressing = 0x4000;
constexpr uint8_t kDisk = 0x00;
constexpr uint8_t kNoDevice = 0x7F;

struct Command {
    const Target& target;
    uint32_t lun;
    const LunRange* unit;  ///< null when the target has no such LUN
    ByteView cdb;
    ByteView dataOut;
    MutableByteView targetBuffer;
};

/// Data for the initiator, or a check condition.
struct Reply {
    Reply() = default;
    Reply(const Sense& failure) : sense(failure) {}
    Reply(Payload answer, size_t allocation) : data(std::move(answer)), allocationLength(allocation) {}

    std::optional<Sense> sense;
    Payload data;
    size_t allocationLength = 0;
};

size_t CdbLengthOf(uint8_t opcode) {
    constexpr std::array<size_t, 8> kByGroup{6, 10, 10, 16, 16, 12, 6, 6};
    return kByGroup[opcode >> 5];
}

Payload StandardInquiry(const Command& command, uint8_t device) {
    constexpr uint8_t kSpc4 = 0x06;
    constexpr uint8_t kHierarchicalFormat2 = 0x12;
    constexpr uint8_t kAdditionalLength = 31;
    constexpr uint8_t kCommandQueuing = 0x02;
    const Target& target = command.target;
    return Payload()
        .add(cvsdm::Octets<8>{device, 0, kSpc4, kHierarchicalFormat2, kAdditionalLength, 0, 0, kCommandQueuing})
        .addPadded(target.vendor, 8)
        .addPadded(target.product, 16)
        .addPadded(target.revision, 4);
}

/// One NAA 6 designator, made of the target's node name and the LUN.
Payload Identification(const Command& command) {
    constexpr cvsdm::Octets<4> kBinaryNaaOf16Bytes{0x01, 0x03, 0x00, 16};
    constexpr uint8_t kNaa6 = 0x60;
    Wwn name = command.target.wwnn;
    name.bytes[0] = kNaa6 | (name.bytes[0] & 0x0F);
    return Payload().add(kBinaryNaaOf16Bytes, name, be64(command.lun));
}

Reply Inquiry(const Command& command) {
    constexpr uint8_t kSupportedPages = 0x00;
    constexpr uint8_t kSerialNumberPage = 0x80;
    constexpr uint8_t kIdentificationPage = 0x83;
    const bool vitalProductData = (command.cdb[1] & 1) != 0;
    const uint8_t page = command.cdb[2];
    const uint16_t allocation = *command.cdb.read<be16>(3);
    const uint8_t device = command.unit != nullptr ? command.unit->deviceType : kNoDevice;
    if (!vitalProductData) return page == 0 ? Reply(StandardInquiry(command, device), allocation) : kInvalidField;
    if (command.unit == nullptr) return kLunNotSupported;

    Payload body;
    switch (page) {
        case kSupportedPages: body.add(kSupportedPages, kSerialNumberPage, kIdentificationPage); break;
        case kSerialNumberPage: body.addBytes(support::TextBytes(command.target.serial)); break;
        case kIdentificationPage: body = Identification(command); break;
        default: return kInvalidField;
    }
    return {Payload().add(device, page, be16(static_cast<uint16_t>(body.size()))).addBytes(body.view()), allocation};
}

Reply ReportLuns(const Command& command) {
    constexpr uint32_t kEntrySize = 8;
    if (!command.target.reportsLuns) return kInvalidOpcode;
    Payload list;
    list.add(be32(command.target.lunCount() * kEntrySize), be32(0));
    for (const LunRange& range : command.target.luns) {
        for (uint32_t lun = range.first; lun < range.first + range.count; ++lun) {
            const auto address = static_cast<uint16_t>(lun > UINT8_MAX ? kFlatAddressing | lun : lun);
            list.add(std::array<be16, 4>{address});
        }
    }
    return {std::move(list), *command.cdb.read<be32>(6)};
}

Reply ReadCapacity(const Command& command) {
    constexpr uint8_t kReadCapacity16 = 0x10;
    constexpr uint8_t kServiceActionMask = 0x1F;
    const LunRange& unit = *command.unit;
    if (unit.deviceType != kDisk) return kInvalidOpcode;
    const uint64_t lastBlock = unit.blocks - 1;
    if (command.cdb[0] == kReadCapacity10) {
        const be32 capped = static_cast<uint32_t>(std::min<uint64_t>(lastBlock, UINT32_MAX));
        return {Payload().add(capped, be32(unit.blockSize)), SIZE_MAX};
    }
    if ((command.cdb[1] & kServiceActionMask) != kReadCapacity16) return kInvalidField;
    return {Payload().add(be64(lastBlock), be32(unit.blockSize)).addZeros(20), *command.cdb.read<be32>(10)};
}

Reply AccessBuffer(const Command& command) {
    constexpr uint8_t kDataMode = 0x02;
    constexpr uint8_t kModeMask = 0x1F;
    constexpr uint32_t kThreeBytes = 0xFFFFFF;
    if (!command.target.hasDataBuffer) return kInvalidOpcode;
    const uint32_t length = *command.cdb.read<be32>(5) & kThreeBytes;
    // With the buffer's id in its top byte, any buffer but the first is out of range.
    const auto window = command.targetBuffer.slice(*command.cdb.read<be32>(2), length);
    if ((command.cdb[1] & kModeMask) != kDataMode || !window) return kInvalidField;
    if (command.cdb[0] == kReadBuffer) return {Payload().addBytes(*window), length};
    if (command.dataOut.size() < length) return kInvalidField;
    support::CopyBytes(*window, command.dataOut);
    return {};
}

Reply Execute(const Command& command) {
    const uint8_t opcode = command.cdb[0];
    if (command.cdb.size() < CdbLengthOf(opcode)) return kInvalidField;
    if (opcode == kInquiry) return Inquiry(command);
    if (opcode == kReportLuns) return ReportLuns(command);
    if (command.unit == nullptr) return kLunNotSupported;
    if (command.unit->notReady) return *command.unit->notReady;
    switch (opcode) {
        case kTestUnitReady: return {};
        case kReadCapacity10:
        case kServiceActionIn: return ReadCapacity(command);
        case kWriteBuffer:
        case kReadBuffer: return AccessBuffer(command);
        default: return kInvalidOpcode;
    }
}

Status Complete(cvsdm::cv_scsi_passthru_cb& request, uint8_t scsiStatus, const Sense& sense) {
    constexpr uint8_t kCurrentFixedFormat = 0x70;
    constexpr uint8_t kAdditionalLength = 10;
    cvsdm::cv_scsi_passthru_data& data = request.data;
    const cvsdm::Octets<18> bytes{kCurrentFixedFormat, 0, sense.key, 0, 0, 0,          0,
                                  kAdditionalLength,   0, 0,         0, 0, sense.code, sense.qualifier};
    const size_t room = scsiStatus == kCheckCondition ? data.SenseLength.value() : 0;
    data.SenseLength = static_cast<uint16_t>(support::CopyBytes(MutableByteView(data.SenseData).clamp(0, room), bytes));
    data.length = 0;
    request.detailStatus = scsiStatus;
    return Status::ScsiStatus;
}

}  // namespace

Status ServeScsiPassthru(const Call& call, cvsdm::cv_scsi_passthru_cb& request) {
    cvsdm::cv_scsi_passthru_data& data = request.data;
    const bool byName = request.sub_code == cvsdm::kScsiByFcAddress;
    if (!byName && request.sub_code != cvsdm::kScsiByTargetAddress) return Status::InvalidSubCode;
    if (data.CdbLength == 0 || data.CdbLength > data.Cdb.size() || data.length > data.data_buffer.size()) {
        return Status::InvalidParameter;
    }
    const auto hasTargetId = [&](const Login& login) { return login.targetId == data.TargetAddr.Target; };
    const std::optional<Login> login = byName ? call.findLogin(data.FCScsiAddr.WWPN) : call.findLoginIf(hasTargetId);
    if (!login || login->target.nvme) return Status::DeviceNotFound;
    const Target& target = login->target;
    if (target.scsiStatus != 0) return Complete(request, target.scsiStatus, {});

    const uint32_t lun = (byName ? data.FCScsiAddr.Lun : data.TargetAddr.Lun) & ~kFlatAddressing;
    const auto transfer = [&](uint8_t direction) {
        return MutableByteView(data.data_buffer).first(data.Direction == direction ? data.length.value() : 0);
    };
    const Reply reply = Execute({target, lun, target.findLun(lun), ByteView(data.Cdb).first(data.CdbLength),
                                 transfer(cvsdm::kDirectionWrite), call.host.state().targetBuffers[login->index]});
    if (reply.sense) return Complete(request, kCheckCondition, *reply.sense);
    if (data.Direction == cvsdm::kDirectionRead) {
        const ByteView answer = reply.data.view().clamp(0, reply.allocationLength);
        data.length = static_cast<uint32_t>(support::CopyBytes(transfer(cvsdm::kDirectionRead), answer));
    }
    data.SenseLength = 0;
    return Status::Ok;
}

}  // namespace cvsim
