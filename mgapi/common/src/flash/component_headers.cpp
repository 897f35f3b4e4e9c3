#include "mgapi/common/src/flash/component_headers.hpp"

#include "mgapi/common/src/util/checksums.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"

namespace mgapi {
namespace {

using formats::ComponentOf;
using formats::Version;
using support::ByteView;

constexpr size_t kLargestMpiConfig = 64 * 1024;
constexpr uint32_t kUnusableK4KLayoutAddress = 0x3F1000;

template <typename Header>
bool CopyHeader(Header& header, ByteView component) {
    header = component.read<Header>().value_or(Header{});
    return component.size() >= sizeof(Header);
}

/// Logs `failure` when the test did not pass.
bool Passed(bool passed, ImageLog log, const char* failure) {
    if (!passed) log("%s", failure);
    return passed;
}

bool LogVersion(const char* routine, const std::optional<Version>& version) {
    if (version)
        TcliDebug("%s: Version %d.%d.%d.%d", routine, version->major, version->minor, version->subminor, version->test);
    return true;
}

template <typename Record>
bool RecordVersion(const char* routine, const VersionFields<Record>& fields, Record& record,
                   const std::optional<Version>& version) {
    fields.storeIfAny(record, version);
    return LogVersion(routine, version);
}

bool IsForOtherK4K(const ILT_Region_t* row, uint16_t adapterChipRev) {
    return !row || (row->chipRev != 0 && (row->chipRev < kK4KRevision54 || row->chipRev != adapterChipRev));
}

bool CheckLocator(const char* routine, const std::optional<FLT_Locator>& locator, ImageLog log) {
    const bool named = locator && locator->hasTextSignature();
    if (named && locator->sumsToZero()) return true;
    log("%s: %s", routine, named ? "Checksum Failed!" : "Signature Match Failed!");
    return false;
}

}  // namespace

uint16_t HLPR_Sum16(ByteView bytes, size_t words) {
    const auto complement = static_cast<uint16_t>(-support::Sum16(bytes.clamp(0, words * sizeof(uint16_t))));
    TcliDebug("HLPR_Sum16: size=%zu result=0x%x", words, complement);
    return complement;
}

uint32_t HLPR_Sum32(ByteView bytes, size_t words) {
    const uint32_t complement = -support::Sum32(bytes.clamp(0, words * sizeof(uint32_t)));
    TcliDebug("HLPR_Sum32: size=%zu result=0x%x", words, complement);
    return complement;
}

uint16_t CalculateChksum(ByteView bytes, size_t words) { return static_cast<uint16_t>(-HLPR_Sum16(bytes, words)); }

bool GetFirmwareHeader(Fw_Header_t& header, ByteView component) { return CopyHeader(header, component); }

bool GetMpiFirmwareHeader(Mpi_Header_t& header, ByteView component) { return CopyHeader(header, component); }

bool GetEdcFirmwareHeader(EDC_Header_t& header, ByteView component) { return CopyHeader(header, component); }

bool GetMpiCfgParamsHeader(MpiCfg_Header_t& header, ByteView component) { return CopyHeader(header, component); }

void GetRiscVersion(const Fw_Header_t& header, MultibootVersions& versions) {
    multiboot::kNewRiscFirmware.store(versions, header.version());
}

void GetRiscFirmwareVersion(const Fw_Header_t& header, FlashComponentVersion& versions) {
    component::kFcFirmware.store(versions, header.version());
}

void GetMpiFirmwareVersion(const Mpi_Header_t& header, MultibootVersions& versions) {
    multiboot::kNewMpiFirmware.store(versions, header.version());
}

void GetEdcFirmwareVersion(const EDC_Header_t& header, MultibootVersions& versions) {
    multiboot::kNewEdcFirmware.store(versions, header.version());
}

void GetMpiCfgParamsVersion(const MpiCfg_Header_t& header, MultibootVersions& versions) {
    multiboot::kNewMpiConfig.store(versions, header.version());
}

void PrintFirmwareHeader(const Fw_Header_t& header, ImageLog log) {
    const Version version = header.version();
    log("PrintFirmwareHeader: Fw Version : %d.%d.%d", version.major, version.minor, version.subminor);
    log("PrintFirmwareHeader: Supported : 0x%x", header.supported.value());
}

void PrintMpiFirmwareHeader(const Mpi_Header_t& header, ImageLog log) {
    const Version version = header.version();
    log("PrintMpiFirmwareHeader: MPI Version : %d.%d.%d", version.major, version.minor, version.subminor);
    log("PrintMpiFirmwareHeader: Supported : 0x%x", header.supported.value());
}

void PrintEdcFirmwareHeader(const EDC_Header_t& header, ImageLog log) {
    const Version version = header.version();
    log("PrintEdcFirmwareHeader: EDC Version : %d.%d.%d", version.major, version.minor, version.subminor);
    log("PrintEdcFirmwareHeader: Cookie : 0x%x Supported : 0x%x", header.cookie.value(), header.supported.value());
}

void PrintMpiCfgParamsHeaderInfo(const MpiCfg_Header_t& header, ImageLog log) {
    const Version version = header.version();
    log("%s: Version : %d.%d.%d", __func__, version.major, version.minor, version.subminor);
    log("%s: cookie=0x%x checksum=0x%x start=0x%x length=0x%x", __func__, header.cookie.value(),
        header.checksum.value(), header.start.value(), header.length.value());
    log("%s: port0_offset=0x%x port1_offset=0x%x vendor_id=0x%x device_id=0x%x", __func__, header.port0_offset.value(),
        header.port1_offset.value(), header.vendor_id.value(), header.device_id.value());
}

bool ValidateFirmware(const Fw_Header_t& header, const ILT_Region_t& row) {
    return header.fits(row, formats::kFirmwareKindPewter);
}

bool ValidateFirmwareGeneric(const Fw_Header_t& header, const ILT_Region_t& row, uint32_t kind) {
    return header.fits(row, kind);
}

bool ValidateMpiFirmware(const Mpi_Header_t& header, const ILT_Region_t& row) { return header.fits(row); }

bool ValidateEdcFirmware(const EDC_Header_t& header, const ILT_Region_t& row) { return header.fits(row); }

bool ValidateMpiCfgParamsSignature(const MpiCfg_Header_t& header, const ILT_Region_t& row, ImageLog log) {
    const Version version = header.version();
    log("%s: row version %d.%d.%d, header version %d.%d.%d", __func__, row.regionVerMajor, row.regionVerMinor,
        row.regionVerUpdate, version.major, version.minor, version.subminor);
    return header.cookie == MpiCfg_Header_t::kCookie;
}

bool VerifyMpiCfgParamsHeaderChkSum(const MpiCfg_Header_t& header, ByteView component) {
    return header.checksumMatches(component);
}

bool ValidateRiscFirmwareImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions) {
    return ValidateRiscFirmwareImageGeneric(image, row, versions, formats::kFirmwareKindPewter);
}

bool ValidateRiscFirmwareImageGeneric(ByteView image, const ILT_Region_t& row, MultibootVersions& versions,
                                      uint32_t kind, ImageLog log) {
    Fw_Header_t header;
    if (GetFirmwareHeader(header, ComponentOf(image, row))) GetRiscVersion(header, versions);
    PrintFirmwareHeader(header, log);
    return Passed(ValidateFirmwareGeneric(header, row, kind), log, "ValidateImages:  Unable to validate FC Firmware.");
}

bool ValidateRiscFirmware(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions, uint32_t kind) {
    Fw_Header_t header;
    if (GetFirmwareHeader(header, ComponentOf(image, row))) GetRiscFirmwareVersion(header, versions);
    return ValidateFirmwareGeneric(header, row, kind);
}

bool ValidateMpiFirmwareImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions, ImageLog log) {
    Mpi_Header_t header;
    if (GetMpiFirmwareHeader(header, ComponentOf(image, row))) GetMpiFirmwareVersion(header, versions);
    PrintMpiFirmwareHeader(header, log);
    return Passed(ValidateMpiFirmware(header, row), log,
                  "ValidateMpiFirmwareImage: Unable to validate Mpi Firmware image.");
}

bool ValidateEdcFirmwareImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions, ImageLog log) {
    EDC_Header_t header;
    if (GetEdcFirmwareHeader(header, ComponentOf(image, row))) GetEdcFirmwareVersion(header, versions);
    PrintEdcFirmwareHeader(header, log);
    return Passed(ValidateEdcFirmware(header, row), log, "ValidateEdcFirmwareImage: Unable to validate EDC Firmware.");
}

// The configuration sum is taken over a fixed 1280-byte array (`MpiCfg_Header_t::checksumMatches`), so there is no
// 64 KB work buffer to allocate and no allocation failure to report.
bool ValidateMpiConfigParamImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions, ImageLog log) {
    const ByteView component = ComponentOf(image, row);
    MpiCfg_Header_t header;
    if (GetMpiCfgParamsHeader(header, component)) GetMpiCfgParamsVersion(header, versions);
    PrintMpiCfgParamsHeaderInfo(header, log);

    const bool valid =
        Passed(ValidateMpiCfgParamsSignature(header, row, log), log,
               "ValidateMpiConfigParamImage: Unable to validate Mpi config param image (Signature mismatched)") &&
        Passed(component.size() <= kLargestMpiConfig, log, "ValidateMpiConfigParamImage: Unable to get MPI Cfg data") &&
        Passed(VerifyMpiCfgParamsHeaderChkSum(header, component), log,
               "ValidateMpiConfigParamImage: Unable to validate Mpi config param image (Invalid checksum)");
    if (valid) log("ValidateMpiConfigParamImage: Mpi config param image OK");
    return valid;
}

int ValidateRiscFirmwareGeneric(ByteView firmware, MultibootVersions* versions, uint32_t kind) {
    Fw_Header_t header;
    if (!GetFirmwareHeader(header, firmware)) return kFirmwareFileUnfit;
    if (versions) GetRiscVersion(header, *versions);
    PrintFirmwareHeader(header);
    return header.supported == kind && header.isNamedFirmware() ? kFirmwareImageValid : kFirmwareFileUnfit;
}

bool ValidateCRBinitGeneric(ByteView component, MultibootVersions& versions, size_t size, ImageLog log) {
    const auto version = formats::CheckedTrailerVersion(component, size, formats::kCrbInitSignature);
    return Passed(multiboot::kNewCrbInit.storeIfAny(versions, version), log, "ValidateCRBinit: Invalid CRBinit image!");
}

bool ValidatePegtuneGeneric(ByteView component, MultibootVersions& versions, size_t size, ImageLog log) {
    const auto version = formats::CheckedTrailerVersion(component, size, formats::kPegtuneSignature);
    return Passed(multiboot::kNewPegtune.storeIfAny(versions, version), log, "ValidatePegtune: Invalid Pegtune image!");
}

bool ValidateBootloaderGeneric(ByteView component, MultibootVersions& versions, size_t size, ImageLog log) {
    const auto version = formats::CheckedTrailerVersion(component, size, formats::kBootLoaderSignature);
    return Passed(multiboot::kNewBootLoader.storeIfAny(versions, version), log,
                  "ValidateBootloader: Invalid boot loader image!");
}

bool ValidateNicFirmware(ByteView component, MultibootVersions& versions, ImageLog log) {
    const auto version = formats::CheckedNicFirmwareVersion(component);
    return Passed(multiboot::kNewNicFirmware.storeIfAny(versions, version), log,
                  "ValidateNicFirmware: Invalid firmware image!");
}

bool ValidateCRBinit(ByteView component, MultibootVersions& versions) {
    return ValidateCRBinitGeneric(component, versions, formats::kCrbInitSize);
}

bool ValidatePegtune(ByteView component, MultibootVersions& versions) {
    return ValidatePegtuneGeneric(component, versions, formats::kPegtuneSize);
}

bool ValidateBootloader(ByteView component, MultibootVersions& versions) {
    return ValidateBootloaderGeneric(component, versions, formats::kBootLoaderSize);
}

bool ValidateK4KFirmware(ByteView component, MultibootVersions& versions) {
    return ValidateNicFirmware(component, versions);
}

bool ValidateCRBinitImage(ByteView image, const ILT_Region_t* row, MultibootVersions& versions,
                          uint16_t adapterChipRev) {
    return IsForOtherK4K(row, adapterChipRev) || ValidateCRBinit(ComponentOf(image, *row), versions);
}

bool ValidatePegtuneImage(ByteView image, const ILT_Region_t* row, MultibootVersions& versions,
                          uint16_t adapterChipRev) {
    return IsForOtherK4K(row, adapterChipRev) || ValidatePegtune(ComponentOf(image, *row), versions);
}

bool ValidateBootloaderImage(ByteView image, const ILT_Region_t* row, MultibootVersions& versions,
                             uint16_t adapterChipRev) {
    return IsForOtherK4K(row, adapterChipRev) || ValidateBootloader(ComponentOf(image, *row), versions);
}

bool ValidateK4KFirmwareImage(ByteView image, const ILT_Region_t* row, MultibootVersions& versions,
                              uint16_t adapterChipRev) {
    if (!row) return false;
    const bool isFirmware = row->code() == kRegionK4KFirmwareRev54 || row->code() == kRegionNicFirmware;
    if (IsForOtherK4K(row, adapterChipRev) || (row->chipRev != 0 && !isFirmware)) return true;
    return ValidateK4KFirmware(ComponentOf(image, *row), versions);
}

bool ValidateCRBinitImageGeneric(ByteView image, const ILT_Region_t* row, MultibootVersions& versions) {
    return row && ValidateCRBinitGeneric(ComponentOf(image, *row), versions, row->size());
}

bool ValidatePegtuneImageGeneric(ByteView image, const ILT_Region_t* row, MultibootVersions& versions) {
    return row && ValidatePegtuneGeneric(ComponentOf(image, *row), versions, row->size());
}

bool ValidateBootloaderImageGeneric(ByteView image, const ILT_Region_t* row, MultibootVersions& versions) {
    return row && ValidateBootloaderGeneric(ComponentOf(image, *row), versions, row->size());
}

bool ValidateNicFirmwareImage(ByteView image, const ILT_Region_t* row, MultibootVersions& versions) {
    return row && ValidateNicFirmware(ComponentOf(image, *row), versions);
}

int GetAdapterCRBinitVersion(ByteView region, MultibootVersions& versions) {
    const auto version = formats::CheckedTrailerVersion(region, formats::kCrbInitSize, formats::kCrbInitSignature);
    return multiboot::kExistingCrbInit.storeIfAny(versions, version) ? kSuccess : kRomSignatureInvalid;
}

bool ValidateFLTLocator(ByteView bytes) { return CheckLocator(__func__, bytes.read<FLT_Locator>(), TcliDebug); }

bool ValidateK4KFLTLocator(ByteView bytes, ImageLog log) {
    const auto locator = bytes.read<FLT_Locator>();
    return CheckLocator(__func__, locator, log) &&
           Passed(locator->address() != kUnusableK4KLayoutAddress, log, "ValidateK4KFLTLocator: Invalid FLT offset!");
}

bool ValidateVesperSignatureRegion(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    const ByteView region = ComponentOf(image, row);
    const auto table = region.read<formats::SKTLayout>();
    if (!table || !table->hasSignatures()) return true;

    const auto summed = region.slice(0, table->Length);
    const bool intact = summed && VerifyChecksum32(*summed, offsetof(formats::SKTLayout, CheckSum)) == 0;
    return Passed(intact, TcliDebug, "ValidateVesperSignatureRegion: Invalid data!") &&
           RecordVersion(__func__, component::kKeyTable, versions, table->version());
}

bool GetRiscFirmwareVersionFromFlashImage(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return RecordVersion(__func__, component::kFcFirmware, versions,
                         formats::FirmwareVersionOf(ComponentOf(image, row)));
}

bool ValidateMpiFw(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return RecordVersion(__func__, component::kMpiFirmware, versions,
                         formats::FirmwareVersionOf(ComponentOf(image, row)));
}

bool ValidateMPISoftROM(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return RecordVersion(__func__, component::kMpiSoftRom, versions,
                         formats::FirmwareVersionOf(ComponentOf(image, row)));
}

bool GetPepFwVersion(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return RecordVersion(__func__, component::kPepFirmware, versions, formats::PepVersionOf(ComponentOf(image, row)));
}

bool ValidatePepFw(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return GetPepFwVersion(image, row, versions);
}

bool GetPEPSoftROMVersion(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return RecordVersion(__func__, component::kPepSoftRom, versions, formats::PepVersionOf(ComponentOf(image, row)));
}

bool ValidatePEPSoftROM(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return GetPEPSoftROMVersion(image, row, versions);
}

bool ValidatePEPBoardConfig(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return RecordVersion(__func__, component::kPepBoardConfig, versions,
                         formats::ConfigVersionOf(ComponentOf(image, row)));
}

bool ValidateFwPreloadArea(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return RecordVersion(__func__, component::kPreload, versions, formats::ConfigVersionOf(ComponentOf(image, row)));
}

bool ValidateFcBoardConfig(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return RecordVersion(__func__, component::kFcBoardConfig, versions,
                         formats::ConfigVersionOf(ComponentOf(image, row)));
}

bool ValidatePCIeSerdes(ByteView image, const ILT_Region_t& row, FlashComponentVersion& versions) {
    return RecordVersion(__func__, component::kPcieSerdes, versions, formats::ConfigVersionOf(ComponentOf(image, row)));
}

bool ValidateFcSoftROM(ByteView, const ILT_Region_t&, FlashComponentVersion&) { return true; }

bool ValidateAnvilMpiFw(ByteView image, const ILT_Region_t& row, MultibootVersions& versions) {
    return RecordVersion(__func__, multiboot::kNewMpiFirmware, versions,
                         formats::FirmwareVersionOf(ComponentOf(image, row)));
}

bool ValidateAnvilPepFw(ByteView image, const ILT_Region_t& row, MultibootVersions&) {
    return LogVersion(__func__, formats::PepVersionOf(ComponentOf(image, row)));
}

bool ValidateAnvilPepSoftROM(ByteView image, const ILT_Region_t& row, MultibootVersions&) {
    return LogVersion(__func__, formats::PepVersionOf(ComponentOf(image, row)));
}

bool ValidateAnvilSignatureRegion(ByteView, const ILT_Region_t&, MultibootVersions&) { return true; }

bool ValidateAnvilTrunkingPepFw(ByteView, const ILT_Region_t&, MultibootVersions&) { return true; }

}  // namespace mgapi
