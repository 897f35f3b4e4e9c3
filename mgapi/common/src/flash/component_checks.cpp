#include "mgapi/common/src/flash/component_checks.hpp"

#include "mgapi/common/src/flash/boot_code.hpp"
#include "mgapi/common/src/flash/component_headers.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "support/row_text.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using formats::ImageLayout;
using support::ByteView;
using Check = RowCheck<MultibootVersions>;
using VesperCheck = RowCheck<FlashComponentVersion>;
using VesperRow = RowContext<FlashComponentVersion>;
namespace id = function_id;

template <uint32_t kind>
bool FirmwareOfKind(const RowContext<MultibootVersions>& at) {
    return ValidateRiscFirmwareImageGeneric(at.image, at.row, at.versions, kind);
}

bool FirmwareOfAnyKind(const VesperRow& at) {
    for (const uint32_t kind : {formats::kFirmwareKindTundra, formats::kFirmwareKindFcoe, formats::kFirmwareKindAnvil,
                                formats::kFirmwareKindVesper}) {
        if (ValidateRiscFirmware(at.image, at.row, at.versions, kind)) return true;
    }
    TcliDebug("ValidateGenericImages: Unknown firmware supported value!");
    return false;
}

constexpr Check kPewterChecks[] = {
    {kRegionFirmware, "firmware", ByRow<ValidateRiscFirmwareImage>, kBadRiscFirmware},
    {kRegionBootCode, "FCoE boot code", ForFunction<ValidateFCoEBootCode, id::kPewterFcoe>, kBadBootCode},
    {kRegionNicBootCode, "NIC boot code", ForFunction<ValidateNICBootCode, id::kPewterNic>, kBadNicBootCode},
    {kRegionNicMpiFirmware, "MPI firmware", ByRow<ValidateMpiFirmwareImage, TcliDebug>, kBadMpiComponent},
    {kRegionNicMpiConfig, "MPI configuration", ByRow<ValidateMpiConfigParamImage, TcliDebug>, kBadMpiComponent},
    {kRegionEdcFirmware, "EDC firmware", ByRow<ValidateEdcFirmwareImage, TcliDebug>, kBadEdcFirmware},
};

constexpr Check kK4KChecks[] = {
    {kRegionBootCode, "FCoE boot code", ForFunction<ValidateK4KFCoEBootCode, id::kK4KFcoe>, kBadBootCode},
    {kRegionNicBootCode, "NIC boot code", ForFunction<ValidateK4KNICBootCode, id::kK4KNic>, kBadNicBootCode},
    {kRegionIscsiBootCode, "iSCSI boot code", ForFunction<ValidateK4KiSCSIBootCode, id::kK4KIscsi>, kBadBootCode},
    {kRegionCrbInit, "CRBinit", ByRevision<ValidateCRBinitImage>, kBadCrbInit},
    {kRegionK4KBoardConfig, "board configuration"},
    {kRegionBootLoader, "boot loader", ByRevision<ValidateBootloaderImage>, kBadBootLoader},
    {kRegionPegtune, "Pegtune", ByRevision<ValidatePegtuneImage>, kBadPegtune},
    {kRegionK4KFirmwareRev54, "firmware", ByRevision<ValidateK4KFirmwareImage>, kBadNicFirmware},
    {kRegionConvergedVpd, "VPD"},
    {kRegionNicFirmware, "firmware", ByRevision<ValidateK4KFirmwareImage>, kBadNicFirmware},
};

// What Tundra and Steppe images have in common.
constexpr Check kFcFirmware{kRegionFirmware, "FC firmware", FirmwareOfKind<formats::kFirmwareKindTundra>,
                            kBadRiscFirmware};
constexpr Check kFcoeFirmware{kRegionFcoeFirmware, "FCoE firmware", FirmwareOfKind<formats::kFirmwareKindFcoe>,
                              kBadRiscFirmware};
constexpr Check kNicFirmware{kRegionNicFirmware, "NIC firmware", ByRow<ValidateNicFirmwareImage>, kBadNicFirmware};
constexpr Check kCrbInit{kRegionCrbInit, "CRBinit", ByRow<ValidateCRBinitImageGeneric>, kBadCrbInit};
constexpr Check kBootLoader{kRegionBootLoader, "boot loader", ByRow<ValidateBootloaderImageGeneric>, kBadBootLoader};
constexpr Check kPegtune{kRegionPegtune, "Pegtune", ByRow<ValidatePegtuneImageGeneric>, kBadPegtune};

constexpr Check kTundraChecks[] = {
    kFcFirmware,
    kFcoeFirmware,
    kNicFirmware,
    kCrbInit,
    kBootLoader,
    kPegtune,
    {kRegionBootCode, "FC boot code", ForFunction<ValidateTundraFCBootCode, id::kTundraFc>, kBadNicBootCode},
    {kRegionNicBootCode, "NIC boot code", ForFunction<ValidateTundraNICBootCode, id::kTundraNic>, kBadNicBootCode},
    {kRegionIscsiBootCode, "iSCSI boot code", ForFunction<ValidateTundraiSCSIBootCode, id::kTundraIscsi>, kBadBootCode},
    {kRegionFcoeBootCode, "FCoE boot code", ForFunction<ValidateTundraFCoEBootCode, id::kTundraFcoe>, kBadBootCode},
};

constexpr Check kSteppeChecks[] = {
    kFcFirmware,
    kFcoeFirmware,
    kNicFirmware,
    kCrbInit,
    kBootLoader,
    kPegtune,
    {kRegionNicBootCode, "NIC boot code", ForFunction<ValidateSteppeNICBootCode, id::kSteppeNic>, kBadNicBootCode},
    {kRegionIscsiBootCode, "iSCSI boot code", ForFunction<ValidateSteppeiSCSIBootCode, id::kSteppeIscsi>, kBadBootCode},
    {kRegionFcoeBootCode, "FCoE boot code", ForFunction<ValidateSteppeFCoEBootCode, id::kSteppeFcoe>, kBadBootCode},
    {kRegionMiniDumpTemplate, "mini-dump template"},
    {kRegionResetSequence, "reset sequence"},
};

constexpr Check kAnvilChecks[] = {
    {kRegionFirmware, "FC firmware", FirmwareOfKind<formats::kFirmwareKindAnvil>, kBadRiscFirmware},
    {kRegionBootCode, "FC boot code", ForAdapter<ValidateAnvilFCBootCode>, kBadBootCode},
    {kRegionTrunkingPepFirmware, "trunking PEP firmware", ByRow<ValidateAnvilTrunkingPepFw>, kBadTrunkingPepFirmware},
    {kRegionSignature, "signature region", ByRow<ValidateAnvilSignatureRegion>, kBadNicBootCode},
    {kRegionPepFirmware, "PEP firmware", ByRow<ValidateAnvilPepFw>, kBadPepFirmware},
    {kRegionPepSoftRom, "PEP soft ROM", ByRow<ValidateAnvilPepSoftROM>, kBadPepFirmware},
    {kRegionMpiFirmware, "MPI firmware", ByRow<ValidateAnvilMpiFw>, kBadBootCode},
    {kRegionExtendedMpiFirmware, "MPI firmware", ByRow<ValidateAnvilMpiFw>, kBadBootCode},
};

constexpr VesperCheck kVesperChecks[] = {
    {kRegionFirmware, "FC firmware", FirmwareOfAnyKind, kBadRiscFirmware},
    {kRegionBootCode, "FC boot code", ForAdapter<ValidateVesperFCBootCode>, kBadBootCode},
    {kRegionBootCodeExpansion, "FC boot code expansion", ForAdapter<ValidateVesperFCBootCode>, kBadBootCode},
    {kRegionPreload, "firmware preload area", ByRow<ValidateFwPreloadArea>, kBadPreloadArea},
    {kRegionSignature, "signing key table", ByRow<ValidateVesperSignatureRegion>, kBadKeyTable},
    {kRegionFcBoardConfig, "FC board configuration", ByRow<ValidateFcBoardConfig>, kBadFcBoardConfig},
    {kRegionPepBoardConfig, "PEP board configuration", ByRow<ValidatePEPBoardConfig>, kBadPepBoardConfig},
    {kRegionPepFirmware, "PEP firmware", ByRow<ValidatePepFw>, kBadPepFirmware},
    {kRegionPepSoftRom, "PEP soft ROM", ByRow<ValidatePEPSoftROM>, kBadPepSoftRom},
    {kRegionMpiFirmware, "MPI firmware", ByRow<ValidateMpiFw>, kBadVesperMpiFirmware},
    {kRegionMpiSoftRom, "MPI soft ROM", ByRow<ValidateMPISoftROM>, kBadMpiSoftRom},
    {kRegionPcieSerdes, "PCIe SerDes", ByRow<ValidatePCIeSerdes>, kBadPcieSerdes},
    {kRegionFcSoftRom, "FC soft ROM", ByRow<ValidateFcSoftROM>, kBadFcSoftRom},
};

/// The version query runs the Vesper checks, except for the components that it reads without judging them.
constexpr VesperCheck kVersionReaders[] = {
    {kRegionFirmware, "FC firmware", ByRow<GetRiscFirmwareVersionFromFlashImage>},
    {kRegionBootCode, "FC boot code", ForAdapter<GetFCBootCodeVersion>},
    {kRegionBootCodeExpansion, "FC boot code expansion", ForAdapter<GetFCBootCodeVersion>},
};

struct VersionLine {
    uint32_t region;
    support::RowText<22> label;
    component::Fields fields;
};

constexpr VersionLine kVersionLines[] = {
    {kRegionFirmware, "FC Firmware", component::kFcFirmware},
    {kRegionBootCode, "BIOS", component::kBios},
    {kRegionBootCode, "FCode", component::kFCode},
    {kRegionBootCode, "EFI", component::kEfi},
    {kRegionPreload, "Firmware Preload Area", component::kPreload},
    {kRegionSignature, "Signing Key Table", component::kKeyTable},
    {kRegionFcBoardConfig, "FC Board Config", component::kFcBoardConfig},
    {kRegionPepBoardConfig, "PEP Board Config", component::kPepBoardConfig},
    {kRegionPepFirmware, "PEP Firmware", component::kPepFirmware},
    {kRegionPepSoftRom, "PEP Soft ROM", component::kPepSoftRom},
    {kRegionMpiFirmware, "MPI Firmware", component::kMpiFirmware},
    {kRegionMpiSoftRom, "MPI Soft ROM", component::kMpiSoftRom},
    {kRegionPcieSerdes, "PCIe SerDes", component::kPcieSerdes},
};

void ShowVersions(const ILT_Region_t& row, const FlashComponentVersion& versions) {
    tcfxPrint("Region Type: 0x%X", row.code());
    tcfxPrint("Version Length: 0x%X", row.regionVerLen);
    tcfxPrint("SwapMode Card Type: 0x%04X", row.swapModeCardType.value());
    const uint32_t shownAs = row.code() == kRegionBootCodeExpansion ? kRegionBootCode : row.code();
    for (const VersionLine& line : kVersionLines) {
        if (line.region != shownAs) continue;
        const formats::Version version = line.fields.load(versions);
        std::string text = support::Format("%02d.%02d", version.major, version.minor);
        if (line.fields.subminor) text += support::Format(".%02d", version.subminor);
        if (line.fields.test) text += support::Format(".%02d", version.test);
        tcfxPrint("%s Version: %s", line.label.get(), text.c_str());
    }
}

template <typename Record, size_t N>
ComponentFault CheckRow(const char* routine, const RowCheck<Record> (&checks)[N], const RowContext<Record>& at) {
    const auto fault = RunRowCheck(routine, TcliDebug, checks, at);
    if (!fault) TcliDebug("%s: Unrecognized Image Type...", routine);
    return fault.value_or(kComponentAccepted);
}

/// What a family's loop takes from the table's header besides the image version.
enum class HeaderFields { VersionOnly, WithDate, WithDateAndFamilyVersion };

void StoreHeader(MultibootVersions& versions, ByteView image, HeaderFields fields) {
    if (image.empty()) return;
    const formats::ILT_Header_t header = ImageLayout(image).header();
    multiboot::kNewImage.store(versions, header.version());
    if (fields != HeaderFields::VersionOnly) StoreBuildDate(versions, header);
    if (fields == HeaderFields::WithDateAndFamilyVersion) multiboot::kNewFamily.store(versions, header.familyVersion());
}

template <typename CheckOne>
ComponentTally CheckRows(const char* routine, ByteView image, const formats::RowFilter& filter, CheckOne checkRow) {
    const ComponentTally tally = TallyRows(ImageLayout(image), filter, checkRow);
    if (tally.fault != kComponentAccepted) TcliDebug("%s: Validated failed!", routine);
    return tally;
}

ComponentTally CheckVesperRows(const char* routine, ByteView image, const formats::RowFilter& filter,
                               FlashComponentVersion& versions, const sHbaIdentifiers& adapter) {
    if (!image.empty()) StoreImageVersions(versions, ImageLayout(image).header());
    return CheckRows(routine, image, filter,
                     [&](auto& row) { return ValidateGenericImages(&row, image, versions, adapter); });
}

}  // namespace

ComponentFault ValidateImages(const ILT_Region_t& row, ByteView image, MultibootVersions& versions) {
    return CheckRow(__func__, kPewterChecks, {image, row, versions});
}

ComponentFault ValidateK4KImages(const ILT_Region_t& row, ByteView image, MultibootVersions& versions,
                                 uint16_t chipRev) {
    return CheckRow(__func__, kK4KChecks, {image, row, versions, chipRev});
}

ComponentFault ValidateTundraImages(const ILT_Region_t& row, ByteView image, MultibootVersions& versions) {
    return CheckRow(__func__, kTundraChecks, {image, row, versions});
}

ComponentFault ValidateSteppeImages(const ILT_Region_t* row, ByteView image, MultibootVersions& versions) {
    return row ? CheckRow(__func__, kSteppeChecks, {image, *row, versions}) : kComponentAccepted;
}

ComponentFault ValidateAnvilImages(const ILT_Region_t* row, ByteView image, MultibootVersions& versions,
                                   const sHbaIdentifiers& adapter) {
    if (!row) return kComponentAccepted;
    return CheckRow(__func__, kAnvilChecks, {image, *row, versions, adapter.chipRev, adapter.deviceHCP});
}

ComponentFault ValidateGenericImages(const ILT_Region_t* row, ByteView image, FlashComponentVersion& versions,
                                     const sHbaIdentifiers& adapter) {
    if (!row) return kComponentAccepted;
    return CheckRow(__func__, kVesperChecks, {image, *row, versions, adapter.chipRev, adapter.deviceHCP});
}

ComponentTally ValidateImageComponents(ByteView image, int16_t cardType, MultibootVersions& versions) {
    StoreHeader(versions, image, HeaderFields::VersionOnly);
    return CheckRows(__func__, image, {cardType}, [&](auto& row) { return ValidateImages(row, image, versions); });
}

ComponentTally ValidateK4KImageComponents(ByteView image, int16_t cardType, MultibootVersions& versions,
                                          uint16_t chipRev) {
    StoreHeader(versions, image, HeaderFields::VersionOnly);
    return CheckRows(__func__, image, {cardType},
                     [&](auto& row) { return ValidateK4KImages(row, image, versions, chipRev); });
}

ComponentTally ValidateTundraImageComponents(ByteView image, int16_t cardType, MultibootVersions& versions,
                                             uint16_t chipRev) {
    StoreHeader(versions, image, HeaderFields::WithDateAndFamilyVersion);
    return CheckRows(__func__, image, {cardType, chipRev},
                     [&](auto& row) { return ValidateTundraImages(row, image, versions); });
}

ComponentTally ValidateSteppeImageComponents(ByteView image, int16_t cardType, MultibootVersions& versions,
                                             uint16_t chipRev) {
    StoreHeader(versions, image, HeaderFields::WithDate);
    return CheckRows(__func__, image, {cardType, chipRev},
                     [&](auto& row) { return ValidateSteppeImages(&row, image, versions); });
}

ComponentTally ValidateAnvilImageComponents(ByteView image, int16_t cardType, MultibootVersions& versions,
                                            const sHbaIdentifiers& adapter) {
    StoreHeader(versions, image, HeaderFields::WithDateAndFamilyVersion);
    return CheckRows(__func__, image, {cardType, adapter.chipRev},
                     [&](auto& row) { return ValidateAnvilImages(&row, image, versions, adapter); });
}

ComponentTally ValidateVesperImageComponents(ByteView image, int16_t cardType, FlashComponentVersion& versions,
                                             const sHbaIdentifiers& adapter) {
    return CheckVesperRows(__func__, image, {cardType, adapter.chipRev}, versions, adapter);
}

ComponentTally ValidateGenericImageComponents(ByteView image, FlashComponentVersion& versions,
                                              const sHbaIdentifiers& adapter) {
    return CheckVesperRows(__func__, image, {}, versions, adapter);
}

void StoreImageVersions(FlashComponentVersion& versions, const formats::ILT_Header_t& header) {
    component::kImage.store(versions, header.version());
    component::kFamily.store(versions, header.familyVersion());
    StoreBuildDate(versions, header);
}

ComponentFault GetFlashImageComponentVersion(const ILT_Region_t* row, ByteView image, FlashComponentVersion& versions,
                                             const sHbaIdentifiers& adapter) {
    if (!row) return kComponentAccepted;
    const VesperRow at{image, *row, versions, adapter.chipRev, adapter.deviceHCP};
    const auto read = RunRowCheck(__func__, TcliDebug, kVersionReaders, at);
    const ComponentFault fault = read ? *read : CheckRow(__func__, kVesperChecks, at);
    ShowVersions(*row, versions);
    return fault;
}

}  // namespace mgapi
