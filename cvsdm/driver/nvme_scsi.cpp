// SCSI commands for NVMe targets, answered from Identify data.
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "cvsdm/driver/call_records.hpp"
#include "cvsdm/driver/channel.hpp"
#include "cvsdm/driver/nvme.hpp"
#include "formats/scsi.hpp"
#include "support/bytes.hpp"

namespace cvsdm {
namespace {

using formats::kFlatAddressing;
using formats::kLunEntrySize;
using formats::kLunListHeaderSize;
using formats::kSerialNumberPage;
using support::be16;
using support::be32;
using support::CopyBytes;

constexpr std::uint32_t kIdentifyOpcode = 6;
enum class IdentifySubject : std::uint32_t { Namespace = 0, Controller = 1, ActiveNamespaces = 2 };

// The leading fields of the two Identify answers.
struct cv_nvme_identify_controller {
    le16 vendorId;
    le16 subsystemVendorId;
    Octets<20> serialNumber;
    Octets<40> modelNumber;
    Octets<8> firmwareRevision;
};
static_assert(offsetof(cv_nvme_identify_controller, firmwareRevision) == 64);

struct LbaFormat {
    le16 metadataSize;
    std::uint8_t dataSizePower;
    std::uint8_t performance;
};

struct cv_nvme_identify_namespace {
    le64 size;
    le64 capacity;
    le64 utilization;
    Octets<104> unused;
    std::array<LbaFormat, 16> lbaFormats;
};
static_assert(offsetof(cv_nvme_identify_namespace, lbaFormats) == 128 && sizeof(cv_nvme_identify_namespace) == 192);

// Standard INQUIRY data.
constexpr std::size_t kVendorOffset = 8;
constexpr std::size_t kVendorSize = 8;
constexpr std::size_t kProductOffset = 16;
constexpr std::size_t kProductSize = 16;
constexpr std::size_t kRevisionOffset = 32;
constexpr std::size_t kRevisionSize = 4;

// The unit serial number page.
constexpr std::size_t kPageCodeOffset = 1;
constexpr std::size_t kPageLengthOffset = 3;
constexpr std::size_t kPageDataOffset = 4;

// REPORT LUNS data. Namespaces above 255 are listed in flat addressing, whose 14 bits reach 16,383: larger ones
// cannot be named by a LUN at all, and are left out of the list and its length.
constexpr std::uint32_t kLargestPeripheralLun = 0xFF;
constexpr std::uint32_t kLargestFlatLun = 0x3FFF;

/// Sends an Identify command about `subject` and hands `read` the answer where the driver left it. `read` runs only
/// with a status that comes with an answer, and must neither trace nor call the driver.
DriverStatus Identify(const Trace& trace, const cv_priv_db& port, const cv_nvme_tgt& target, IdentifySubject subject,
                      const std::function<void(InBytes)>& read, std::uint32_t namespaceId = 0) {
    // The command is made in the call's record: taking it is the allocation that comes before the other checks.
    if (!HoldRecord(Callback::NvmePassthru))
        return trace.fail(kDriverAllocationFailed, "): nvme passthru alloc failed.");
    const cv_nvme_ctrl* controller = cvfcapi_get_first_nvme_ctrl(target);
    if (controller == nullptr) return trace.fail(kDriverFailed, "): get first nvme ctrl failed.");
    const cv_nvme_qid* queue = cvfcapi_get_first_nvme_qid(*controller);
    if (queue == nullptr) return trace.fail(kDriverFailed, "): get first nvme qid failed.");

    NvmeCommand command{
        .Direction = kDirectionRead,
        .CtrlNum = controller->ctrl_no,
        .QueueID = queue->qid_no,
        .Cmd = {.CDW0 = kIdentifyOpcode, .CDW1 = namespaceId, .CDW10 = static_cast<std::uint32_t>(subject)}};
    AddressTo(target, command);
    const DriverStatus status = ReadNvmeAnswer(port, command, read);
    if (!IsAnswered(status)) trace.error("): Send NVME Passthru failed. status=", status);
    return status;
}

DriverStatus RefreshControllerData(const Trace& trace, const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun) {
    if (lun != 0) return kDriverOk;
    return Identify(trace, port, target, IdentifySubject::Controller,
                    [&](InBytes data) { CopyBytes(target.pnic, data); });
}

cv_nvme_identify_controller ControllerData(const cv_nvme_tgt& target) {
    return *InBytes(target.pnic).read<cv_nvme_identify_controller>();
}

/// Both READ CAPACITY commands: a block count of `Count`'s width, then the block length.
template <typename Count>
DriverStatus ReadCapacity(const char* function, const cv_priv_db& port, const cv_nvme_tgt& target, std::uint32_t lun,
                          OutBytes response) {
    constexpr std::size_t kAnswerSize = sizeof(Count) + sizeof(be32);
    constexpr unsigned kWordBits = 32;
    TraceScope trace(function, port);
    if (response.size() < kAnswerSize) return trace.fail(kDriverBufferTooSmall, "): invalid response buffer size.");

    std::optional<cv_nvme_identify_namespace> identified;
    const DriverStatus status = Identify(
        trace, port, target, IdentifySubject::Namespace,
        [&](InBytes data) { identified = data.read<cv_nvme_identify_namespace>(); }, lun);
    if (identified) {
        const cv_nvme_identify_namespace& space = *identified;
        const auto blocks = static_cast<Count>(std::min<std::uint64_t>(space.utilization, ~Count{0}));
        response.write(0, support::EndianField<Count, support::ByteOrder::Big>(blocks));
        response.write(sizeof(Count), be32(1U << space.lbaFormats[0].dataSizePower % kWordBits));
        trace.dump(kDebugError, "): namespace data:", support::BytesOf(space));
        trace.dump(kDebugError, "): response:", response.first(kAnswerSize));
    }
    return trace.leave(status);
}

std::vector<std::uint32_t> ActiveNamespaces(InBytes list) {
    std::vector<std::uint32_t> ids;
    while (const std::uint32_t id = list.read<le32>(ids.size() * sizeof(le32)).value_or(0)) ids.push_back(id);
    return ids;
}

void WriteLunEntry(OutBytes entry, std::uint32_t lun) {
    if (lun <= kLargestPeripheralLun) {
        entry.write(1, static_cast<std::uint8_t>(lun));
    } else {
        entry.write(0, be16(static_cast<std::uint16_t>(kFlatAddressing << 8 | lun)));
    }
}

}  // namespace

DriverStatus cvfcapi_send_nvme_fc_scsi_tur(const cv_priv_db& port, const cv_nvme_tgt& target, std::uint32_t lun) {
    TraceScope trace(__func__, port);
    if (lun != 0 && !cvfcapi_is_nvme_lun_present(target, lun)) return trace.fail(kDriverFailed, "): lun not found");
    return trace.leave(kDriverOk);
}

DriverStatus cvfcapi_send_nvme_fc_scsi_inq(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun,
                                           OutBytes response) {
    TraceScope trace(__func__, port);
    const DriverStatus status = RefreshControllerData(trace, port, target, lun);
    if (!IsAnswered(status)) return trace.leave(status);

    // The model number's first word passes for the vendor, and what follows it for the product.
    const auto controller = ControllerData(target);
    const InBytes fromModel = InBytes(target.pnic).clamp(offsetof(cv_nvme_identify_controller, modelNumber));
    const std::size_t space = InBytes(controller.modelNumber).chars().find(' ');
    const std::size_t productStart = space == std::string_view::npos ? kVendorSize : space + 1;
    CopyBytes(response.clamp(kVendorOffset, kVendorSize), fromModel.clamp(0, space));
    CopyBytes(response.clamp(kProductOffset, kProductSize), fromModel.clamp(productStart));
    CopyBytes(response.clamp(kRevisionOffset, kRevisionSize), controller.firmwareRevision);
    return trace.leave(status);
}

DriverStatus cvfcapi_send_nvme_fc_scsi_inq_pg_80(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun,
                                                 OutBytes response) {
    TraceScope trace(__func__, port);
    const DriverStatus status = RefreshControllerData(trace, port, target, lun);
    if (!IsAnswered(status)) return trace.leave(status);

    const auto controller = ControllerData(target);
    const InBytes field(controller.serialNumber);
    const InBytes serial = field.clamp(0, field.chars().find('\0'));
    response.write(kPageCodeOffset, kSerialNumberPage);
    response.write(kPageLengthOffset, static_cast<std::uint8_t>(serial.size()));
    CopyBytes(response.clamp(kPageDataOffset), serial);
    return trace.leave(status);
}

DriverStatus cvfcapi_send_nvme_fc_scsi_readcap(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun,
                                               OutBytes response) {
    return ReadCapacity<std::uint32_t>(__func__, port, target, lun, response);
}

DriverStatus cvfcapi_send_nvme_fc_scsi_readcap_16(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t lun,
                                                  OutBytes response) {
    return ReadCapacity<std::uint64_t>(__func__, port, target, lun, response);
}

DriverStatus cvfcapi_send_nvme_fc_scsi_rlc(const cv_priv_db& port, cv_nvme_tgt& target, std::uint32_t /*lun*/,
                                           OutBytes response) {
    TraceScope trace(__func__, port);
    std::vector<std::uint32_t> namespaces;
    const DriverStatus status = Identify(trace, port, target, IdentifySubject::ActiveNamespaces,
                                         [&](InBytes data) { namespaces = ActiveNamespaces(data); });
    if (!IsAnswered(status)) return trace.leave(status);

    // Only what a LUN can name is listed; the target still knows every namespace.
    std::vector<std::uint32_t> listed = namespaces;
    std::erase_if(listed, [](std::uint32_t id) { return id > kLargestFlatLun; });
    const auto entries = response.slice(kLunListHeaderSize, listed.size() * kLunEntrySize);
    if (!entries) return trace.leave(kDriverBufferTooSmall);

    response.write(0, be32(static_cast<std::uint32_t>(entries->size())));
    for (std::size_t i = 0; i < listed.size(); ++i) WriteLunEntry(entries->clamp(i * kLunEntrySize), listed[i]);
    target.lun_list.clear();
    for (const std::uint32_t id : namespaces) {
        if (!cvfcapi_nvme_add_lun_in_list(target, id)) break;
    }
    return trace.leave(status);
}

}  // namespace cvsdm
