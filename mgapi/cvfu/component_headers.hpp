// The engine's checks of single components. It shares their logic with the update procedures, whose header says
// what each does; these log through the engine's callback.
#pragma once

#include "mgapi/common/src/flash/component_headers.hpp"

namespace mgapi {

inline constexpr auto& cvfuHLPR_GetDoubleWord = HLPR_GetDoubleWord;
inline constexpr auto& cvfuHLPR_GetByte0 = HLPR_GetByte0;
inline constexpr auto& cvfuHLPR_GetByte1 = HLPR_GetByte1;
inline constexpr auto& cvfuHLPR_GetByte2 = HLPR_GetByte2;
inline constexpr auto& cvfuHLPR_GetByte3 = HLPR_GetByte3;
inline constexpr auto& cvfuHLPR_BEndian4 = HLPR_BEndian4;
inline constexpr auto& cvfuHLPR_Sum16 = HLPR_Sum16;
inline constexpr auto& cvfuHLPR_Sum32 = HLPR_Sum32;
inline constexpr auto& cvfuCalculateChksum = CalculateChksum;
inline constexpr auto& cvfuGetFirmwareHeader = GetFirmwareHeader;
inline constexpr auto& cvfuGetEdcFirmwareHeader = GetEdcFirmwareHeader;
inline constexpr auto& cvfuGetMpiFirmwareHeader = GetMpiFirmwareHeader;
inline constexpr auto& cvfuGetMpiCfgParamsHeader = GetMpiCfgParamsHeader;
inline constexpr auto& cvfuGetRiscVersion = GetRiscVersion;
inline constexpr auto& cvfuGetEdcFirmwareVersion = GetEdcFirmwareVersion;
inline constexpr auto& cvfuGetMpiFirmwareVersion = GetMpiFirmwareVersion;
inline constexpr auto& cvfuGetMpiCfgParamsVersion = GetMpiCfgParamsVersion;
inline constexpr auto& cvfuValidateEdcFirmware = ValidateEdcFirmware;
inline constexpr auto& cvfuValidateMpiFirmware = ValidateMpiFirmware;
inline constexpr auto& cvfuVerifyMpiCfgParamsHeaderChkSum = VerifyMpiCfgParamsHeaderChkSum;
inline constexpr auto& cvfuValidateFirmware = ValidateFirmwareGeneric;

void cvfuPrintFirmwareHeader(const Fw_Header_t& header);
void cvfuPrintEdcFirmwareHeader(const EDC_Header_t& header);
void cvfuPrintMpiFirmwareHeader(const Mpi_Header_t& header);
void cvfuPrintMpiCfgParamsHeaderInfo(const MpiCfg_Header_t& header);
bool cvfuValidateMpiCfgParamsSignature(const MpiCfg_Header_t& header, const ILT_Region_t& row);

// On a component's own bytes.
bool cvfuValidateBootloader(support::ByteView component, MultibootVersions& versions);
bool cvfuValidateCRBinit(support::ByteView component, MultibootVersions& versions);
bool cvfuValidatePegtune(support::ByteView component, MultibootVersions& versions);
bool cvfuValidateK4KFirmware(support::ByteView component, MultibootVersions& versions);
bool cvfuValidateK4KFirmwareBuffer(support::ByteView firmware);

// By row.
bool cvfuValidateRiscFirmwareImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions,
                                   uint32_t kind);
bool cvfuValidateEdcFirmwareImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool cvfuValidateMpiFirmwareImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool cvfuValidateMpiConfigParamImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool cvfuValidateBootloaderImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool cvfuValidateCRBinitImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool cvfuValidatePegtuneImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool cvfuValidateK4KFirmwareImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);

/// Unlike the other locator checks, it takes the signature byte for byte and allows any address.
bool cvfuValidateFLTLocator(support::ByteView bytes);
bool cvfuValidateK4KFLTLocator(support::ByteView bytes);

}  // namespace mgapi
