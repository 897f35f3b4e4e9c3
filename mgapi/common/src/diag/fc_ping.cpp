#include "mgapi/common/src/diag/fc_ping.hpp"

#include "formats/scsi.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/diag/target_pass.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "support/clock.hpp"

namespace mgapi {
namespace {

using Entry = sReadWriteBufferTestResult;
using support::Format;

constexpr TargetRefusals kRefusals{
    .noTargets = kDiagTargetMissing,
    .invalidName = kInvalidTargetWwn,
    .noLun = kLunNotFound,
    .noLunText = "Unable to send Pass-Thru Inquiry on selected target device (LUN 0 not available)."};

/// The entries of the older form know one status word, -11, for every step of a ping that fails (the word that also
/// stands for unreadable statistics); a failed INQUIRY has none of its own.
constexpr int kInquiryFailed = kCoreStatisticsUnreadable;

SD_UINT32 SendInquiry(const SDMDevice& device, const SDMTarget& target, SenseData& sense) {
    constexpr uint8_t kLength = 74;
    std::array<uint8_t, kLength> data{};
    return SendToTarget(device, target, {formats::kScsiInquiry, 0, 0, 0, kLength}, {}, data, sense);
}

std::string RepliesText(int replies, uint32_t milliseconds) {
    return Format("%d replies in %d ms", replies, milliseconds);
}

int Ping(const SDMDevice* device, const PingOrder& order) {
    const SDMTarget* target = nullptr;
    if (const int refusal = FindPingTarget(device, order, kRefusals, target)) return refusal;
    const std::string name = TargetText(*target);
    // An offline target is a ping that cannot be answered, so it fails as a failed pass-through does: 0 would read
    // as success through the facade, and the CT command reports the same case as a failure.
    if (!target->isOnline()) return order.answer(kFcPingFailed, Format("Target %s is offline.", name.c_str()));

    SenseData sense;
    // Wall time on a monotonic clock: the process spends almost no processor time while it waits on the driver, so
    // processor time would give a ping of nearly 0 ms whatever the fabric took.
    const support::Stopwatch watch;
    const PingOutcome outcome = RepeatPing(order, SD_ERR_UNKNOWN, [&] { return SendInquiry(*device, *target, sense); });
    const uint32_t elapsed = watch.milliseconds();
    if (outcome.status == SD_OK) return order.succeed(elapsed, RepliesText(outcome.replies, elapsed));

    if (outcome.status == SD_ERR_SCSI_CHECK_CONDITION) TcliDebug("DiagnosticsFCPing: %s", sense.text().c_str());
    TcliDebug("DiagnosticsFCPing: Unable to send Pass-Thru Inquiry on target (%s) %s", name.c_str(),
              SdFailureText(outcome.status).c_str());
    return order.answer(kFcPingFailed, "Failed");
}

class PingPass final : public TargetPass {
public:
    PingPass(SDMDevice& device, sDiagnosticsParameter& parameters)
        : TargetPass(device, parameters, "DiagnosticsFCPingTest", "DiagnosticsFCPingTest") {}

private:
    void exercise(SDMTarget& target, Entry& entry) override {
        if (!FindEntryRWBufferTestResultList(entry)) AddEntryToRWBufferTestResultList(entry);
        SenseData sense;
        for (replies_ = 0; continuesAfter(replies_); ++replies_) {
            if (const SD_UINT32 status = SendInquiry(device(), target, sense)) {
                fail(entry, kInquiryFailed, "Failed",
                     Format("FCping failed on target (%s) Error=0x%x (%s)", TargetText(target).c_str(), status,
                            SDGetErrorString(status)));
                return;
            }
        }
    }

    // Link errors are shown, but do not fail a ping.
    void judge(Entry& entry) override { pass(entry, RepliesText(replies_, watch_.milliseconds())); }

    bool conclude(Entry& /*entry*/) override { return !DiagAborted(); }

    support::Stopwatch watch_;
    int replies_ = 0;
};

}  // namespace

int DiagnosticsFCPing(const SDMDevice* device, const PingOrder& order) {
    TcliDebug("DiagnosticsFCPing: Enter...");
    const int status = Ping(device, order);
    TcliDebug("DiagnosticsFCPing: return %d", status);
    return status;
}

Entry* DiagnosticsFCPingTest(SDMDevice* device, sDiagnosticsParameter& parameters) {
    Entry* list = nullptr;
    return device ? PingPass(*device, parameters).run(list) : nullptr;
}

}  // namespace mgapi
