// The checks and version readers of single components. `image` is the whole image and `row` names the component in
// it; a component that lies outside the image, or is too short for what is checked, is refused or left unread.
// A routine that takes a log also serves the flash-update engine.
#pragma once

#include <cstdint>

#include "formats/component_headers.hpp"
#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi {

using formats::EDC_Header_t;
using formats::FLT_Locator;
using formats::Fw_Header_t;
using formats::Mpi_Header_t;
using formats::MpiCfg_Header_t;

constexpr uint32_t HLPR_GetDoubleWord(uint16_t lo, uint16_t hi) { return formats::JoinHalves(lo, hi); }
constexpr uint8_t HLPR_GetByte0(uint32_t value) { return static_cast<uint8_t>(value); }
constexpr uint8_t HLPR_GetByte1(uint32_t value) { return static_cast<uint8_t>(value >> 8); }
constexpr uint8_t HLPR_GetByte2(uint32_t value) { return static_cast<uint8_t>(value >> 16); }
constexpr uint8_t HLPR_GetByte3(uint32_t value) { return static_cast<uint8_t>(value >> 24); }
/// 0 for fewer than four bytes.
inline uint32_t HLPR_BEndian4(support::ByteView bytes) { return bytes.read<support::be32>().value_or(0); }

// The two's complement of the sum of the first `words` words; 0 when they sum to 0.
uint16_t HLPR_Sum16(support::ByteView bytes, size_t words);
uint32_t HLPR_Sum32(support::ByteView bytes, size_t words);
/// The plain sum.
uint16_t CalculateChksum(support::ByteView bytes, size_t words);

// These copy the header at the start of a component. False, with the header cleared, when it is not all there.
bool GetFirmwareHeader(Fw_Header_t& header, support::ByteView component);
bool GetMpiFirmwareHeader(Mpi_Header_t& header, support::ByteView component);
bool GetEdcFirmwareHeader(EDC_Header_t& header, support::ByteView component);
bool GetMpiCfgParamsHeader(MpiCfg_Header_t& header, support::ByteView component);

// These record a header's version as the new one.
void GetRiscVersion(const Fw_Header_t& header, MultibootVersions& versions);
void GetRiscFirmwareVersion(const Fw_Header_t& header, FlashComponentVersion& versions);
void GetMpiFirmwareVersion(const Mpi_Header_t& header, MultibootVersions& versions);
void GetEdcFirmwareVersion(const EDC_Header_t& header, MultibootVersions& versions);
void GetMpiCfgParamsVersion(const MpiCfg_Header_t& header, MultibootVersions& versions);

void PrintFirmwareHeader(const Fw_Header_t& header, ImageLog log = TcliDebug);
void PrintMpiFirmwareHeader(const Mpi_Header_t& header, ImageLog log = TcliDebug);
void PrintEdcFirmwareHeader(const EDC_Header_t& header, ImageLog log = TcliDebug);
void PrintMpiCfgParamsHeaderInfo(const MpiCfg_Header_t& header, ImageLog log = TcliDebug);

// Whether a header is of the right kind and, for firmware, of the version that its row promises.
bool ValidateFirmware(const Fw_Header_t& header, const ILT_Region_t& row);
bool ValidateFirmwareGeneric(const Fw_Header_t& header, const ILT_Region_t& row, uint32_t kind);
bool ValidateMpiFirmware(const Mpi_Header_t& header, const ILT_Region_t& row);
bool ValidateEdcFirmware(const EDC_Header_t& header, const ILT_Region_t& row);
bool ValidateMpiCfgParamsSignature(const MpiCfg_Header_t& header, const ILT_Region_t& row, ImageLog log = TcliDebug);
bool VerifyMpiCfgParamsHeaderChkSum(const MpiCfg_Header_t& header, support::ByteView component);

// These record the version before they test the header, so a refused component leaves it in the record.
bool ValidateRiscFirmwareImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool ValidateRiscFirmwareImageGeneric(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions,
                                      uint32_t kind, ImageLog log = TcliDebug);
bool ValidateRiscFirmware(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions,
                          uint32_t kind);
bool ValidateMpiFirmwareImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions,
                              ImageLog log = TcliDebug);
bool ValidateEdcFirmwareImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions,
                              ImageLog log = TcliDebug);
bool ValidateMpiConfigParamImage(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions,
                                 ImageLog log = TcliDebug);

/// For firmware in a file of its own. Returns kFirmwareImageValid or kFirmwareFileUnfit; `versions` may be null.
int ValidateRiscFirmwareGeneric(support::ByteView firmware, MultibootVersions* versions, uint32_t kind);

// The components of converged chips, which record their version only when signature and sum are right.
// First on the component's own bytes: over the fixed length of a K4K adapter, or over `size`.
bool ValidateCRBinit(support::ByteView component, MultibootVersions& versions);
bool ValidatePegtune(support::ByteView component, MultibootVersions& versions);
bool ValidateBootloader(support::ByteView component, MultibootVersions& versions);
bool ValidateCRBinitGeneric(support::ByteView component, MultibootVersions& versions, size_t size,
                            ImageLog log = TcliDebug);
bool ValidatePegtuneGeneric(support::ByteView component, MultibootVersions& versions, size_t size,
                            ImageLog log = TcliDebug);
bool ValidateBootloaderGeneric(support::ByteView component, MultibootVersions& versions, size_t size,
                               ImageLog log = TcliDebug);
bool ValidateK4KFirmware(support::ByteView component, MultibootVersions& versions);
bool ValidateNicFirmware(support::ByteView component, MultibootVersions& versions, ImageLog log = TcliDebug);

// By row, for K4K: a row for another chip revision passes unread. No row passes too, except for the firmware.
bool ValidateCRBinitImage(support::ByteView image, const ILT_Region_t* row, MultibootVersions& versions,
                          uint16_t adapterChipRev);
bool ValidatePegtuneImage(support::ByteView image, const ILT_Region_t* row, MultibootVersions& versions,
                          uint16_t adapterChipRev);
bool ValidateBootloaderImage(support::ByteView image, const ILT_Region_t* row, MultibootVersions& versions,
                             uint16_t adapterChipRev);
bool ValidateK4KFirmwareImage(support::ByteView image, const ILT_Region_t* row, MultibootVersions& versions,
                              uint16_t adapterChipRev);

// By row, for the later families; false for no row.
bool ValidateCRBinitImageGeneric(support::ByteView image, const ILT_Region_t* row, MultibootVersions& versions);
bool ValidatePegtuneImageGeneric(support::ByteView image, const ILT_Region_t* row, MultibootVersions& versions);
bool ValidateBootloaderImageGeneric(support::ByteView image, const ILT_Region_t* row, MultibootVersions& versions);
bool ValidateNicFirmwareImage(support::ByteView image, const ILT_Region_t* row, MultibootVersions& versions);

/// Records the version of the adapter's CRBinit region as the existing one. Returns 0 or kRomSignatureInvalid.
int GetAdapterCRBinitVersion(support::ByteView region, MultibootVersions& versions);

/// Whether `bytes` start with a sound flash layout table locator.
bool ValidateFLTLocator(support::ByteView bytes);
/// The same, and it must not point at the address that K4K adapters cannot use.
bool ValidateK4KFLTLocator(support::ByteView bytes, ImageLog log = TcliDebug);

/// Refuses a signing key table with a wrong sum. One without both signatures passes unread.
bool ValidateVesperSignatureRegion(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);

// These only record or log a version, if that, and always pass.
bool GetRiscFirmwareVersionFromFlashImage(support::ByteView image, const ILT_Region_t& row,
                                          FlashComponentVersion& versions);
bool ValidateMpiFw(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool ValidateMPISoftROM(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool GetPepFwVersion(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool ValidatePepFw(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool GetPEPSoftROMVersion(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool ValidatePEPSoftROM(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool ValidatePEPBoardConfig(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool ValidateFwPreloadArea(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool ValidateFcBoardConfig(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool ValidatePCIeSerdes(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool ValidateFcSoftROM(support::ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions);
bool ValidateAnvilMpiFw(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool ValidateAnvilPepFw(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool ValidateAnvilPepSoftROM(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool ValidateAnvilSignatureRegion(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);
bool ValidateAnvilTrunkingPepFw(support::ByteView image, const ILT_Region_t& row, MultibootVersions& versions);

}  // namespace mgapi
