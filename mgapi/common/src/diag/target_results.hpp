// The results of the tests that visit each target of a port: read/write buffer, FC ping, CT ping and trace route.
// They are linked C records, because clients of the management API walk them.
#pragma once

#include <memory>

#include "mgapi/common/src/diag/parameters.hpp"

namespace mgapi {

using sReadWriteBufferTestResult = MGAPI_ReadWriteBufferTestResult;

/// Beside 0 and the kCore codes, a value of iReadWriteBufferTestStatus: the target lacks the command.
inline constexpr int kTargetCommandUnsupported = -1;

inline int TestStatusOf(const sReadWriteBufferTestResult& entry) {
    return static_cast<int>(entry.iReadWriteBufferTestStatus);
}

/// Whether the target failed the test: its transfer, its counters or its presence, or the CT request made of it. A
/// target that lacks the command has not failed it. The XML reports count these.
bool FailedTheTest(const sReadWriteBufferTestResult& entry);
/// FailedTheTest, or the target lacks the command. The console's table counts these.
bool FailedOrLacksTheTest(const sReadWriteBufferTestResult& entry);

/// The library's list, to which the buffer test and the CT tests append.
inline sReadWriteBufferTestResult* gDiagRWBufferTestResultList = nullptr;

void FreeRWBufferTestResultList(sReadWriteBufferTestResult* list);

struct ResultListDeleter {
    void operator()(sReadWriteBufferTestResult* list) const { FreeRWBufferTestResultList(list); }
};
using ResultList = std::unique_ptr<sReadWriteBufferTestResult, ResultListDeleter>;

/// One zeroed entry; null without memory.
ResultList NewResultEntry();
void AppendResult(sReadWriteBufferTestResult*& list, ResultList entry);

/// Both empty the library's list; the second logs each entry.
void FreeDiagRWBufferList();
void DeleteReadWriteBufferTestResultList();

/// The entry of the library's list with the same names and port ID, or null.
sReadWriteBufferTestResult* FindEntryRWBufferTestResultList(const sReadWriteBufferTestResult& wanted);

/// Appends a copy to the library's list, or updates the counters and the status of the target's entry there.
/// Returns 0 or kOutOfMemory.
int AddEntryToRWBufferTestResultList(const sReadWriteBufferTestResult& entry);

// ---- The older front end's console

/// The settings, then a table of the list. Counts its failures in g_iDiagTotalErrors, and sets g_iDiagResult by that.
void PrintDiagnosticsReadWriteBufferResult(const SDMDevice* device, const sReadWriteBufferTestResult* list,
                                           sDiagnosticsParameter* parameters, int mode);
/// One line for each entry, with the number of the pass.
void PrintDiagnosticsReadWriteBufferResult2(const SDMDevice* device, const sReadWriteBufferTestResult* list,
                                            const sDiagnosticsParameter* parameters, int mode);
void PrintDiagnosticsReadWriteBufferHeader();

}  // namespace mgapi
