// The request channel to the Cobalt management processor of a converged port.
//
// A caller fills a zero-filled S_COBALT_MGT, calls one entry point, and reads the outcome from that operation's
// status record, which lives from the operation's first call until its Free... routine:
//
//     auto request = NewCobaltRequest();
//     request->iParam = kCobaltManage; ...
//     CobaltManage(device, request.get());
//     const S_COBALT_MGT* answer = GetCobaltMgtStatus();   // iReserved is its status, acReserved its text
//
// Every entry point holds the core mutex while it talks to the driver.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mgapi {

struct SDMDevice;
struct _COBALT_PARAMS;

inline constexpr size_t kCobaltTextSize = 256;
/// The most that one manage request reads or writes.
inline constexpr uint32_t kCobaltDataSize = 32768;
/// The most that one segment of a firmware image holds.
inline constexpr int32_t kCobaltSegmentSize = 65536;

// Operations, the request's iParam.
inline constexpr int32_t kCobaltReset = 1;
inline constexpr int32_t kCobaltReadVersion = 2;
inline constexpr int32_t kCobaltUpdateFirmware = 3;
inline constexpr int32_t kCobaltManage = 4;

// What a manage request does, its CobaltManageInfo.Operation.
inline constexpr int16_t kCobaltReadMemory = 0;
inline constexpr int16_t kCobaltWriteMemory = 1;
inline constexpr int16_t kCobaltWriteConfig = 2;
inline constexpr int16_t kCobaltReadInfo = 3;

// The information blocks, info_param.InfoDataType, and what their InfoContext selects.
inline constexpr int32_t kCobaltInfoLogLayout = 1;
inline constexpr int32_t kCobaltInfoLogData = 2;    ///< context: the log id
inline constexpr int32_t kCobaltInfoPortStats = 3;  ///< 0, 1 Ethernet; 2, 3 NSL; 4, 5 FC
inline constexpr int32_t kCobaltInfoLifStats = 4;   ///< 0, 1 Ethernet; 2, 3 FC; 6 CPU
inline constexpr int32_t kCobaltInfoAsicStats = 5;
inline constexpr int32_t kCobaltInfoParameters = 6;
inline constexpr int32_t kCobaltInfoPanicLog = 7;

// What a configuration write sets, its ConfigParamID.
inline constexpr uint32_t kCobaltConfigPortType = 2;
inline constexpr uint32_t kCobaltConfigClassOfService = 3;
inline constexpr uint32_t kCobaltConfigPause = 4;
inline constexpr uint32_t kCobaltConfigRetries = 5;
inline constexpr uint32_t kCobaltConfigFcoe = 6;

struct S_COBALT_RESET {
    int16_t Flags;
    int16_t Reserved;
    char acReserved[kCobaltTextSize];
    int32_t iReserved;
};

struct S_COBALT_GET_FW_VERSION {
    int32_t FwVersion;
    char acReserved[kCobaltTextSize];
    int32_t iReserved;
};

/// One segment of a firmware image. The segments of an update are chained through `next`, which owns nothing.
struct S_COBALT_FW_DATA {
    int32_t iType;  ///< kCobaltFirmwareData
    int32_t iSize;  ///< bytes used in `data`
    char acOptionROMName[kCobaltTextSize];
    uint8_t data[kCobaltSegmentSize];
    char acReserved[kCobaltTextSize];
    int32_t iReserved;  ///< the segment's number, from 0
    S_COBALT_FW_DATA* next;
};
using P_COBALT_FW_DATA = S_COBALT_FW_DATA*;
inline constexpr int32_t kCobaltFirmwareData = 1;

struct S_COBALT_UPDATE_FW {
    int16_t Flags;
    int16_t Reserved;
    int32_t SegCount;
    int32_t FwVersion;
    int32_t ExchgAddr;
    int32_t TotalSize;  ///< the image's length in bytes
    int32_t SeqSize;
    int32_t RelOffset;
    S_COBALT_FW_DATA FwImage;  ///< the first segment
    char acReserved[kCobaltTextSize];
    int32_t iReserved;
};

struct S_COBALT_MEMORY {
    int32_t StartingAddr, Reserved2, Reserved3;
    char acReserved[kCobaltTextSize];
    int32_t iReserved;
};

/// In a configuration write, acReserved[0..2] carry the FC-MAP and iReserved packs the pause mask (bits 0-7), the
/// FCoE configuration (bits 16-23) and, when that is to be written, a 1 in bits 24-31.
struct S_COBALT_CONFIG {
    int32_t ConfigParamID, ConfigParamData0, ConfigParamData1;
    char acReserved[kCobaltTextSize];
    int32_t iReserved;
};

struct S_COBALT_INFO {
    int32_t InfoDataType, InfoContext, Reserved;
    char acReserved[kCobaltTextSize];
    int32_t iReserved;
};

struct S_COBALT_ACCESS_PARAMETERS {
    int32_t iParam;
    S_COBALT_MEMORY memory_param;
    S_COBALT_CONFIG config_param;
    S_COBALT_INFO info_param;
    char acReserved[kCobaltTextSize];
    int32_t iReserved;
};

struct S_COBALT_MANAGE_INFO {
    int16_t Operation;
    int16_t Reserved;
    S_COBALT_ACCESS_PARAMETERS Parameters;
    int32_t TotalByteCount;
    char DataBytes[kCobaltDataSize];
    char acReserved[kCobaltTextSize];
    int32_t iReserved;
};

struct Security {
    char acPassword[128];
    char acReserved[64];
    int32_t iReserved;
};

/// A request, and in the manage status record the answer: acReserved is then the failure text and iReserved the
/// status (0 success).
struct _COBALT_MGT {
    int32_t iAdapter;  ///< the port's instance number
    int32_t iParam;    ///< the operation
    S_COBALT_RESET CobaltReset;
    S_COBALT_GET_FW_VERSION CobaltGetFwVer;
    S_COBALT_UPDATE_FW CobaltUpdateFw;
    S_COBALT_MANAGE_INFO CobaltManageInfo;
    Security security;
    char acReserved[kCobaltTextSize];
    int32_t iReserved;
};
using S_COBALT_MGT = _COBALT_MGT;
using P_S_COBALT_MGT = _COBALT_MGT*;

/// The outcome of a reset, version read or update. The version read keeps the golden-image flag in acReserved[0]
/// and the version word (major in bits 16-23, minor 8-15, sub-minor 0-7) in iReserved.
struct _STATUS {
    int32_t iStatus;
    char acStatus[kCobaltTextSize];
    char acReserved[64];
    int32_t iReserved;
};
using STATUS = _STATUS;
using PStatus = _STATUS*;

/// A zero-filled request, or null when there is no memory for one.
std::unique_ptr<S_COBALT_MGT> NewCobaltRequest();

// Each returns its operation's status record, or null when that cannot be allocated.
PStatus ResetCobaltASIC(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput);
PStatus GetCobaltFWVersion(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput);
/// Joins the segment chain of CobaltUpdateFw.FwImage and hands it to the processor, then waits for the FC side to
/// log in again.
PStatus UpdateCobaltFirmware(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput);
/// Reads or writes the processor's memory, reads an information block, or writes the configuration that
/// config_param packs.
P_S_COBALT_MGT CobaltManage(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput);
/// CobaltManage, taking the values of a configuration write from the parameter record.
P_S_COBALT_MGT CobaltManage_V2(SDMDevice* pDevice, P_S_COBALT_MGT cobaltMgtInput, _COBALT_PARAMS* pCobaltParams);

_STATUS* GetCobaltASICResetStatus();
_STATUS* GetCobaltReadFWVersionStatus();
_STATUS* GetCobaltUpdateFWVersionStatus();
S_COBALT_MGT* GetCobaltMgtStatus();

void FreeCobaltASICResetStatus();
void FreeCobaltGetFWVersionStatus();
void FreeCobaltUpdateFWVersionStatus();
void FreeCobaltManageStatus();

/// Reads at most `buffer.size()` bytes of the file. Returns 0, 1 when it cannot be opened, or kOutOfMemory for an
/// empty file.
int32_t FillBuffer(const std::string& fileName, std::span<char> buffer);
/// The value with its four bytes reversed.
uint32_t cobaltSwap(uint32_t value);

/// Replaces `bytes` by the answer's bytes: its byte count, at most kCobaltDataSize. Returns false when memory is short.
[[nodiscard]] bool CopyCobaltAnswer(const S_COBALT_MGT& answer, std::vector<uint8_t>& bytes);

/// Whether FetchCobaltInformation says so when its request cannot be had. The copy of the answer never does.
enum class NoRequest { kSilent, kReported };

/// Asks the processor for one information block through CobaltManage. Returns 0 with the block (at most
/// kCobaltDataSize bytes), kOutOfMemory when the request or the copy of the answer cannot be had,
/// kCobaltRequestFailed when the processor refused, or kFailure when the channel has no record.
int FetchCobaltInformation(SDMDevice& device, int32_t type, int32_t context, std::vector<uint8_t>& block,
                           NoRequest noRequest = NoRequest::kSilent);

}  // namespace mgapi
