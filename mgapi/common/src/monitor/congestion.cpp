#include "mgapi/common/src/monitor/congestion.hpp"

#include <algorithm>
#include <bit>
#include <cinttypes>

#include "formats/congestion_text.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/monitor/congestion_counters.hpp"
#include "mgapi/common/src/monitor/record_chain.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/text.hpp"

namespace mgapi {

support::StopSignal g_bStopGetSanCongMgmtStat;

namespace {

using support::Format;
using support::SetFieldText;

// Bits of SCMHOSTCONFIG::Controls.
constexpr uint8_t kClearFirstGeneration = 0x1;
constexpr uint8_t kClearSecondGeneration = 0x2;

// A generation: its entry, the device library's record of counters, its words in messages, its two reads and what an
// entry keeps of each.
struct SecondGeneration {
    using Entry = SANCONGMGMTV2;
    using Counters = SCMSTATISTICS;
    static constexpr const char* kReader = "GetSCMRStatistics";
    static constexpr const char* kFeature = "SCMR";
    static constexpr const char* kTargetRead = "SDGetPortSCMStatisticsFC";
    static constexpr auto readPort = SDGetSCMStatistics;
    static constexpr auto readTarget = SDGetPortSCMStatisticsFC;

    static std::string timeStamp() { return CoreGetTimestamp(kTimestampDate); }

    // The entry's record is the API's, laid out as the device library's.
    static MGAPI_SCMSTATISTICS ofPort(SCMSTATISTICS read) {
        std::ranges::fill(read.Reserved, 0);
        return std::bit_cast<MGAPI_SCMSTATISTICS>(read);
    }

    static MGAPI_SCMSTATISTICS ofTarget(const SCMSTATISTICS& read) {
        const auto counters = std::bit_cast<MGAPI_SCMSTATISTICS>(read);
        MGAPI_SCMSTATISTICS kept{};
        for (const CongestionCounter& counter : congestion_counter::kOfTarget) {
            kept.*counter.value = counters.*counter.value;
            TcliDebug("%s: %s=%" PRIu64, kReader, counter.label.get(), static_cast<uint64_t>(kept.*counter.value));
        }
        return kept;
    }
};

struct FirstGeneration {
    using Entry = SANCONGMGMT;
    using Counters = STATISTICS;
    static constexpr const char* kReader = "GetSCMStatistics";
    static constexpr const char* kFeature = "SCM";
    static constexpr const char* kTargetRead = "SDGetPortStatisticsFC";
    static constexpr auto readPort = SDGetStatistics;
    static constexpr auto readTarget = SDGetPortStatisticsFC;

    static std::string timeStamp() { return TwelveHourTime(); }

    static STATISTICS ofPort(const STATISTICS& read) {
        return {.ControllerErrorCount = read.ControllerErrorCount,
                .LinkFailureCount = read.LinkFailureCount,
                .LossOfSyncCount = read.LossOfSyncCount,
                .LossOfSignalCount = read.LossOfSignalCount,
                .PrimitiveSeqProtocolErrorCount = read.PrimitiveSeqProtocolErrorCount,
                .InvalidTransmissionWordCount = read.InvalidTransmissionWordCount,
                .InvalidCRCCount = read.InvalidCRCCount,
                .CongestionAlarm = read.CongestionAlarm,
                .CongestionWarning = read.CongestionWarning};
    }

    static STATISTICS ofTarget(STATISTICS read) {
        read.ControllerErrorCount = 0;
        read.CongestionAlarm = read.CongestionWarning = 0;
        std::ranges::fill(read.Reserved, 0);
        return read;
    }
};

template <typename Generation>
class Reader {
public:
    using Entry = typename Generation::Entry;

    explicit Reader(Entry*& list) : list_(list) {}

    int read(const SDMDevice* device) {
        TcliDebug("%s: Enter...", Generation::kReader);
        g_bStopGetSanCongMgmtStat.reset();
        if (!device) {
            ReportNoCompatibleHba();
            return giveUp(kFeatureUnsupported);
        }
        LooseRecord<Entry> entry = newEntry(*device, kInitiatorLoopId, "Port", kNoCongestionManagementText);
        if (!entry) return giveUp(ReportOutOfMemory());
        if ((CoreGetSanCongMgmtFabricConnectionMode(device) & formats::kFabricManagesCongestion) == 0) {
            entry->Result = kCongestionUnavailable;
            append(std::move(entry));
            return giveUp(kSuccess);
        }
        readPort(*device, *entry);
        append(std::move(entry));

        for (const SDMTarget& target : device->TargetList) {
            if (g_bStopGetSanCongMgmtStat.stopRequested()) break;
            entry = newEntry(target, target.TargetLoopID, "FCP Disk", "Failed");
            if (!entry) {
                TcliDebug("%s: Unable to allocate memory for return result!", Generation::kReader);
                return giveUp(kOutOfMemory);
            }
            readTarget(*device, target, *entry);
            append(std::move(entry));
        }
        return list_ ? kSuccess : kCongestionUnreadable;
    }

private:
    using Counters = typename Generation::Counters;

    static int giveUp(int result) {
        g_bStopGetSanCongMgmtStat.requestStop();
        return result;
    }

    static void fail(Entry& entry, int result, const std::string& message) {
        entry.Result = result;
        SetFieldText(entry.Message, message);
    }

    template <typename Port>
    LooseRecord<Entry> newEntry(const Port& port, uint32_t loopId, const char* type, const char* message) const {
        LooseRecord<Entry> entry = NewRecord<Entry>();
        if (!entry) return entry;
        port.nodeWwn().copyTo(entry->NodeWWN);
        port.portWwn().copyTo(entry->PortWWN);
        support::CopyBytes(entry->PortID, port.portId());
        entry->LoopID = loopId;
        SetFieldText(entry->DeviceType, type);
        SetFieldText(entry->Message, message);
        SetFieldText(entry->TimeStamp, timeStamp_);
        return entry;
    }

    static void readPort(const SDMDevice& device, Entry& entry) {
        Counters counters{};
        const SD_UINT32 status = Generation::readPort(device.DeviceHandle, kOnlyPort, &counters);
        if (status == SD_OK) {
            entry.Statistics = Generation::ofPort(counters);
            return;
        }
        TcliDebug("%s: SDGetStatistics failed with error %d (%s)!", Generation::kReader, status,
                  SDGetErrorString(status));
        fail(entry, kCongestionUnreadable,
             Format("Unable to retrieve %s statistics for initiator!", Generation::kFeature));
    }

    static void readTarget(const SDMDevice& device, const SDMTarget& target, Entry& entry) {
        const std::string name = WwnTextLower(entry.PortWWN);
        if (!target.isOnline()) {
            SetFieldText(entry.DeviceType, "Device");
            fail(entry, kInvalidTarget, Format("Target (%s) not present. Skipping...", name.c_str()));
            return;
        }
        const DESTINATIONADDRESS address = target.address();
        Counters counters{};
        const SD_UINT32 status = Generation::readTarget(device.DeviceHandle, kOnlyPort, &address, &counters);
        if (status == SD_OK) {
            entry.Statistics = Generation::ofTarget(counters);
            return;
        }
        const std::string reason = SdFailureText(status);
        TcliDebug("%s: %s() (%s) returns %s", Generation::kReader, Generation::kTargetRead, name.c_str(),
                  reason.c_str());
        fail(entry, kCongestionUnreadable,
             status == SD_ERR_MAILBOX_FAILED
                 ? "Device has been removed " + reason
                 : Format("Unable to query target for %s stats %s", Generation::kFeature, reason.c_str()));
    }

    void append(LooseRecord<Entry> entry) {
        if (g_bStopGetSanCongMgmtStat.stopRequested()) return;
        TcliDebug("%s: Adding %s entry %s", Generation::kReader, list_ ? "next" : "first",
                  WwnText(entry->PortWWN).c_str());
        AppendRecord(list_, std::move(entry));
    }

    Entry*& list_;
    std::string timeStamp_ = Generation::timeStamp();
};

template <typename Entry>
void FreeEntries(Entry* list) {
    for (const Entry* entry = list; entry; entry = entry->next) {
        TcliDebug("FreeScmStatsList: Deleting %s", WwnText(entry->PortWWN).c_str());
    }
    FreeChain(list);
}

template <typename Entry>
int AddEntry(Entry*& list, Entry* entry) {
    if (!entry) return kFailure;
    if (!list) entry->next = nullptr;
    AppendRecord(list, LooseRecord<Entry>(entry));
    return kSuccess;
}

int ClearCounters(SDMDevice& device) {
    if (const int result = RequireCongestionFeature(device)) return result;
    if (const int result = RequireCongestionFabric(device)) return result;
    SCMHOSTCONFIG request{};
    if (CoreIsDriverWithSanCongMgmtSupport(&device)) request.Controls |= kClearFirstGeneration;
    if (CoreIsDriverWithSanCongMgmtV2Support(&device)) request.Controls |= kClearSecondGeneration;
    if (const int result = RequireDriverSupport(request.Controls != 0)) return result;

    TcliDebug("SANCongMgmtResetStatistics: Set control option=0x%x", request.Controls);
    const SD_UINT32 status = SDSendSCMMgmt(device.DeviceHandle, kOnlyPort, &request);
    TcliDebug("SANCongMgmtResetStatistics: SDSendSCMMgmt() returns 0x%x (%s)", status, SDGetErrorString(status));
    if (status != SD_OK) {
        return ReportFailure(kCongestionResetFailed, "Unable to reset statistics of HBA instance %d (%s)!",
                             device.DeviceNumber, device.model().c_str());
    }
    ReportSuccess(false, "Congestion stats of HBA %d (%s) have been reset successfully", device.DeviceNumber,
                  device.model().c_str());
    return kSuccess;
}

}  // namespace

int GetSCMRStatistics(SDMDevice* device, SANCONGMGMTV2*& list) { return Reader<SecondGeneration>(list).read(device); }
int GetSCMStatistics(SDMDevice* device, SANCONGMGMT*& list) { return Reader<FirstGeneration>(list).read(device); }

void FreeScmrStatsList(SANCONGMGMTV2* list) { FreeEntries(list); }
void FreeScmStatsList(SANCONGMGMT* list) { FreeEntries(list); }

int AddEntryToScmrStatisticsList(SANCONGMGMTV2* entry) { return AddEntry(g_pSanCongMgmtV2, entry); }
int AddEntryToScmStatisticsList(SANCONGMGMT* entry) { return AddEntry(g_pSanCongMgmt, entry); }

int SANCongMgmtResetStatistics(SDMDevice* device) {
    TcliDebug("SANCongMgmtResetStatistics: Enter...");
    if (!device) return kCongestionResetFailed;
    const int result = ClearCounters(*device);
    TcliDebug("SANCongMgmtResetStatistics: returns %d", result);
    return result;
}

int RequireCongestionFeature(SDMDevice& device) {
    return CheckFeatureSupport(&device, Feature::CongestionManagement) ? kSuccess : ReportFeatureUnsupported(device);
}

int RequireCongestionFabric(const SDMDevice& device) {
    // Any set flag of the fabric connection is enough for a reset or a monitor to go on; only the readers ask for bit
    // 0, so with other flags alone a reset succeeds and a monitor runs, reading the "not available" entry of the port
    // each time.
    if (CoreGetSanCongMgmtFabricConnectionMode(&device) != 0) return kSuccess;
    return ReportFailure(kCongestionUnavailable, "%s", kNoCongestionManagementText);
}

int RequireDriverSupport(bool supported) {
    return supported ? kSuccess : ReportFailure(kDriverUnsupported, "Command aborted (Unsupported OS or driver)!");
}

}  // namespace mgapi
