#include "mgapi/common/src/diag/target_pass.hpp"

#include "formats/target_test_messages.hpp"
#include "mgapi/common/src/diag/exclusions.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using Entry = sReadWriteBufferTestResult;
using support::Format;
using support::SetFieldText;

/// The caller may list port IDs to skip behind a marker in the reserved bytes of its parameters.
bool IsSkippedByCaller(const sDiagnosticsParameter& parameters, const SDMTarget& target) {
    constexpr uint8_t kMarker = 'D';
    constexpr size_t kMaxIds = 20;
    const support::ByteView list(parameters.acReserved);
    if (list[0] != kMarker) return false;
    for (size_t i = 0; i < kMaxIds; ++i) {
        const PortId id = list.read<PortId>(sizeof kMarker + i * sizeof(PortId)).value_or(PortId{});
        if (id == PortId{}) break;
        if (id == target.portId()) return true;
    }
    return false;
}

void Identify(const SDMTarget& target, Entry& entry) {
    constexpr uint16_t kNoLoopId = 0xFFFF;
    const PortId id = target.portId();
    entry.iLoopID = target.TargetLoopID != kNoLoopId ? target.TargetLoopID : id[0] << 16 | id[1] << 8 | id[2];
    support::CopyBytes(entry.acPortID, id);
    target.nodeWwn().copyTo(entry.acNodeWWN);
    target.portWwn().copyTo(entry.acPortWWN);
    entry.status.iStatus = kDiagFailed;
    SetFieldText(entry.acReadWriteBufferTestMessage, "Failed");
}

void StoreIncrease(const STATISTICS& before, const STATISTICS& after, Entry& entry) {
    entry.lLinkFailure = static_cast<int32_t>(after.LinkFailureCount - before.LinkFailureCount);
    entry.lSyncLoss = static_cast<int32_t>(after.LossOfSyncCount - before.LossOfSyncCount);
    entry.lSignalLoss = static_cast<int32_t>(after.LossOfSignalCount - before.LossOfSignalCount);
    entry.lInvalidCRC = static_cast<int32_t>(after.InvalidCRCCount - before.InvalidCRCCount);
}

/// The words for a reading of the counters that fails.
struct Reading {
    const char* logPrefix;
    const char* message;
    const char* when;
};
constexpr Reading kBeforeTest{"Debug: ", "Get link stats failed", "pre-test"};
constexpr Reading kAfterTest{"", "Failed", "post-test"};

}  // namespace

TargetPass::TargetPass(SDMDevice& device, sDiagnosticsParameter& parameters, const char* name, const char* shortName)
    : device_(device), parameters_(parameters), shortName_(shortName) {
    if (parameters.iReserved <= kMaxTargetDataSize) return;
    parameters.iReserved = kMaxTargetDataSize;
    TcliDebug("%s: Modified data size to %d (Max)\n", name, parameters.iReserved);
}

Entry* TargetPass::run(Entry*& list) {
    for (SDMTarget& target : device_.TargetList) {
        if (DiagAborted()) break;
        if (IsSkippedByCaller(parameters_, target) || IsExcludedTarget(device_, target)) continue;
        ResultList entry = NewResultEntry();
        if (!entry) {
            TcliDebug("%s: Unable to allocate memory for result statistical information", shortName_);
            g_bDiagErr = 1;
            break;
        }
        if (g_bDiagErr) holdPatternAfterError();
        Identify(target, *entry);
        test(target, *entry);
        const bool keep = conclude(*entry);
        const int status = TestStatusOf(*entry);
        // Judged once, from the entry's final word, so that a failed iteration or a failed post-test read marks the
        // run as failed too: otherwise stop-on-error would let a run with failed targets carry on as clean.
        if (status != kSuccess && status != kTargetCommandUnsupported) g_bDiagErr = 1;
        if (keep) AppendResult(list, std::move(entry));
    }
    return list;
}

void TargetPass::test(SDMTarget& target, Entry& entry) {
    if (!target.isOnline()) {
        fail(entry, kCoreTargetNotPresent, formats::kTargetNotPresent,
             Format("Target (%s) not present. Skipping...", TargetText(target).c_str()));
        entry.status.iStatus = kDiagTargetNotPresent;
        return;
    }
    if (!admits(target, entry)) return;

    const auto readCounters = [&](const Reading& reading, STATISTICS& counters) {
        const DESTINATIONADDRESS address = target.address();
        const SD_UINT32 status = SDGetPortStatisticsFC(device_.DeviceHandle, kOnlyPort, &address, &counters);
        if (status == SD_OK) return true;
        const std::string why = SdFailureText(status);
        // "pre link test status" is the log's wording for both readings; only the prefix tells them apart.
        TcliDebug("%sUnable to query target (%s) for pre link test status %s", reading.logPrefix,
                  TargetText(target).c_str(), why.c_str());
        holdPatternAfterError();
        // The firmware refuses the mailbox command for a port that it is no longer logged in to.
        if (status == SD_ERR_MAILBOX_FAILED) {
            fail(entry, kCoreStatisticsUnreadable, "Device has been removed", "Device has been removed " + why);
        } else {
            fail(entry, kCoreStatisticsUnreadable, reading.message,
                 Format("Unable to query target for %s link status %s", reading.when, why.c_str()));
        }
        return false;
    };
    STATISTICS before{};
    STATISTICS after{};
    if (!readCounters(kBeforeTest, before)) return;
    StoreIncrease({}, before, entry);
    exercise(target, entry);
    if (TestStatusOf(entry) != kSuccess || !readCounters(kAfterTest, after)) return;
    StoreIncrease(before, after, entry);
    judge(entry);
}

void TargetPass::judge(Entry& entry) {
    if (entry.lLinkFailure == 0 && entry.lSyncLoss == 0 && entry.lSignalLoss == 0 && entry.lInvalidCRC == 0) {
        pass(entry, "Success");
        return;
    }
    fail(entry, kCoreLinkErrors, "Error ",
         Format("\tLnkFailure: %d SyncLoss: %d SignalLoss: %d InvalidCRC: %d\n", entry.lLinkFailure, entry.lSyncLoss,
                entry.lSignalLoss, entry.lInvalidCRC));
}

void TargetPass::holdPatternAfterError() {
    if (parameters_.iStopOnError == MGAPI_ON_ERROR_LOOP && parameters_.iPatternType == MGAPI_PATTERN_RANDOM) {
        parameters_.iPatternType = MGAPI_PATTERN_CUSTOM;
    }
}

bool TargetPass::continuesAfter(int iterations) const {
    return iterations < (parameters_.iTestContinuous ? kDefaultIterations : parameters_.iNumberOfTest) &&
           !DiagAborted();
}

void TargetPass::fail(Entry& entry, int status, std::string_view message, std::string_view detail) {
    entry.iReadWriteBufferTestStatus = static_cast<uint32_t>(status);
    SetFieldText(entry.acReadWriteBufferTestMessage, message);
    SetFieldText(entry.status.acStatus, detail);
}

void TargetPass::pass(Entry& entry, std::string_view message) {
    entry.status.iStatus = kSuccess;
    SetFieldText(entry.acReadWriteBufferTestMessage, message);
}

std::string SenseData::text() const {
    constexpr size_t kCode = 12;
    constexpr size_t kQualifier = 13;
    return Format("Sense Key:  0x%x, asc:  0x%x, ascq:  0x%x.", key(), bytes[kCode], bytes[kQualifier]);
}

SD_UINT32 SendToTarget(const SDMDevice& device, const SDMTarget& target, const CommandBlock& command,
                       support::ByteView dataOut, support::MutableByteView dataIn, SenseData& sense) {
    const auto sizeOf = [](const auto& bytes) { return static_cast<SD_UINT32>(bytes.size()); };
    const DESTINATIONADDRESS address = target.address();
    sense = {};
    return SDSendScsiPassThruFC(device.DeviceHandle, &address, command.data(), sizeOf(command), dataOut.data(),
                                sizeOf(dataOut), dataIn.data(), sizeOf(dataIn), sense.bytes.data(),
                                sizeOf(sense.bytes));
}

std::string TargetText(const SDMTarget& target) { return WwnTextLower(target.portWwn().bytes); }

}  // namespace mgapi
