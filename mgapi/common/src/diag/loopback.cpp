#include "mgapi/common/src/diag/loopback.hpp"

#include <cvsdm/sd_unsupported.h>

#include <algorithm>
#include <memory>

#include "mgapi/common/src/diag/patterns.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/memory.hpp"

namespace mgapi {

constinit std::unique_ptr<sLoopbackTestResult> gDiagLoopbackTestResult;

namespace {

using support::Bytes;
using support::CopyBytes;
using support::MutableByteView;
using support::SetFieldText;

constexpr int kAttempts = 30;
constexpr int32_t kMinDataSize = 8;
constexpr int32_t kMaxDataSize = SD_LOOPBACK_MAX_SIZE;
constexpr int32_t kFullFramePayload = 2048;

constexpr std::array<uint8_t, 12> kCrpat{0xBE, 0xD7, 0x23, 0x47, 0x6B, 0x8F, 0xB3, 0x14, 0x5E, 0xFB, 0x35, 0x59};
constexpr size_t kCrpatSize = 192;
constexpr uint8_t kCspatByte = 0x7F;
constexpr size_t kCspatSize = 2048;
constexpr size_t kCjtpatSize = 228;
constexpr size_t kCjtpatPadding = 4;

bool IsPointToPoint(const sDiagnosticsParameter& test) {
    return test.uPortConnectionMode == SD_CONNECTION_POINT_TO_POINT;
}

bool IsExternalPointToPoint(const sDiagnosticsParameter& test) {
    return test.iLoopBackType == kLoopbackExternal && IsPointToPoint(test);
}

bool SendsEchoFrame(const sDiagnosticsParameter& test) { return test.iLoopBackType == kLoopbackFabricEcho; }

uint16_t OptionsWord(const sDiagnosticsParameter& test) {
    constexpr uint16_t k10Bit = 0x00F0;
    constexpr uint16_t kInternal = 0x00F1;
    constexpr uint16_t kExternal = 0x00F2;
    constexpr uint16_t kAsEcho = 0x8000;
    switch (test.iLoopBackType) {
        case kLoopback10Bit: return k10Bit;
        case kLoopback1Bit:
        case kLoopbackInternal: return kInternal;
        default: return IsExternalPointToPoint(test) ? kExternal | kAsEcho : kExternal;
    }
}

// ---- The transmit buffer

size_t TransmitSize(const sDiagnosticsParameter& test) {
    if (SendsEchoFrame(test)) return kEchoFrameSize;
    switch (test.iPatternType) {
        case MGAPI_PATTERN_CRPAT: return kCrpatSize;
        case MGAPI_PATTERN_CJTPAT: return kCjtpatSize + kCjtpatPadding;
        case MGAPI_PATTERN_CSPAT: return kCspatSize;
        default: break;
    }
    // The port sends this as an ECHO, whose command word has to fit into the frame too.
    if (IsExternalPointToPoint(test) && test.iReserved == kFullFramePayload) {
        return kFullFramePayload - kEchoCommandWord.size();
    }
    const int32_t size = std::max(test.iReserved, kMinDataSize);
    return test.iLoopBackType == kLoopbackMaxIo ? std::min(size, kMaxDataSize) : size;
}

/// Low-density words, then the transition to high density and back in the last 64 bytes.
void FillCjtpat(MutableByteView buffer) {
    constexpr uint8_t kLowDensity = 0x7E;
    constexpr uint8_t kHighDensity = 0xB5;
    constexpr size_t kTailSize = 64;
    constexpr std::array<uint8_t, 6> kTailBegin{0x7E, 0x7E, 0x7E, 0x74, 0x7E, 0xAB};
    constexpr std::array<uint8_t, 7> kTailEnd{0x5E, 0x4A, 0x7E, 0x7E, 0x7E, 0x7E, 0xFE};
    std::ranges::fill(buffer, kLowDensity);
    const MutableByteView tail = buffer.last(kTailSize);
    std::ranges::fill(tail, kHighDensity);
    tail.write(0, kTailBegin);
    tail.write(kTailSize - kTailEnd.size(), kTailEnd);
}

/// Settles the eight bytes of a pattern that is not a fixed one, and notes them in the result.
void ChoosePatternBytes(sDiagnosticsParameter& test, sLoopbackTestResult& result) {
    if (test.iPatternType == MGAPI_PATTERN_RANDOM) {
        if (!g_bGenerateRandom) return;
        DrawRandomPattern(test.acTestPattern);
    } else if (test.iPatternType == MGAPI_PATTERN_CUSTOM) {
        CopyBytes(test.acTestPattern, CustomizedDataPattern);
    } else if (SendsEchoFrame(test)) {
        return;
    }
    CopyBytes(result.acReserved, test.acTestPattern);
}

void FillTransmitBuffer(MutableByteView buffer, sDiagnosticsParameter& test, sLoopbackTestResult& result) {
    const bool echo = SendsEchoFrame(test);
    const MutableByteView data = buffer.clamp(echo ? kEchoCommandWord.size() : 0);
    switch (test.iPatternType) {
        case MGAPI_PATTERN_CRPAT: RepeatPattern(data, kCrpat); break;
        case MGAPI_PATTERN_CJTPAT: FillCjtpat(echo ? data : data.clamp(0, kCjtpatSize)); break;
        case MGAPI_PATTERN_CSPAT: std::ranges::fill(data, kCspatByte); break;
        default: ChoosePatternBytes(test, result); RepeatPattern(data, test.acTestPattern);
    }
    const bool fixedPattern = FixedPatternName(test.iPatternType) != nullptr;
    if (echo || IsExternalPointToPoint(test) || (fixedPattern && IsPointToPoint(test))) {
        CopyBytes(buffer, kEchoCommandWord);
    }
}

// ---- Outcomes

void SetOutcome(sLoopbackTestResult& result, int32_t testStatus, int status, std::string_view message) {
    result.iLoopbackTestStatus = testStatus;
    result.status.iStatus = status;
    SetFieldText(result.acLoopbackTestMessage, message);
}

struct MemoryTexts {
    const char* message;
    const char* detail;
};

MemoryTexts TransmitMemoryTexts(const sDiagnosticsParameter& test) {
    if (SendsEchoFrame(test)) return {"Memory error", "Echo ELS pattern error."};
    switch (test.iPatternType) {
        case MGAPI_PATTERN_RANDOM: return {"Memory Error", "Random pattern error."};
        case MGAPI_PATTERN_CRPAT: return {"Memory error", "CRPAT pattern error."};
        case MGAPI_PATTERN_CJTPAT: return {"Memory error", "CJTPAT pattern error."};
        case MGAPI_PATTERN_CSPAT: return {"Memory error", "CSPAT error."};
        case MGAPI_PATTERN_CUSTOM: return {"Memory error", "Customized pattern error."};
        case MGAPI_PATTERN_HEX: return {"Memory error", "Pre-defined pattern error."};
        default: return {"Memory error!", "Default pattern error!"};
    }
}

bool Allocate(Bytes& buffer, size_t size, const MemoryTexts& texts, sLoopbackTestResult& result) {
    if (support::TryResize(buffer, size)) return true;
    SetOutcome(result, kOutOfMemory, kOutOfMemory, texts.message);
    SetFieldText(result.status.acStatus, texts.detail);
    return false;
}

void LogFailure(SD_UINT32 status) {
    TcliDebug("\nDiagLoopbackTest: SDRunDiagLoopback failed %s", SdFailureText(status).c_str());
}

void AddErrorCounts(const LOOPBACKSTATUS& answer, sLoopbackTestResult& result) {
    // Unsigned, so that a record that is never reset wraps round instead of overflowing.
    const auto add = [](int32_t& sum, uint32_t count) {
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + count);
    };
    add(result.lCRCError, answer.CRCErrorCount);
    add(result.lDisparityError, answer.DisparityErrorCount);
    add(result.lFrameLengthError, answer.FrameLengthErrorCount);
    if (result.lCRCError == 0 && result.lDisparityError == 0 && result.lFrameLengthError == 0) return;
    SetFieldText(result.status.acStatus,
                 support::Format("CRCError=0x%04x DisparityError==0x%04x FrameLengthError=0x%04x\n", result.lCRCError,
                                 result.lDisparityError, result.lFrameLengthError));
}

enum class Next { Finish, Retry };

// Every outcome but Success leaves an error status behind: a status of 0, or a test status of Success, would read
// as a passed test.
Next RecordAnswer(const LOOPBACKSTATUS& answer, sLoopbackTestResult& result) {
    switch (answer.TestResult) {
        case SD_LOOPBACK_SUCCESS:
            SetOutcome(result, SD_LOOPBACK_SUCCESS, kSuccess, "Success");
            result.lCRCError = result.lDisparityError = result.lFrameLengthError = 0;
            return Next::Finish;
        case SD_LOOPBACK_PARAMETER_ERROR:
            SetOutcome(result, SD_LOOPBACK_PARAMETER_ERROR, kDiagInvalidParameters, "Param Error");
            return Next::Finish;
        case SD_LOOPBACK_LOOP_DOWN:
            SetOutcome(result, SD_LOOPBACK_LOOP_DOWN, kDiagLoopDown, "Loop Down");
            return Next::Finish;
        case SD_LOOPBACK_ERROR:
            LogFailure(SD_LOOPBACK_ERROR);
            SetOutcome(result, SD_LOOPBACK_ERROR, kDiagFailed, "Error");
            AddErrorCounts(answer, result);
            return Next::Retry;
        default: SetOutcome(result, SD_LOOPBACK_ERROR, kDiagFailed, "Failure"); return Next::Finish;
    }
}

Next RecordFailedCall(SD_UINT32 status, const LOOPBACKSTATUS& answer, sLoopbackTestResult& result) {
    LogFailure(status);
    if (status == SD_ERR_BUSY) {
        SetOutcome(result, SD_LOOPBACK_ERROR, kDiagFailed, "Failure");
        return Next::Retry;
    }
    TcliDebug("\nDiagLoopbackTest: SDRunDiagLoopback (loopBackStatus.TestResult)=0x%x", answer.TestResult);
    const bool notFound = status == SD_ERR_DEVICE_NOT_FOUND;
    SetOutcome(result, SD_LOOPBACK_ERROR, kDiagFailed,
               notFound ? "DevNotFound" : support::Format("Error=0x%x (%s)", status, SDGetErrorString(status)));
    return notFound ? Next::Retry : Next::Finish;
}

// ---- The request

SD_UINT32 Send(const SDMDevice& device, const sDiagnosticsParameter& test, const Bytes& transmit, Bytes& receive,
               LOOPBACKSTATUS& answer) {
    constexpr SD_UINT32 kMaxIoThreads = 10;
    const auto size = static_cast<SD_UINT32>(transmit.size());
    const auto iterations = static_cast<uint16_t>(test.iSeconds);
    if (test.iLoopBackType != kLoopbackMaxIo) {
        return SDRunDiagLoopbackEx(device.DeviceHandle, kOnlyPort, OptionsWord(test), transmit.data(), size,
                                   receive.data(), size, iterations, &answer);
    }
    TcliDebug("DiagLoopbackTest: Running Max I/O LB test.");
    const SD_UINT32 status = SDDiagIO(device.DeviceHandle, transmit.data(), size, receive.data(), size, kMaxIoThreads,
                                      iterations, test.iReserved2);
    answer.TestResult = status == SD_OK ? SD_LOOPBACK_SUCCESS : SD_LOOPBACK_ERROR;
    return status;
}

void RunRequest(const SDMDevice& device, sDiagnosticsParameter& test, sLoopbackTestResult& result) {
    result.status.iReserved = test.iPatternType;
    const size_t size = TransmitSize(test);
    if (size > kMaxDataSize) {
        RecordAnswer({.TestResult = SD_LOOPBACK_PARAMETER_ERROR}, result);
        return;
    }
    test.iReserved = static_cast<int32_t>(size);

    Bytes transmit;
    Bytes receive;
    if (!Allocate(transmit, size, TransmitMemoryTexts(test), result)) return;
    FillTransmitBuffer(transmit, test, result);
    if (!Allocate(receive, size, {"Memory error!!", "Rx pattern error!"}, result)) return;

    for (int attempt = 1;; ++attempt) {
        LOOPBACKSTATUS answer{};
        const SD_UINT32 status = Send(device, test, transmit, receive, answer);
        const Next next = status == SD_OK ? RecordAnswer(answer, result) : RecordFailedCall(status, answer, result);
        if (next == Next::Finish || attempt == kAttempts) return;
        TcliDebug("DiagLoopbackTest: Retrying request:  %d.", attempt + 1);
        OSSSleep(1);
    }
}

}  // namespace

sLoopbackTestResult* DiagnosticsLoopBackTest(SDMDevice* device, sDiagnosticsParameter& parameters) {
    const auto allocate = [] { gDiagLoopbackTestResult = std::make_unique<sLoopbackTestResult>(); };
    if (!gDiagLoopbackTestResult && !support::TryAllocate(allocate)) {
        TcliDebug("DiagnosticsLoopBackTest: Unable to allocate memory!");
        g_iDiagResult = kOutOfMemory;
        return nullptr;
    }
    sLoopbackTestResult* result = gDiagLoopbackTestResult.get();
    if (device) {
        RunRequest(*device, parameters, *result);
    } else {
        result->status.iStatus = kAdapterNotFound;
        SetFieldText(result->status.acStatus, "DiagLoopbackTest: Unable to locate specified adapter");
        TcliDebug("%s", result->status.acStatus);
    }
    g_iDiagResult = result->status.iStatus;
    return result;
}

void FreeDiagLoopBackList() { gDiagLoopbackTestResult.reset(); }

}  // namespace mgapi
