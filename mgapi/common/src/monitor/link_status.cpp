#include "mgapi/common/src/monitor/link_status.hpp"

#include <array>
#include <deque>
#include <span>

#include "formats/target_test_messages.hpp"
#include "mgapi/common/src/monitor/record_chain.hpp"
#include "mgapi/common/src/monitor/statistics.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {

support::StopSignal g_bStopLinkStatus;

namespace {

using support::Format;
using support::SameBytes;
using support::SetFieldText;

constexpr int32_t kAdapterLoopId = 128;
constexpr const char* kAdapterType = "Port";
constexpr int kNoBaselineGiven = 5;
// The two statuses of a target that is not present.
constexpr int kLinkTargetAbsent = -16;
constexpr int kLinkTargetSkipped = 50;

struct Counter {
    MG_UINT32 sLinkStat::*shown;
    SD_UINT32 STATISTICS::*read;
};
constexpr Counter kLinkFailures{&sLinkStat::lLinkFailureCount, &STATISTICS::LinkFailureCount};
constexpr Counter kSyncLosses{&sLinkStat::lLossOfSyncCount, &STATISTICS::LossOfSyncCount};
constexpr Counter kSignalLosses{&sLinkStat::lLossOfSignalCount, &STATISTICS::LossOfSignalCount};
constexpr Counter kProtocolErrors{&sLinkStat::lPrimitiveSeqProtocolErrorCount,
                                  &STATISTICS::PrimitiveSeqProtocolErrorCount};
constexpr Counter kInvalidWords{&sLinkStat::lInvalidTranmissionWordCount, &STATISTICS::InvalidTransmissionWordCount};
constexpr Counter kInvalidCrcs{&sLinkStat::lInvalidCRCCount, &STATISTICS::InvalidCRCCount};

constexpr Counter kFcCounters[] = {kLinkFailures,   kSyncLosses,   kSignalLosses,
                                   kProtocolErrors, kInvalidWords, kInvalidCrcs};
constexpr Counter kFcoeCounters[] = {kLinkFailures, kSyncLosses, kProtocolErrors, kInvalidCrcs};
constexpr Counter kTargetCounters[] = {
    {&sLinkStat::lControllerErrorCount, &STATISTICS::ControllerErrorCount},
    {&sLinkStat::lDeviceErrorCount, &STATISTICS::DeviceErrorCount},
    {&sLinkStat::lIOCount, &STATISTICS::IOCount},
    {&sLinkStat::lMegabyteCount, &STATISTICS::MegabyteCount},
    {&sLinkStat::lLipResetCount, &STATISTICS::LipResetCount},
    {&sLinkStat::lInterruptCount, &STATISTICS::InterruptCount},
    kLinkFailures,
    kSyncLosses,
    kSignalLosses,
    kProtocolErrors,
    kInvalidWords,
    kInvalidCrcs,
};

std::deque<sLinkStat> baselines;

template <typename Port>
sLinkStat RecordOf(const Port& port, int32_t loopId, const char* type, const char* message) {
    sLinkStat record{};
    port.nodeWwn().copyTo(record.acNodeWWN);
    port.portWwn().copyTo(record.acPortWWN);
    support::CopyBytes(record.acPortID, port.portId());
    record.iLoopID = loopId;
    SetFieldText(record.acDevType, type);
    SetFieldText(record.acLinkStatusMessage, message);
    return record;
}

sLinkStat BlankAdapterRecord(const SDMDevice& device) {
    return RecordOf(device, device.DevicePortProperty.PortType, kAdapterType, "Unknown");
}

void TakeCounts(sLinkStat& record, const STATISTICS& read, std::span<const Counter> counters) {
    for (const Counter& counter : counters) record.*counter.shown = read.*counter.read;
}

void SetOutcome(sLinkStat& record, int linkStatus, const char* message, const std::string& detail = {}) {
    record.iLinkStatus = linkStatus;
    SetFieldText(record.acLinkStatusMessage, message);
    SetFieldText(record.status.acStatus, detail);
}

SD_UINT32 QueryTarget(const SDMDevice& device, const SDMTarget& target, STATISTICS& read) {
    const DESTINATIONADDRESS address = target.address();
    return SDGetPortStatisticsFC(device.DeviceHandle, kOnlyPort, &address, &read);
}

void StoreBaseline(const sLinkStat& baseline) {
    // Outside a monitor every read counts as the first, and only a port's oldest baseline is ever found.
    if ((g_iRunCount == 1 || g_bRefreshTotal) && !FindDeviceInLinkStatusList(baseline)) {
        AddLinkStatusToLinkStatusList(&baseline);
    }
}

bool ShowsDifferences() { return !g_bRefreshTotal && (g_bRefreshCurrent || g_bResetStat); }

void SubtractAdapterBaseline(sLinkStat& record) {
    const sLinkStat* baseline = FindDeviceInLinkStatusList(record);
    if (!baseline) return;
    for (const Counter& counter : kFcCounters) {
        // A count below its baseline was cleared with the change of mode, and is a difference already.
        if (record.*counter.shown >= baseline->*counter.shown) record.*counter.shown -= baseline->*counter.shown;
    }
}

void SubtractTargetBaseline(sLinkStat& record) {
    if (const sLinkStat* baseline = FindDeviceInLinkStatusList(record)) {
        for (const Counter& counter : kTargetCounters) record.*counter.shown -= baseline->*counter.shown;
    } else if (!g_bRefreshCurrent) {
        TakeCounts(record, {}, kTargetCounters);
    }
}

void JudgeTarget(sLinkStat& record) {
    if (record.lLinkFailureCount == 0 && record.lLossOfSyncCount == 0 && record.lLossOfSignalCount == 0 &&
        record.lInvalidCRCCount == 0) {
        SetOutcome(record, kSuccess, "Success");
        record.status.iStatus = kSuccess;
        return;
    }
    const std::string counts = Format(
        "\tLnkFailure: %d SyncLoss: %d SignalLoss: %d InvalidCRC: %d InvalidTransWordCnt: %d PriSeqProErrCnt: %d\n",
        record.lLinkFailureCount, record.lLossOfSyncCount, record.lLossOfSignalCount, record.lInvalidCRCCount,
        record.lInvalidTranmissionWordCount, record.lPrimitiveSeqProtocolErrorCount);
    TcliDebug("%s", counts.c_str());
    SetOutcome(record, kCoreLinkErrors, "Error ", counts);
}

/// Links a copy of the record; false when memory is exhausted.
bool AppendCopy(sLinkStat& last, const sLinkStat& record) {
    LooseRecord<sLinkStat> copy = NewRecord<sLinkStat>();
    if (!copy) return false;
    *copy = record;
    AppendRecord(last.next, std::move(copy));
    return true;
}

/// One read of a port and its targets.
class Collector {
public:
    explicit Collector(bool fcoe)
        : fcoe_(fcoe), timeStamp_(fcoe ? TwelveHourTime() : CoreGetTimestamp(kTimestampTime)) {}

    LinkStatList collect(const SDMDevice* device) const {
        OwnedChain<sLinkStat> list(NewRecord<sLinkStat>().release());
        if (!list) {
            TcliDebug("%s: Unable to allocate memory for return result!", name());
            return nullptr;
        }
        if (!device) {
            SetFieldText(list->status.acStatus, kNoCompatibleHbaText);
            list->status.iStatus = ReportNoCompatibleHba();
            return list.release();
        }
        *list = readAdapter(*device);
        for (const SDMTarget& target : device->TargetList) {
            if (g_bStopLinkStatus.stopRequested()) break;
            if (!AppendCopy(*list, readTarget(*device, target))) {
                TCLILogMessage(kLogError, "%s: Unable to allocate memory for result statistical information",
                               fcoe_ ? name() : "GetLinkStat");
                return nullptr;
            }
        }
        g_bRefreshTotal = g_bRefreshCurrent = false;
        return list.release();
    }

private:
    const char* name() const { return fcoe_ ? "GetFCoELinkStatus" : "GetLinkStatus"; }

    sLinkStat stamped(sLinkStat record) const {
        SetFieldText(record.acTimeStamp, timeStamp_);
        SetFieldText(record.status.acReserved, timeStamp_);
        return record;
    }

    sLinkStat readAdapter(const SDMDevice& device) const {
        sLinkStat baseline = BlankAdapterRecord(device);
        STATISTICS read{};
        const SD_UINT32 status = SDGetStatistics(device.DeviceHandle, kOnlyPort, &read);
        if (status == SD_OK) TakeCounts(baseline, read, fcoe_ ? std::span<const Counter>(kFcoeCounters) : kFcCounters);
        StoreBaseline(baseline);

        sLinkStat record = stamped(baseline);
        record.iLoopID = kAdapterLoopId;
        if (status != SD_OK) {
            markAdapterUnreadable(record, status);
            return record;
        }
        if (ShowsDifferences()) SubtractAdapterBaseline(record);
        logAdapter(record, baseline);
        return record;
    }

    void logAdapter(const sLinkStat& record, const sLinkStat& baseline) const {
        if (fcoe_) {
            TcliDebug("GetFCoELinkStatus: PrimitiveSeqProtocolErrorCount=%d", record.lPrimitiveSeqProtocolErrorCount);
            TcliDebug("GetFCoELinkStatus: PrimitiveSeqProtocolErrorCount(Saved)=%d",
                      baseline.lPrimitiveSeqProtocolErrorCount);
            return;
        }
        TcliDebug(
            "GetLinkStat:: LnkFailCnt=%d, LossOfSyncCnt=%d, LossOfSiglCnt=%d, InvalidCRCCnt=%d, PriSeqProtErrCnt=%d, "
            "InvalidTranWordCnt=%d",
            record.lLinkFailureCount, record.lLossOfSyncCount, record.lLossOfSignalCount, record.lInvalidCRCCount,
            record.lPrimitiveSeqProtocolErrorCount, record.lInvalidTranmissionWordCount);
    }

    void markAdapterUnreadable(sLinkStat& record, SD_UINT32 status) const {
        SetOutcome(record, kFailure, "Error: Failed to retrieve adapter statistics!");
        record.lLossOfSyncCount = 1;
        if (fcoe_) {
            record.lPrimitiveSeqProtocolErrorCount = 1;
            TcliDebug("GetFCoELinkStatus: PrimitiveSeqProtocolErrorCount(0x%x)=%d", status,
                      record.lPrimitiveSeqProtocolErrorCount);
        } else {
            record.lLossOfSignalCount = 1;
        }
        TcliDebug("%s: SDGetStatistics failed with error %d (%s)!", name(), status, SDGetErrorString(status));
    }

    sLinkStat readTarget(const SDMDevice& device, const SDMTarget& target) const {
        sLinkStat baseline = RecordOf(target, target.TargetLoopID, "FCP Disk", "Failed");
        sLinkStat record = stamped(baseline);
        record.status.iStatus = kFailure;
        STATISTICS read{};
        if (!target.isOnline()) {
            SetOutcome(record, kLinkTargetAbsent, formats::kTargetNotPresent,
                       Format("Target (%s) not present. Skipping...", WwnTextLower(record.acPortWWN).c_str()));
            record.status.iStatus = kLinkTargetSkipped;
            SetFieldText(record.acDevType, "Device");
        } else if (const SD_UINT32 status = QueryTarget(device, target, read); status != SD_OK) {
            markTargetUnreadable(record, status);
        } else {
            TakeCounts(baseline, read, kTargetCounters);
            TakeCounts(record, read, kTargetCounters);
            if (ShowsDifferences()) {
                SubtractTargetBaseline(record);
            } else if (!g_bRefreshTotal) {
                TcliDebug("%s: Adding link status of device %s ",
                          fcoe_ ? name() : "GetLinkStat:", WwnText(record.acPortWWN).c_str());
            }
            JudgeTarget(record);
        }
        StoreBaseline(baseline);
        return record;
    }

    void markTargetUnreadable(sLinkStat& record, SD_UINT32 status) const {
        const std::string reason = SdFailureText(status);
        TcliDebug("Debug: Unable to query target (%s) for pre link test status %s",
                  WwnTextLower(record.acPortWWN).c_str(), reason.c_str());
        if (status == SD_ERR_MAILBOX_FAILED) {
            SetOutcome(record, kCoreStatisticsUnreadable, "Device has been removed",
                       "Device has been removed " + reason);
        } else {
            SetOutcome(record, kCoreStatisticsUnreadable, "Get link stats failed",
                       "Unable to query target for link status " + reason);
        }
        if (fcoe_) record.lLinkFailureCount = 1;
    }

    bool fcoe_;
    std::string timeStamp_;
};

}  // namespace

LinkStatList GetLinkStatus(SDMDevice* device) { return Collector(false).collect(device); }
LinkStatList GetFCoELinkStatus(SDMDevice* device) { return Collector(true).collect(device); }

LinkStatList ResetCurrentLinkStatus(SDMDevice* device) {
    if (!device) return nullptr;
    OwnedChain<sLinkStat> list(NewRecord<sLinkStat>().release());
    if (!list) {
        CoreError("GetLinkStatus: Unable to allocate memory for return result!");
        return nullptr;
    }
    *list = BlankAdapterRecord(*device);
    for (const SDMTarget& target : device->TargetList) {
        STATISTICS read{};
        if (!target.isOnline() || QueryTarget(*device, target, read) != SD_OK) continue;
        sLinkStat record = RecordOf(target, target.TargetLoopID, "Disk", "");
        record.status.iStatus = kFailure;
        if (!AppendCopy(*list, record)) return nullptr;
    }
    return list.release();
}

void FreeLinkStatusResultList(LinkStatList list) { FreeChain(list); }

bool IsAdapterRecord(const sLinkStat& record) {
    return support::EqualsIgnoringCase(support::FieldText(record.acDevType), kAdapterType);
}

int AddLinkStatusToLinkStatusList(const sLinkStat* record) {
    // The list keeps its own copy, so having no record and having no room for the copy are the same failure.
    const auto noMemory = [] {
        tcfxPrint("%s", kNoMemoryText);
        return kNoBaselineGiven;
    };
    if (!record) return noMemory();
    const std::string name = WwnText(record->acPortWWN);
    TcliDebug("Adding %s SyncLoss %d", name.c_str(), record->lLossOfSyncCount);
    const bool first = baselines.empty();
    if (!support::TryAllocate([&] { baselines.push_back(*record); })) return noMemory();
    TcliDebug("Added (%s) %s ", first ? "first" : "Next node", name.c_str());
    return kSuccess;
}

const sLinkStat* FindDeviceInLinkStatusList(const sLinkStat& record) {
    const sLinkStat* found = FindFirst(baselines, [&](const sLinkStat& baseline) {
        return SameBytes(baseline.acPortID, record.acPortID) && SameBytes(baseline.acNodeWWN, record.acNodeWWN) &&
               SameBytes(baseline.acPortWWN, record.acPortWWN);
    });
    if (found) {
        TcliDebug("Found matched entry: %s\n\t\tdevice: %s\n", WwnText(found->acPortWWN).c_str(),
                  WwnText(record.acPortWWN).c_str());
    }
    return found;
}

void DeleteAllDevicesInLinkStatusList() {
    for (const sLinkStat& baseline : baselines) {
        TcliDebug("DeleteAllDevicesInLinkStatusList: Deallocating Total Link Status entry %02X-%02x-%02X...",
                  baseline.acPortID[0], baseline.acPortID[1], baseline.acPortID[2]);
    }
    baselines.clear();
}

int ResetLinkStatus(SDMDevice* device) {
    TcliDebug("ResetLinkStatus:  Enter...");
    int result = kAdapterNotFound;
    if (device) result = ClearPortStatistics(*device) ? kSuccess : kCounterResetFailed;
    TcliDebug("ResetLinkStatus:  Return %d", result);
    return result;
}

int ResetFwPrivStatsCounters(const SDMDevice* device, uint16_t option) {
    TcliDebug("ResetFwPrivStatsCounters:  Enter...");
    int result = kAdapterNotFound;
    if (device) {
        std::array<uint8_t, SD_PRIV_STATS_SIZE> block{};
        const SD_UINT32 status = SDGetPrivStatsEx(device->DeviceHandle, kOnlyPort, block.data(), block.size(), option);
        TcliDebug("ResetFwPrivStatsCounters: SDGetPrivStatsEx() return 0x%x(%s)", status, SDGetErrorString(status));
        result = status == SD_OK ? kSuccess : kFirmwareCounterResetFailed;
    }
    TcliDebug("ResetFwPrivStatsCounters:  Return %d", result);
    return result;
}

int ResetLinkStatusCounters(SDMDevice* device) {
    if (!device) return ReportAdapterNotFound();
    if (ResetFwPrivStatsCounters(device, SD_PRIV_STATS_CLEAR_LINK) != kSuccess) {
        return ReportFailure(kCounterResetFailed, "Unable to reset fw counters of this HBA (Instance %u - %s)!",
                             device->DeviceNumber, device->model().c_str());
    }
    ReportSuccess(false, "FW counters of HBA %d (%s) have been reset successfully", device->DeviceNumber,
                  device->model().c_str());
    return kSuccess;
}

}  // namespace mgapi
