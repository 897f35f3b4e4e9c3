// Reading, changing and writing back the memory of the Cobalt management processor, and the four options of the
// older front end that say where and what.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace mgapi {

struct SDMDevice;

struct sUserConfig {
    const char* Alias;
    const char* Name;
    uint32_t Value;
};

// The rows of UserConfig.
inline constexpr int kCobaltAddressOption = 0;
inline constexpr int kCobaltSizeOption = 1;
inline constexpr int kCobaltByteOption = 2;
inline constexpr int kCobaltOffsetOption = 3;
/// Start address, size, new byte and its offset; InitializeUserConfigTable gives their defaults.
extern sUserConfig UserConfig[4];

/// The bytes of the last read, which ModifyCobaltMemoryBuf changes and CobaltWriteMemory writes back.
extern std::optional<std::vector<uint8_t>> g_ptrCobaltBuf;
/// The length of that copy; before the first read, the length of the copy that a change makes.
extern int32_t g_iRetBufSize;

void InitializeUserConfigTable();
/// The row whose name or alias the text is, in any case, or -1.
int32_t ValidateCobaltDiagnosticsParamName(std::string_view inParamName);
/// Returns 0, -1 for no text or an unknown row, kCobaltSizeTooLarge, kCobaltByteInvalid or kCobaltOffsetOutOfRange.
int32_t ValidateCobaltDiagParamValue(uint32_t pAlias, const char* pStrValue);
/// Returns 0, -1 for an unknown name or an empty text, or the status of the value check.
int32_t ParseCobaltDiagnosticsUserInputs(std::string_view param, std::string_view value);
/// Stores the value in every row whose name or alias matches.
void AddUserConfig(std::string_view pName, uint32_t pValue);
/// The value of the first matching row, or -1.
int32_t RetrieveValueFromUserConfig(std::string_view pName);

// Each returns 0, kAdapterNotFound, kOutOfMemory, or kCobaltMemoryReadFailed or kCobaltMemoryWriteFailed.
int32_t CobaltReadMemory(SDMDevice* pDevice, uint32_t iStartAddress, uint32_t iReadSize);
/// Sends the first `iBufSize` bytes of the buffer, or zeros when it is null.
int32_t CobaltDiagnosticsWriteMemory(SDMDevice* pDevice, const uint8_t* pCobaltBuf, int32_t iBufSize,
                                     uint32_t iStartAddress, uint32_t iWriteSize);
/// Writes the kept copy.
int32_t CobaltWriteMemory(SDMDevice* pDevice, uint32_t iStartAddress, uint32_t iWriteSize);
/// Reads, with `bModifyBuf` changes the byte that the options name, and writes back.
int32_t CobaltWriteMemoryCmdLine(SDMDevice* pDevice, uint32_t iStartAddress, uint32_t iSize, int32_t bModifyBuf);

/// Changes one byte of the kept copy. Returns 0, kCobaltOffsetOutOfRange or kOutOfMemory.
int32_t ModifyCobaltMemoryBuf(uint32_t hexData, uint32_t offset);
int32_t GetCobaltBufSize();
void FreeCobaltMemoryBuf();

}  // namespace mgapi
