#include "mgapi/common/src/flash/component_versions.hpp"

#include <fcntl.h>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/vpd.hpp"
#include "mgapi/common/src/flash/boot_code.hpp"
#include "mgapi/common/src/flash/component_headers.hpp"
#include "mgapi/common/src/flash/firmware_image.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/memo_block.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/flash/pci_rom.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/preload.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using formats::Version;
using support::Bytes;
using support::ByteView;
using support::Format;

constexpr const char* kComponentReader = "GetAdapterFlashComponentsVersion";

/// Where the firmware's multi-boot record lies in an image file without a layout table.
constexpr size_t kFileRecordOffset = 0x80000 + kMultiBootRecordOffset;
constexpr uint16_t kFirstTableWithFamilyVersion = 4;

std::optional<Version> TrailerVersion(ByteView region, size_t size, uint32_t signature, const char* routine,
                                      const char* name) {
    if (!formats::CheckedTrailerVersion(region, size, signature)) {
        TcliDebug("%s: %s signature check failed!", routine, name);
    }
    const auto header = region.read<formats::Firmware_header>(size - sizeof(formats::Firmware_header));
    if (!header) return std::nullopt;
    return Version{header->version[0], header->version[1], header->version[2]};
}

std::optional<Version> CrbInitVersion(ByteView region) {
    return TrailerVersion(region, formats::kCrbInitSize, formats::kCrbInitSignature, kComponentReader, "CRB Init");
}

std::optional<Version> PegtuneVersion(ByteView region) { return PegtuneVersionOf(region, kComponentReader); }

struct Component {
    const char* name;
    uint32_t region;
    std::optional<Version> (*decode)(ByteView);
    component::Fields fields;
    ChipType firstChip = kChip2100;
    ChipType lastChip = kChipVesper;
    ChipType firstWithTwoCopies = kChipVesper;
};

using R = FlashComponentVersion;
constexpr component::Fields kCrbInitFields{&R::CrbinitMajorVersion, &R::CrbinitMinorVersion,
                                           &R::CrbinitSubMinorVersion};
constexpr component::Fields kPegtuneFields{&R::PegtuneMajorVersion, &R::PegtuneMinorVersion,
                                           &R::PegtuneSubMinorVersion};
constexpr component::Fields kOlderPreloadFields{&R::FwAreaMajorVersion, &R::FwAreaMinorVersion,
                                                &R::FwAreaSubminorVersion};

std::optional<Version> OlderPreloadVersion(ByteView region) {
    if (RetrieveFwPreloadVersion(region) != kSuccess) return std::nullopt;
    return GetFwPreloadVersion()->existingVersion();
}

// Everything but the boot code, in the order of reading.
constexpr Component kComponents[] = {
    {"FC firmware", kRegionFirmware, formats::FirmwareVersionOf, component::kFcFirmware, kChip2100, kChipVesper,
     kChipAnvil},
    {"Preload area", kRegionPreload, OlderPreloadVersion, kOlderPreloadFields, kChip2100, kChipTundraFc},
    {"Preload area", kRegionPreload, formats::ConfigVersionOf, component::kPreload, kChipAnvil},
    {"FC board config", kRegionFcBoardConfig, formats::ConfigVersionOf, component::kFcBoardConfig},
    {"PEP soft ROM", kRegionPepSoftRom, formats::PepVersionOf, component::kPepSoftRom, kChipVesper},
    {"PEP firmware", kRegionPepFirmware, formats::PepVersionOf, component::kPepFirmware, kChipAnvil},
    {"PEP board config", kRegionPepBoardConfig, formats::ConfigVersionOf, component::kPepBoardConfig, kChipAnvil},
    {"MPI soft ROM", kRegionMpiSoftRom, formats::FirmwareVersionOf, component::kMpiSoftRom, kChipVesper},
    {"MPI firmware", kRegionMpiFirmware, formats::FirmwareVersionOf, component::kMpiFirmware, kChipTundraFc},
    {"PCIe SerDes", kRegionPcieSerdes, formats::ConfigVersionOf, component::kPcieSerdes, kChipVesper},
    {"CRB init", kRegionCrbInit, CrbInitVersion, kCrbInitFields, kChipTundraCna, kChipTundraCna},
    {"Pegtune", kRegionPegtune, PegtuneVersion, kPegtuneFields, kChipTundraCna, kChipTundraCna},
};

void ReadBootCodeVersions(const SDMDevice& device, FlashComponentVersion& versions) {
    Bytes chain;
    if (ReadWholeRegion(&device, CoreGetActiveRegion(&device, kRegionBootCode), chain) != kSuccess) return;
    GetImageBootCodesVersion(chain, versions, device.DeviceChipProperty.DeviceID);
}

int ReadComponentVersion(const SDMDevice& device, const Component& component, FlashComponentVersion& versions) {
    const bool hasTwoCopies = CoreGetHCPType(&device) >= component.firstWithTwoCopies;
    const uint32_t region = hasTwoCopies ? CoreGetActiveRegion(&device, component.region) : component.region;
    Bytes data;
    // A layout without regions is no failure here: each component keeps what the record held. Want of room gives
    // kOutOfMemory, and a region listed without a size kRegionUnreadable, rather than 0: neither component was read,
    // and the status, which the facade logs, says so.
    const int status = ReadWholeRegionOrNothing(&device, region, data);
    if (status == kSuccess) component.fields.storeIfAny(versions, component.decode(data));
    const Version version = component.fields.load(versions);
    TcliDebug("%s: %s (region 0x%x) version %d.%02d.%02d.%02d", kComponentReader, component.name, region, version.major,
              version.minor, version.subminor, version.test);
    return status;
}

std::string ThreeParts(const Version& version) {
    return Format("%d.%02d.%02d", version.major, version.minor, version.subminor);
}

std::string PaddedThreeParts(uint8_t major, uint8_t minor, uint8_t subminor) {
    return Format("%02d.%02d.%02d", major, minor, subminor);
}

int MbiVersionFromVpd(const SDMDevice* device, std::string& text) {
    std::string value;
    int status = kSuccess;
    for (const char* keyword : {"RM", "VV", "V9"}) {
        status = retrieveSpecificVpdField(device, keyword, value);
        if (status == kSuccess) break;
    }
    if (status != kSuccess || value.empty()) return status;
    std::erase_if(value, [](char c) { return c < '0' || c > '9'; });
    text = value;
    return kSuccess;
}

int ReadImageFile(const std::string& path, Bytes& image) {
    const support::UniqueFd file = support::OpenFile(path, O_RDONLY);
    if (!file) return kFileOpenFailed;
    std::optional<Bytes> bytes;
    if (!support::TryAllocate([&] { bytes = support::ReadAll(file.get()); })) return kOutOfMemory;
    if (!bytes) return kFileReadFailed;
    image = std::move(*bytes);
    return kSuccess;
}

/// Stores zeros, and returns false, for an image without the record.
bool RecordFirmwareVersion(ByteView image, MultibootVersions& versions) {
    const ByteView record = image.slice(kFileRecordOffset, kMultiBootRecordSize).value_or(ByteView());
    const bool found = isCorrectFirmwareMBImage(record) == 1;
    multiboot::kNewImage.store(versions, found ? MultiBootVersionOf(record) : Version{});
    return found;
}

int ReadSingleComponent(const SDMDevice* device, bool isOfFamily, uint32_t region, Bytes& data) {
    if (device && isVirtualPortHBA(device)) return kVirtualPortRefused;
    return isOfFamily && ReadWholeRegion(device, region, data) == kSuccess && !data.empty() ? kSuccess
                                                                                            : kAdapterNotFound;
}

}  // namespace

int GetAdapterFlashComponentsVersion(const SDMDevice* device, FlashComponentVersion& versions) {
    if (!device) return kAdapterNotFound;
    ReadBootCodeVersions(*device, versions);
    const ChipType chip = CoreGetHCPType(device);
    int status = kSuccess;
    for (const Component& component : kComponents) {
        if (chip >= component.firstChip && chip <= component.lastChip) {
            status = ReadComponentVersion(*device, component, versions);
        }
    }
    return status;
}

int RetrieveMBIVersionFromAdapter(SDMDevice* device, std::string& text) {
    const ChipType chip = CoreGetHCPType(device);
    if (chip <= kChip2532) {
        std::string version;
        const int status = RetrieveFirmwareMBImageVersionFromAdapter(device, version);
        if (status == kSuccess) text = version;
        return status;
    }
    if (chip <= kChipTundraFc) return MbiVersionFromVpd(device, text);

    SFlashMemoBlock block{};
    if (const int status = GetAdapterFlashMemoBlock(device, &block)) return status;
    text = Format("%02d%02d%02d", block.mbi_ver.major, block.mbi_ver.minor, block.mbi_ver.sub);
    return kSuccess;
}

int RetrieveFirmwareMBImageVersionFromAdapter(SDMDevice* device, std::string& text) {
    if (!device) return kSuccess;
    text.clear();
    MultibootVersions versions{};
    if (const int status = getMBImageVersionInFirmwareFromAdapter(device, versions)) return status;
    text = ThreeParts(multiboot::kExistingImage.load(versions));
    return kSuccess;
}

std::string DottedVersion(std::string digits) {
    constexpr size_t kDigits = 6;
    digits.resize(kDigits);
    // Fewer digits end the text early.
    return support::FieldText(digits.substr(0, 2) + '.' + digits.substr(2, 2) + '.' + digits.substr(4));
}

int RetrieveFFVVersionFromAdapter(SDMDevice* device, std::string& text, bool compare) {
    text.clear();
    if (!device) return kAdapterNotFound;
    if (CoreGetHCPType(device) < kChipTundraFc) return kSignatureInvalid;

    SFlashMemoBlock block{};
    // A layout without regions sizes the block's region as empty.
    const int blockStatus = ReadFlashMemoBlock(device, &block, kRegionInvalid);
    // Out of memory is said as such: 0 would report a version that was never read as an empty one.
    if (blockStatus == kOutOfMemory) return blockStatus;
    // A region that sizes but cannot be read gives the read's status; every other failure has sized no block.
    if (blockStatus == kRegionUnreadable) return blockStatus;
    if (blockStatus != kSuccess && blockStatus != kSignatureInvalid) return kRegionInvalid;
    const bool isSound = blockStatus == kSuccess;
    if (isSound) text = PaddedThreeParts(block.ffv_ver.major, block.ffv_ver.minor, block.ffv_ver.sub);
    if (!compare) return blockStatus;

    std::string digits;
    if (const int status = RetrieveMBIVersionFromAdapter(device, digits)) return status;
    const std::string running = DottedVersion(digits);
    if (!isSound || running != PaddedThreeParts(block.mbi_ver.major, block.mbi_ver.minor, block.mbi_ver.sub)) {
        text = running;
    }
    return kSuccess;
}

int getImageVersionInFromFile(const std::string& path, MultibootVersions& versions) {
    multiboot::kNewImage.store(versions, {});
    multiboot::kNewFamily.store(versions, {});
    Bytes image;
    if (const int status = ReadImageFile(path, image)) return status;

    const auto header = ByteView(image).read<formats::ILT_Header_t>();
    if (!header || !ILT_Header_CompareSignature(image)) {
        RecordFirmwareVersion(image, versions);
        return kSuccess;
    }
    multiboot::kNewImage.store(versions, header->version());
    if (header->tableVersion >= kFirstTableWithFamilyVersion) {
        multiboot::kNewFamily.store(versions, header->familyVersion());
    }
    return kSuccess;
}

int getMBImageVersionInFirmwareFromFile(const std::string& path, MultibootVersions& versions) {
    Bytes image;
    if (const int status = ReadImageFile(path, image)) return status;
    return RecordFirmwareVersion(image, versions) ? kSuccess : kMultiBootVersionMissing;
}

int RetrieveFirmwareMBImageVersionFromFile(const std::string& path, std::string& text) {
    text.clear();
    MultibootVersions versions{};
    if (const int status = getImageVersionInFromFile(path, versions)) return status;
    const Version version = multiboot::kNewImage.load(versions);
    text = PaddedThreeParts(version.major, version.minor, version.subminor);
    return kSuccess;
}

int getCRBInitVersionFromAdapter(const SDMDevice* device, MultibootVersions& versions) {
    Bytes data;
    const int status = ReadSingleComponent(device, CoreGetHCPType(device) > kChipK4KNic, kRegionCrbInit, data);
    return status != kSuccess ? status : GetAdapterCRBinitVersion(data, versions);
}

int RetrieveCRBInitVersionFromAdapter(const SDMDevice* device, std::string& text) {
    text.clear();
    MultibootVersions versions{};
    if (const int status = getCRBInitVersionFromAdapter(device, versions)) return status;
    text = ThreeParts(multiboot::kExistingCrbInit.load(versions));
    return kSuccess;
}

int getPEPBrdCfgVersionFromAdapter(const SDMDevice* device, PepBoardCfgVersion& version) {
    Bytes data;
    const int status = ReadSingleComponent(device, CoreGetHCPType(device) == kChipAnvil, kRegionPepBoardConfig, data);
    return status != kSuccess ? status : GetAdapterPEPBrdCfgVersion(data, version);
}

int RetrievePEPBrdCfgVersionFromAdapter(const SDMDevice* device, std::string& text) {
    text.clear();
    PepBoardCfgVersion version{};
    if (const int status = getPEPBrdCfgVersionFromAdapter(device, version)) return status;
    text = Format("%d.%d.%d.%d", version.ExistingVersionMajor, version.ExistingVersionMinor,
                  version.ExistingVersionSubMinor, version.ExistingVersionTest);
    return kSuccess;
}

std::optional<Version> PegtuneVersionOf(ByteView region, const char* routine) {
    return TrailerVersion(region, formats::kPegtuneSize, formats::kPegtuneSignature, routine, "Pegtune");
}

int ComparePEPBoardConfigVersion(const SDMDevice* device, const char* path) {
    PepBoardCfgVersion version{};
    if (getPEPBrdCfgVersionFromAdapter(device, version) != kSuccess ||
        ReadPEPBoardConfigBufferFromFile(device, path, version) != kSuccess) {
        return kFileVersionOlder;
    }
    if (version.newVersion() == version.existingVersion()) return kFileVersionSame;
    return version.newVersion() > version.existingVersion() ? kFileVersionNewer : kFileVersionOlder;
}

int checkAdapterBios(const SDMDevice* device) {
    SD_ACTIVE_REGIONS active{};
    const bool runsSecondSet = CoreGetHCPType(device) > kChipTundraFc &&
                               CoreGetActiveRegions(device, &active) == kSuccess &&
                               active.ActiveGlobalRegions != SD_ACTIVE_PRIMARY;
    Bytes data;
    if (const int status = ReadWholeRegion(device, runsSecondSet ? kRegionBootCodeSecondary : kRegionBootCode, data)) {
        return status;
    }
    const ByteView chain = data;
    const auto first = chain.read<Pci_Data_t>(GetDataOffset(chain));
    if (!first || !CompareSignature(chain, "\x55\xAA") || !CompareSignature(support::BytesOf(*first), "PCIR")) {
        return kSuccess;
    }
    return IsBiosImage(*first) ? kSuccess : kNotABiosImage;
}

}  // namespace mgapi
