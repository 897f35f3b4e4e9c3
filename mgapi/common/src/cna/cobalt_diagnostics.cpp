/*
 * Reads a stretch of the engine's memory into a kept copy, lets one byte of that copy be changed,
 * and writes the copy back. The options table UserConfig holds the address, size, byte and offset;
 * the validation functions check a user's text against it, and AddUserConfig is the separate step
 * that stores a value. A memory operation builds a request, passes it to CobaltManage and then
 * picks up the result with GetCobaltMgtStatus. The copy in g_ptrCobaltBuf and its length in
 * g_iRetBufSize are shared by the read, change and write steps, so a read normally comes first.
 */
#include "mgapi/common/src/cna/cobalt_diagnostics.hpp"

#include <algorithm>
#include <cstring>

#include "mgapi/common/src/cna/cobalt_channel.hpp"
#include "mgapi/common/src/cna/cobalt_console.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// The row order must match the kCobalt...Option constants, because
// ValidateCobaltDiagnosticsParamName returns a row number that ValidateCobaltDiagParamValue uses
// as its case label.
constexpr sUserConfig kDefaults[] = {
    {"AD", "--Address", 0x80000000},
    {"DS", "--Size", 2048},
    {"HD", "--Bytes", 239},
    {"OS", "--Offset", 10},
};
constexpr int32_t kInitialBufferSize = 2048;
/// A byte value is taken only with two hexadecimal digits.
constexpr uint32_t kSmallestByteValue = 0x10;

// Either spelling selects the row, so "DS" and "--Size" both reach the size option.
bool Names(const sUserConfig& row, std::string_view name) {
    return striscmp(row.Name, name) == 0 || striscmp(row.Alias, name) == 0;
}

/// The answer of the manage record, or the status to return with its message printed.
int Answer(SDMDevice& device, int failure, const char* what, std::vector<uint8_t>& bytes) {
    // The answer belongs to the last CobaltManage call, so this must run after that call and
    // before another request is sent.
    const S_COBALT_MGT* answer = GetCobaltMgtStatus();
    const std::string model = DisplayModel(device);
    if (answer == nullptr) {
        return ReportFailure(failure, "Failed to run diagnostics %s memory on selected FCoE engine (Instance %u - %s)!",
                             what, device.DeviceNumber, model.c_str());
    }
    // The engine's own error code appears only in the message; the caller gets `failure`, the read
    // or write status that it passed in.
    if (answer->iReserved != kSuccess) {
        return ReportFailure(failure, "Command failed with error 0x%x (%s) on selected FCoE engine (Instance %u - %s)!",
                             answer->iReserved, support::FieldText(answer->acReserved).c_str(), device.DeviceNumber,
                             model.c_str());
    }
    // The answer is copied out into `bytes`, so the caller's data no longer depends on the
    // channel's record.
    return CopyCobaltAnswer(*answer, bytes) ? kSuccess : ReportNoTemporaryBuffer();
}

/// A request to read or write `size` bytes of the engine's memory from `address`; null without memory.
std::unique_ptr<S_COBALT_MGT> MemoryRequest(const SDMDevice& device, int16_t operation, uint32_t address,
                                            uint32_t size) {
    auto request = NewCobaltRequest();
    if (!request) return nullptr;
    request->iAdapter = static_cast<int32_t>(device.DeviceNumber);
    request->iParam = kCobaltManage;
    request->CobaltManageInfo.Operation = operation;
    request->CobaltManageInfo.TotalByteCount = static_cast<int32_t>(size);
    // The cast keeps the bit pattern: the default address 0x80000000 becomes a negative int32_t
    // but still names the same address.
    request->CobaltManageInfo.Parameters.memory_param.StartingAddr = static_cast<int32_t>(address);
    return request;
}

void ReportDone(const char* what, const SDMDevice& device, std::span<const uint8_t> bytes) {
    // XML output carries just the completion message; the hex dump would not fit inside a
    // document.
    if (bXmlOutPut != 0) return ReportSuccess(false, "Cobalt %s memory completed", what);
    HexDump(bytes);
    tcfxPrint("Cobalt %s memory completed (HBA Instance %u)", what, device.DeviceNumber);
}

}  // namespace

// Filled from the defaults at start, so the options can be looked up even before
// InitializeUserConfigTable is called. That function is for putting the defaults back after
// AddUserConfig has changed them.
sUserConfig UserConfig[4] = {kDefaults[0], kDefaults[1], kDefaults[2], kDefaults[3]};
constinit std::optional<std::vector<uint8_t>> g_ptrCobaltBuf;
// Whenever g_ptrCobaltBuf holds a copy, this equals its length. ModifyCobaltMemoryBuf relies on
// that when it checks an offset against this number and then indexes the copy.
int32_t g_iRetBufSize = kInitialBufferSize;

void InitializeUserConfigTable() { std::ranges::copy(kDefaults, UserConfig); }

int32_t ValidateCobaltDiagnosticsParamName(std::string_view inParamName) {
    const auto row =
        std::ranges::find_if(UserConfig, [&](const sUserConfig& entry) { return Names(entry, inParamName); });
    return row == std::end(UserConfig) ? kFailure : static_cast<int32_t>(row - std::begin(UserConfig));
}

// The text is read as hexadecimal, so "800" means 2048. A byte of 0x0F is refused and 0x10 is
// accepted, while an address has no limit here. The offset is checked only against the largest
// transfer; ModifyCobaltMemoryBuf checks it again against the real length of the copy.
int32_t ValidateCobaltDiagParamValue(uint32_t pAlias, const char* pStrValue) {
    if (pStrValue == nullptr) return kFailure;
    const uint32_t value = TrimHexString(pStrValue);
    switch (pAlias) {
        case kCobaltAddressOption: return kSuccess;
        case kCobaltSizeOption: return value <= kCobaltDataSize ? kSuccess : kCobaltSizeTooLarge;
        case kCobaltByteOption: return value >= kSmallestByteValue ? kSuccess : kCobaltByteInvalid;
        case kCobaltOffsetOption: return value <= kCobaltDataSize ? kSuccess : kCobaltOffsetOutOfRange;
        default: return kFailure;
    }
}

// Checks the pair without storing it. The value is copied into a std::string because a string_view
// need not end in a null character, which the C string parameter requires.
int32_t ParseCobaltDiagnosticsUserInputs(std::string_view param, std::string_view value) {
    if (param.empty() || value.empty()) return kFailure;
    const int32_t row = ValidateCobaltDiagnosticsParamName(param);
    if (row < 0) return kFailure;
    return ValidateCobaltDiagParamValue(static_cast<uint32_t>(row), std::string(value).c_str());
}

void AddUserConfig(std::string_view pName, uint32_t pValue) {
    for (sUserConfig& row : UserConfig) {
        if (Names(row, pName)) row.Value = pValue;
    }
}

int32_t RetrieveValueFromUserConfig(std::string_view pName) {
    const int32_t row = ValidateCobaltDiagnosticsParamName(pName);
    // The value comes back signed: the default address 0x80000000 is returned as a negative
    // number, and 0xFFFFFFFF cannot be told from kFailure. Callers cast the result back to
    // uint32_t.
    return row < 0 ? kFailure : static_cast<int32_t>(UserConfig[row].Value);
}

int32_t CobaltReadMemory(SDMDevice* pDevice, uint32_t iStartAddress, uint32_t iReadSize) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    const auto request = MemoryRequest(*pDevice, kCobaltReadMemory, iStartAddress, iReadSize);
    if (!request) return ReportNoTemporaryBuffer();
    CobaltManage(pDevice, request.get());
    std::vector<uint8_t> bytes;
    if (const int status = Answer(*pDevice, kCobaltMemoryReadFailed, "read", bytes); status != kSuccess) return status;
    // The shared copy and its length are replaced together, and only after the answer has been
    // accepted, so a failed read leaves the previous copy as it was.
    g_iRetBufSize = static_cast<int32_t>(bytes.size());
    g_ptrCobaltBuf = std::move(bytes);
    // `bytes` has been moved from by now, so the dump has to use the shared copy.
    ReportDone("read", *pDevice, *g_ptrCobaltBuf);
    return kSuccess;
}

int32_t CobaltDiagnosticsWriteMemory(SDMDevice* pDevice, const uint8_t* pCobaltBuf, int32_t iBufSize,
                                     uint32_t iStartAddress, uint32_t iWriteSize) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    const auto request = MemoryRequest(*pDevice, kCobaltWriteMemory, iStartAddress, iWriteSize);
    if (!request) return ReportNoTemporaryBuffer();
    // Without a buffer the request's own zeros are sent.
    if (pCobaltBuf != nullptr) {
        // The clamp keeps the copy within DataBytes and turns a negative length into zero. The
        // caller's buffer must really hold iBufSize bytes, up to that limit.
        std::memcpy(request->CobaltManageInfo.DataBytes, pCobaltBuf,
                    static_cast<size_t>(std::clamp<int32_t>(iBufSize, 0, kCobaltDataSize)));
    }
    CobaltManage(pDevice, request.get());
    std::vector<uint8_t> bytes;
    if (const int status = Answer(*pDevice, kCobaltMemoryWriteFailed, "write", bytes); status != kSuccess)
        return status;
    ReportDone("write", *pDevice, bytes);
    return kSuccess;
}

int32_t CobaltWriteMemory(SDMDevice* pDevice, uint32_t iStartAddress, uint32_t iWriteSize) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    // After FreeCobaltMemoryBuf, or before any read, there is no copy and the null pointer makes
    // the write send zeros.
    const uint8_t* bytes = g_ptrCobaltBuf ? g_ptrCobaltBuf->data() : nullptr;
    return CobaltDiagnosticsWriteMemory(pDevice, bytes, g_iRetBufSize, iStartAddress, iWriteSize);
}

int32_t CobaltWriteMemoryCmdLine(SDMDevice* pDevice, uint32_t iStartAddress, uint32_t iSize, int32_t bModifyBuf) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kAdapterNotFound);
    if (const int32_t status = CobaltReadMemory(pDevice, iStartAddress, iSize); status != kSuccess) return status;
    if (bModifyBuf != 0) {
        // With the default options, this sets the byte at offset 10 to 239 (0xEF). The table must
        // hold the wanted values before the call, since they are not parameters.
        const auto value = static_cast<uint32_t>(RetrieveValueFromUserConfig("HD"));
        const auto offset = static_cast<uint32_t>(RetrieveValueFromUserConfig("OS"));
        if (const int32_t status = ModifyCobaltMemoryBuf(value, offset); status != kSuccess) return status;
    }
    // Only what was read goes back: a shorter answer must not have zeros written over the memory behind it.
    const auto readSize = static_cast<uint32_t>(std::max(g_iRetBufSize, 0));
    // If 2048 bytes were asked for and 512 came back, 512 are written.
    return CobaltWriteMemory(pDevice, iStartAddress, std::min(iSize, readSize));
}

int32_t ModifyCobaltMemoryBuf(uint32_t hexData, uint32_t offset) {
    // With a length of 2048, offset 2047 is the last one accepted. A zero or negative length
    // refuses every offset, so the indexing below always has a byte to hit.
    if (offset >= static_cast<uint32_t>(std::max(g_iRetBufSize, 0))) {
        tcfxPrint("Offset is out of range (offset=0x%x, buffer size=0x%x)", offset, g_iRetBufSize);
        return kCobaltOffsetOutOfRange;
    }
    // A missing copy is made here, filled with zeros and as long as g_iRetBufSize says. That is
    // 2048 before the first read, or the length of the last read once its copy has been freed.
    if (!g_ptrCobaltBuf &&
        !support::TryAllocate([] { g_ptrCobaltBuf.emplace(static_cast<size_t>(g_iRetBufSize), 0); })) {
        return ReportNoTemporaryBuffer();
    }
    (*g_ptrCobaltBuf)[offset] = static_cast<uint8_t>(hexData);  // the low byte
    return kSuccess;
}

int32_t GetCobaltBufSize() { return g_iRetBufSize; }

// Only the bytes go; g_iRetBufSize keeps its value, which decides the size of a copy that
// ModifyCobaltMemoryBuf makes later.
void FreeCobaltMemoryBuf() { g_ptrCobaltBuf.reset(); }

}  // namespace mgapi
