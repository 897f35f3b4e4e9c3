// The adapter's built-in tests: loopback and D-Port.
#include "cvsdm/driver/diagnostics.hpp"

#include "cvsdm/common/port_data.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/sd/frame.hpp"
#include "support/clock.hpp"

namespace cvsdm {
namespace {

constexpr int kLoopbackAttempts = 3;
constexpr std::chrono::seconds kLoopbackResetTime{20};
// The firmware asks for a chip reset with this value in place of the CRC error count.
constexpr uint16_t kLoopbackWantsReset = 0x17;

constexpr uint16_t kLoopbackDataError = 0x400C;
constexpr auto kLoopbackResults = std::to_array<CodePair>({
    {0x4000, SD_LOOPBACK_SUCCESS},
    {0x4006, SD_LOOPBACK_PARAMETER_ERROR},
    {0x400B, SD_LOOPBACK_LOOP_DOWN},
    {kLoopbackDataError, SD_LOOPBACK_ERROR},
});

constexpr uint16_t kDportFetchResult = 0;
constexpr uint16_t kDportStart = 2;
constexpr std::chrono::seconds kDportTestTime{90};

SD_UINT32 AttemptLoopback(const SdCall& call, const INT_LOOPBACK_REQ& request, INT_LOOPBACK_RSP& response,
                          MutableByteView received, LOOPBACKSTATUS& result) {
    Clear(MutableBytesOf(response));
    response.BufferLength = static_cast<uint32_t>(received.size());
    result.TestResult = result.CRCErrorCount = result.DisparityErrorCount = result.FrameLengthErrorCount = 0;
    const DriverStatus status = cvfcapi_loopback_test(call.port, request, response);
    CopyBytes(received, response.Buffer);
    result.CommandSent = response.CommandSent;
    return call.translate(status);
}

void ReportLoopback(const SdCall& call, const INT_LOOPBACK_RSP& response, LOOPBACKSTATUS& result) {
    const auto known = Translate(kLoopbackResults, response.CompletionStatus);
    if (!known) call.error("): unknown result value=", Hex{response.CompletionStatus});
    result.TestResult = known.value_or(SD_LOOPBACK_ERROR);
    if (response.CompletionStatus != kLoopbackDataError) return;
    result.CRCErrorCount = response.CrcErrorCount;
    result.DisparityErrorCount = response.DisparityErrorCount;
    result.FrameLengthErrorCount = response.FrameLengthErrorCount;
    result.LastError1 = static_cast<SD_UINT16>(response.IterationCountLastError);
    result.LastError2 = static_cast<SD_UINT16>(response.IterationCountLastError >> 16);
}

SD_UINT32 RunLoopback(const SdCall& call, const INT_LOOPBACK_REQ& request, MutableByteView received,
                      LOOPBACKSTATUS& result) {
    const auto response = NewRecord<INT_LOOPBACK_RSP>();
    if (!response) return call.fail(SD_ERR_NO_MEMORY, "): response mem alloc failed.");
    const int attempts = call.port.isIn(kAllChips - kFixedLayoutChips) ? kLoopbackAttempts : 1;

    SD_UINT32 status = AttemptLoopback(call, request, *response, received, result);
    for (int attempt = 1; attempt < attempts && response->CrcErrorCount == kLoopbackWantsReset; ++attempt) {
        if (const DriverStatus failure = cvfcapi_reset_region(call.port, kActivateChipReset)) {
            return call.check(failure, "): Reset failed. status=");
        }
        support::Sleep(kLoopbackResetTime);
        status = AttemptLoopback(call, request, *response, received, result);
    }
    ReportLoopback(call, *response, result);
    return status;
}

bool IsLoopbackBuffer(const void* buffer, SD_UINT32 size) {
    return size <= SD_LOOPBACK_MAX_SIZE && (buffer || size == 0);
}

}  // namespace

SD_API SD_UINT32 SDRunDiagLoopbackEx(int Device, SD_UINT16, SD_UINT16 TestOptions, const void* pTxBuffer,
                                     SD_UINT32 TxBufferSize, SD_PVOID pRxBuffer, SD_UINT32 RxBufferSize,
                                     SD_UINT32 NumberOfIteration, PLOOPBACKSTATUS pLoopbackStatus) {
    const bool valid =
        pLoopbackStatus && IsLoopbackBuffer(pTxBuffer, TxBufferSize) && IsLoopbackBuffer(pRxBuffer, RxBufferSize);
    return Serve(__func__, Device, {.badHandle = SD_ERR_INVALID_HANDLE, .after = {{valid}}}, [&](const SdCall& call) {
        const auto request = NewRecord<INT_LOOPBACK_REQ>();
        if (!request) return call.fail(SD_ERR_NO_MEMORY, "): reqest mem alloc failed.");
        request->Options = TestOptions;
        request->TransferCount = request->BufferLength = TxBufferSize;
        request->IterationCount = NumberOfIteration;
        CopyBytes(request->Buffer, In(pTxBuffer, TxBufferSize));
        return RunLoopback(call, *request, Out(pRxBuffer, RxBufferSize), *pLoopbackStatus);
    });
}

SD_API SD_UINT32 SDRunDiagLoopback(int Device, SD_UINT16 HbaDevPortNum, SD_UINT16 TestOptions, const void* pTxBuffer,
                                   SD_UINT16 TxBufferSize, SD_PVOID pRxBuffer, SD_UINT16 RxBufferSize,
                                   SD_UINT16 NumberOfIteration, PLOOPBACKSTATUS pLoopbackStatus) {
    return SDRunDiagLoopbackEx(Device, HbaDevPortNum, TestOptions, pTxBuffer, TxBufferSize, pRxBuffer, RxBufferSize,
                               NumberOfIteration, pLoopbackStatus);
}

SD_API SD_UINT32 SDRunDportDiagEx(int Device, SD_UINT16, PDPORT_DATA pDPortData) {
    const SdRules rules{.before = {{pDPortData != nullptr}}, .chips = kFcFlashLayoutChips};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        *pDPortData = {};
        cv_dport_diag test{.options = kDportStart};
        if (const DriverStatus status = cvfcapi_dport_ops(call.port, test)) {
            return call.translate(status, "): dport start callback failed. status=");
        }
        support::Sleep(kDportTestTime);
        test = {.options = kDportFetchResult};
        if (const DriverStatus status = cvfcapi_dport_ops(call.port, test)) {
            return call.translate(status, "): dport result callback failed. status=");
        }
        pDPortData->Mbx1 = test.Mbx1;
        pDPortData->Mbx2 = test.Mbx2;
        CopyBytes(pDPortData->Data, test.buf);
        return SD_OK;
    });
}

}  // namespace cvsdm
