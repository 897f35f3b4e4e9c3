#include "mgapi/common/src/diag/target_results.hpp"

#include <algorithm>
#include <utility>

#include "mgapi/common/src/diag/settings_display.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/memory.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using Entry = sReadWriteBufferTestResult;
using support::SameBytes;

bool HasAddress(const Entry& entry) { return !support::AllBytesAre(entry.acPortID, 0); }

std::string CountersText(const Entry& entry) {
    return support::Format("%10d %8d %8d %8d %8d %s", entry.lDataMiscompare, entry.lLinkFailure, entry.lSyncLoss,
                           entry.lSignalLoss, entry.lInvalidCRC, entry.acReadWriteBufferTestMessage);
}

/// As much of one of the entry's buffers as took part in the miscompare.
std::string ComparedBytes(const Entry& entry, support::ByteView buffer) {
    return support::HexText(buffer.clamp(0, static_cast<size_t>(entry.iReserved)), " ");
}

}  // namespace

bool FailedTheTest(const Entry& entry) {
    // The two failures of a CT request count too, or a run whose every ping was rejected would end as a success.
    static constexpr int kFailures[] = {kCoreTargetNotPresent, kCoreWriteBufferFailed,    kCoreReadBufferFailed,
                                        kCoreLinkErrors,       kCoreStatisticsUnreadable, kCoreDataMiscompare,
                                        kCoreAdapterNotOpened, kCoreCtRequestFailed};
    return std::ranges::count(kFailures, TestStatusOf(entry)) != 0;
}

bool FailedOrLacksTheTest(const Entry& entry) {
    return FailedTheTest(entry) || TestStatusOf(entry) == kTargetCommandUnsupported;
}

void FreeRWBufferTestResultList(Entry* list) {
    while (list) CoreFree(std::exchange(list, list->next));
}

ResultList NewResultEntry() { return ResultList(static_cast<Entry*>(CoreZMalloc(sizeof(Entry)))); }

void AppendResult(Entry*& list, ResultList entry) {
    Entry** end = &list;
    while (*end) end = &(*end)->next;
    *end = entry.release();
}

void FreeDiagRWBufferList() { FreeRWBufferTestResultList(std::exchange(gDiagRWBufferTestResultList, nullptr)); }

void DeleteReadWriteBufferTestResultList() {
    for (const Entry* entry = gDiagRWBufferTestResultList; entry; entry = entry->next) {
        TcliDebug("DeleteReadWriteBufferTestResultList: Deallocating R/W Buffer Test entry %02X-%02x-%02X...",
                  entry->acPortID[0], entry->acPortID[1], entry->acPortID[2]);
    }
    FreeDiagRWBufferList();
}

Entry* FindEntryRWBufferTestResultList(const Entry& wanted) {
    for (Entry* entry = gDiagRWBufferTestResultList; entry; entry = entry->next) {
        if (SameBytes(entry->acPortWWN, wanted.acPortWWN) && SameBytes(entry->acNodeWWN, wanted.acNodeWWN) &&
            SameBytes(entry->acPortID, wanted.acPortID)) {
            return entry;
        }
    }
    return nullptr;
}

int AddEntryToRWBufferTestResultList(const Entry& entry) {
    const std::string wwpn = WwnTextLower(entry.acPortWWN);
    if (Entry* listed = FindEntryRWBufferTestResultList(entry)) {
        listed->lDataMiscompare = entry.lDataMiscompare;
        listed->lLinkFailure = entry.lLinkFailure;
        listed->lSyncLoss = entry.lSyncLoss;
        listed->lSignalLoss = entry.lSignalLoss;
        listed->lInvalidCRC = entry.lInvalidCRC;
        listed->iReadWriteBufferTestStatus = entry.iReadWriteBufferTestStatus;
        listed->status = entry.status;
        TcliDebug(
            "AddEntryToRWBufferTestResultList: Updating %s (%s):\nLinkFailure=%d SyncLoss=%d SignalLoss=%d "
            "InvalidCRC=%d",
            wwpn.c_str(), WwnTextLower(entry.acPortID).c_str(), entry.lLinkFailure, entry.lSyncLoss, entry.lSignalLoss,
            entry.lInvalidCRC);
        return kSuccess;
    }
    ResultList copy = NewResultEntry();
    // The list keeps a copy of its own; without room for it nothing was added, which 0 would claim.
    if (!copy) return kOutOfMemory;
    *copy = entry;
    copy->next = nullptr;
    TcliDebug("AddEntryToRWBufferTestResultList: Added (%s) %s", gDiagRWBufferTestResultList ? "Next node" : "first",
              wwpn.c_str());
    AppendResult(gDiagRWBufferTestResultList, std::move(copy));
    return kSuccess;
}

void PrintDiagnosticsReadWriteBufferResult(const SDMDevice* device, const Entry* list,
                                           sDiagnosticsParameter* parameters, int mode) {
    if (!list || !parameters) return;
    PrintDiagnosticsDataParams(device, *parameters, mode);
    tcfxPrint("%-8s %10s %8s %8s %8s %8s %s", "", "Data", "Link", "Sync", "Signal", "Invalid", "Diagnostic");
    tcfxPrint("%-8s %10s %8s %8s %8s %8s %s", "Port ID", "Miscompare", "Failure", "Loss", "Loss", "CRC", "Status");
    for (const Entry* entry = list; entry; entry = entry->next) {
        if (!HasAddress(*entry)) continue;
        tcfxPrint("%s %s", WwnText(entry->acPortID).c_str(), CountersText(*entry).c_str());
        if (TestStatusOf(*entry) == kCoreDataMiscompare) {
            tcfxPrint("Expected: %s", ComparedBytes(*entry, entry->acSendBuffer).c_str());
            tcfxPrint("Received: %s", ComparedBytes(*entry, entry->acReserved).c_str());
        }
        if (FailedOrLacksTheTest(*entry)) ++g_iDiagTotalErrors;
        TcliDebug("%s", entry->status.acStatus);
    }
    g_iDiagResult = g_iDiagTotalErrors > 0 ? kDiagFailed : kSuccess;
}

void PrintDiagnosticsReadWriteBufferResult2(const SDMDevice* device, const Entry* list,
                                            const sDiagnosticsParameter* parameters, int /*mode*/) {
    if (!device || !parameters) return;
    const bool byLoopId = device->DevicePortProperty.ConnectionMode == SD_CONNECTION_POINT_TO_POINT;
    for (const Entry* entry = list; entry; entry = entry->next) {
        if (!HasAddress(*entry)) continue;
        const std::string address = byLoopId ? std::to_string(entry->iLoopID) : WwnText(entry->acPortID);
        tcfxPrint("%5d %-8s %s", g_TotalRun - 1, address.c_str(), CountersText(*entry).c_str());
        if (TestStatusOf(*entry) != kCoreDataMiscompare) continue;
        debugPrint(kDebugPrintDetail, "Expected: %s", ComparedBytes(*entry, entry->acSendBuffer).c_str());
        debugPrint(kDebugPrintDetail, "Received: %s", ComparedBytes(*entry, entry->acReserved).c_str());
    }
}

void PrintDiagnosticsReadWriteBufferHeader() {
    tcfxPrint("*****************************");
    tcfxPrint("* Press <Enter> key to Stop *");
    tcfxPrint("*****************************");
}

}  // namespace mgapi
