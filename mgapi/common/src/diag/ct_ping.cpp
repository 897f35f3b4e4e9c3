/*
 * Sends CT pings and trace route requests to targets through the SNIA HBA library.
 * DiagnosticsCTCommand serves one target chosen by a PingOrder, while the two tests run a CtPass
 * over the port's targets and put their entries in gDiagRWBufferTestResultList. Both ways use
 * CtAdapter, which opens the port when it is built and closes it when it goes out of scope. Its
 * constructor cannot return an error, so isOpen has to be checked before send.
 */
#include "mgapi/common/src/diag/ct_ping.hpp"

#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/diag/target_pass.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/linux/fsw/ct_queries.hpp"
#include "mgapi/osd/os.hpp"
#include "support/clock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using Entry = sReadWriteBufferTestResult;
using support::Format;

// FindPingTarget gets these codes to answer with when it finds no usable target.
constexpr TargetRefusals kRefusals{
    .noTargets = kTargetOffline,
    .invalidName = kCtInvalidTarget,
    .noLun = kCtLunNotAvailable,
    .noLunText = "Unable to send CT command on selected target device (LUN 0 not available)."};

/// A port as the SNIA library knows it, open for a scope. Each step is logged under the caller's name.
class CtAdapter {
public:
    CtAdapter(const SDMDevice& device, const char* caller, const char* testName) {
        const std::string model = device.model();
        TcliDebug("%s: Running %s Test for HBA %d (%s)", caller, testName, device.DeviceNumber, model.c_str());
        uint32_t index = 0;
        const bool known = SDGetHBAAPIIndexUsingSDMIndex(index, device.portWwn()) == kSuccess;
        TcliDebug("%s: HBA (%s) index= %d ", caller, model.c_str(), index);
        // Without an index there is no adapter to name or open: going on would send through whichever adapter an
        // unset index happens to pick. The port stays closed and each record fails as an adapter that cannot open.
        if (!known) return;

        // A failure here is logged and kept for nameStatus, but does not stop the constructor.
        // Whether the port can be used is settled by the open that follows.
        nameStatus_ = HBA_GetAdapterName(index, name_);
        if (nameStatus_ == HBA_STATUS_OK) {
            TcliDebug("%s: pDevice adapterName  %s", caller, name_);
        } else {
            TcliDebug("%s: Unable to get the adapter name from the specified adapter number  %d.", caller, index);
        }
        handle_ = HBA_OpenAdapter(name_);
        if (!isOpen()) TcliDebug("%s: %s", caller, failureText().c_str());
    }
    // A copy would hold the same handle, and the adapter would be closed twice.
    CtAdapter(const CtAdapter&) = delete;
    CtAdapter& operator=(const CtAdapter&) = delete;
    ~CtAdapter() {
        if (isOpen()) HBA_CloseAdapter(handle_);
    }

    // The SNIA library returns handle 0 when an open fails, and handle_ also stays 0 when the
    // constructor leaves early.
    [[nodiscard]] bool isOpen() const { return handle_ != 0; }
    [[nodiscard]] HBA_STATUS nameStatus() const { return nameStatus_; }
    [[nodiscard]] std::string failureText() const { return Format("Unable to open the specified adapter:  %s", name_); }

    /// One request of either type. Only its status is of interest.
    [[nodiscard]] uint32_t send(int32_t type, const SDMTarget& target) const {
        // The calls need somewhere to store their replies, which are dropped on return.
        std::optional<CORE_CT_RESP_FCP> reply;
        std::optional<CORE_CT_RESP_FTR> route;
        return type == MGAPI_CT_PING ? CTDoFCPing(handle_, target.portWwn(), reply)
                                     : CTGetTraceRoutePath(handle_, target.portWwn(), route);
    }

private:
    char name_[256] = {};  // the most that the SNIA interface lets a vendor write
    HBA_STATUS nameStatus_ = HBA_STATUS_ERROR;
    HBA_HANDLE handle_ = 0;
};

uint32_t SendRequests(const CtAdapter& adapter, const PingOrder& order, int32_t type, const SDMTarget& target) {
    // CtAdapter::send treats any type other than a ping as a trace route, so unknown types must be
    // stopped here.
    if (type != MGAPI_CT_PING && type != MGAPI_CT_TRACE_ROUTE) return kCtQueryFailed;
    // Sending nothing is a success only when nothing was asked for.
    const uint32_t idleStatus = order.count == 0 ? adapter.nameStatus() : kCtQueryFailed;
    return RepeatPing(order, idleStatus, [&] { return adapter.send(type, target); }).status;
}

// The checks run from cheap to costly: the target is looked up, then its online state is read, and
// only then is the adapter opened.
int RunCommand(const SDMDevice* device, const PingOrder& order, int32_t type) {
    const SDMTarget* target = nullptr;
    // A nonzero refusal ends the command here; past this line `target` is used without a null
    // check.
    if (const int refusal = FindPingTarget(device, order, kRefusals, target)) return refusal;
    const std::string name = TargetText(*target);
    if (!target->isOnline()) return order.answer(kTargetOffline, Format("Target %s is offline", name.c_str()));

    const CtAdapter adapter(*device, "DiagnosticsCTCommand", "CTPing");
    if (!adapter.isOpen()) return kCtPingFailed;
    // Started once the adapter is open, so the reported time covers the requests and not the
    // opening.
    const support::Stopwatch watch;
    const uint32_t status = SendRequests(adapter, order, type, *target);
    if (status == HBA_STATUS_OK) return order.succeed(watch.milliseconds(), "Success");

    TcliDebug("DiagnosticsCTCommand: Unable to send CT command on target (%s) (0x%x)", name.c_str(), status);
    return order.answer(type == MGAPI_CT_PING ? kCtPingFailed : kTraceRouteFailed, "Failed");
}

// Holds what differs between the two tests, so that one CtPass can run either. `name` identifies
// the pass as a whole, and iterationLogName marks the log lines of its single rounds.
struct CtTest {
    int32_t type;
    const char* name;
    const char* iterationLogName;
    const char* shortName;
    const char* failureLog;
    const char* failureText;
};

constexpr CtTest kPingTest{.type = MGAPI_CT_PING,
                           .name = "DiagnosticsCTPingTest",
                           .iterationLogName = "DiagnosticsCTPing",
                           .shortName = "CTPing",
                           .failureLog = "Unable to send CT Ping on target",
                           .failureText = "Unable to send CT Ping to target"};
constexpr CtTest kTraceRouteTest{.type = MGAPI_CT_TRACE_ROUTE,
                                 .name = "DiagnosticsCTFabricTraceRouteTest",
                                 .iterationLogName = "DiagnosticsCTFabricTraceRouteTest",
                                 .shortName = "CTFTR",
                                 .failureLog = "Unable to send CT FTR to target",
                                 .failureText = "Unable to send CT FTR to target"};

// Overrides only exercise, so which targets are admitted and how an entry is concluded is left to
// TargetPass.
class CtPass final : public TargetPass {
public:
    CtPass(SDMDevice& device, sDiagnosticsParameter& parameters, const CtTest& test)
        : TargetPass(device, parameters, test.name, test.name), test_(test) {}

private:
    void exercise(SDMTarget& target, Entry& entry) override {
        for (int done = 0; continuesAfter(done); ++done) {
            // Opened anew for each round and closed at the end of it, so no handle is carried from
            // one round to the next.
            const CtAdapter adapter(device(), test_.iterationLogName, test_.shortName);
            if (!adapter.isOpen()) {
                // A failed open is recorded, but the loop goes on and the next round tries again.
                // A failed request, by contrast, ends the work on this target.
                fail(entry, kCoreAdapterNotOpened, "Failed!", adapter.failureText());
            } else if (const uint32_t status = adapter.send(test_.type, target)) {
                TcliDebug("%s: %s (%s) (0x%x)!", test_.iterationLogName, test_.failureLog, TargetText(target).c_str(),
                          status);
                fail(entry, kCoreCtRequestFailed, "Failed!", Format("%s (0x%x)!", test_.failureText, status));
                return;
            }
        }
    }

    // Only a reference is kept, so the CtTest must outlive the pass. kPingTest and kTraceRouteTest
    // do, as they last for the whole program.
    const CtTest& test_;
};

}  // namespace

// Wraps RunCommand so that its many early returns share one log line with the final status.
int DiagnosticsCTCommand(const SDMDevice* device, const PingOrder& order, int32_t type) {
    TcliDebug("DiagnosticsCTCommand: Enter...");
    const int status = RunCommand(device, order, type);
    TcliDebug("DiagnosticsCTCommand: return %d", status);
    return status;
}

Entry* DiagnosticsCTPingTest(SDMDevice* device, sDiagnosticsParameter& parameters) {
    // The pass is a temporary that lives only for this statement; the entries it returns belong to
    // the global list, not to the pass.
    return device ? CtPass(*device, parameters, kPingTest).run(gDiagRWBufferTestResultList) : nullptr;
}

Entry* DiagnosticsCTFabricTraceRouteTest(SDMDevice* device, sDiagnosticsParameter& parameters) {
    return device ? CtPass(*device, parameters, kTraceRouteTest).run(gDiagRWBufferTestResultList) : nullptr;
}

}  // namespace mgapi
