#include "mgapi/cvfu/component_checks.hpp"

#include "mgapi/core/flash_region.hpp"
#include "mgapi/cvfu/boot_code.hpp"
#include "mgapi/cvfu/component_headers.hpp"
#include "mgapi/cvfu/families.hpp"
#include "mgapi/cvfu/image_layout.hpp"
#include "mgapi/cvfu/utilities.hpp"

namespace mgapi {
namespace {

using formats::ImageLayout;
using support::ByteView;
using Check = RowCheck<MultibootVersions>;
namespace id = function_id;

constexpr Check kPewterChecks[] = {
    {kRegionFirmware, "FC firmware", ByRow<cvfuValidateRiscFirmwareImage, formats::kFirmwareKindPewter>,
     kBadRiscFirmware},
    {kRegionBootCode, "FCoE boot code", ForFunction<cvfuValidateFCoEBootCode, id::kPewterFcoe>, kBadBootCode},
    {kRegionNicBootCode, "NIC boot code", ForFunction<cvfuValidateNICBootCode, id::kPewterNic>, kBadNicBootCode},
    {kRegionNicMpiFirmware, "MPI firmware", ByRow<cvfuValidateMpiFirmwareImage>, kBadMpiComponent},
    {kRegionNicMpiConfig, "MPI configuration", ByRow<cvfuValidateMpiConfigParamImage>, kBadMpiComponent},
    {kRegionEdcFirmware, "EDC firmware", ByRow<cvfuValidateEdcFirmwareImage>, kBadEdcFirmware},
};

// What the three later families have in common.
constexpr Check kCrbInit{kRegionCrbInit, "CRBinit", ByRow<cvfuValidateCRBinitImage>, kBadCrbInit};
constexpr Check kBootLoader{kRegionBootLoader, "boot loader", ByRow<cvfuValidateBootloaderImage>, kBadBootLoader};
constexpr Check kPegtune{kRegionPegtune, "Pegtune", ByRow<cvfuValidatePegtuneImage>, kBadPegtune};
constexpr Check kFirmware{kRegionNicFirmware, "firmware", ByRow<cvfuValidateK4KFirmwareImage>, kBadNicFirmware};
constexpr Check kVpd{kRegionConvergedVpd, "VPD"};

constexpr Check kK4KChecks[] = {
    kCrbInit,
    kBootLoader,
    kPegtune,
    kFirmware,
    kVpd,
    {kRegionBootCode, "FCoE boot code", ForFunction<cvfuValidateK4KFCoEBootCode, id::kK4KFcoe>, kBadBootCode},
    {kRegionNicBootCode, "NIC boot code", ForFunction<cvfuValidateK4KNICBootCode, id::kK4KNic>, kBadNicBootCode},
    {kRegionIscsiBootCode, "iSCSI boot code", ForFunction<cvfuValidateK4KiSCSIBootCode, id::kK4KIscsi>, kBadBootCode},
    {kRegionK4KFirmwareRev54, "firmware", ByRow<cvfuValidateK4KFirmwareImage>, kBadNicFirmware},
    {kRegionK4KBoardConfig, "board configuration"},
};

constexpr Check kTundraChecks[] = {
    kCrbInit,
    kBootLoader,
    kPegtune,
    kFirmware,
    kVpd,
    {kRegionFirmware, "FC firmware", ByRow<cvfuValidateRiscFirmwareImage, formats::kFirmwareKindTundra>,
     kBadNicFirmware},
    {kRegionFcoeFirmware, "FCoE firmware", ByRow<cvfuValidateRiscFirmwareImage, formats::kFirmwareKindFcoe>,
     kBadNicFirmware},
    {kRegionBootCode, "FC boot code", ForFunction<cvfuValidateTundraFCBootCode, id::kTundraFc>, kBadBootCode},
    {kRegionNicBootCode, "NIC boot code", ForFunction<cvfuValidateTundraNICBootCode, id::kTundraNic>, kBadNicBootCode},
    {kRegionIscsiBootCode, "iSCSI boot code", ForFunction<cvfuValidateTundraiSCSIBootCode, id::kTundraIscsi>,
     kBadBootCode},
    {kRegionFcoeBootCode, "FCoE boot code", ForFunction<cvfuValidateTundraFCoEBootCode, id::kTundraFcoe>, kBadBootCode},
    {kRegionVpd0, "FC VPD"},
    {kRegionVpd1, "FC VPD"},
};

constexpr Check kSteppeChecks[] = {
    kCrbInit,
    kBootLoader,
    kPegtune,
    kFirmware,
    kVpd,
    {kRegionNicBootCode, "NIC boot code", ForFunction<cvfuValidateTundraNICBootCode, id::kSteppeNic>, kBadNicBootCode},
    {kRegionIscsiBootCode, "iSCSI boot code", ForFunction<cvfuValidateTundraiSCSIBootCode, id::kSteppeIscsi>,
     kBadBootCode},
    {kRegionFcoeBootCode, "FCoE boot code", ForFunction<cvfuValidateTundraFCoEBootCode, id::kSteppeFcoeEarly>,
     kBadBootCode},
    {kRegionK4KBoardConfig, "board configuration"},
    {kRegionMiniDumpTemplate, "minidump template"},
    {kRegionResetSequence, "reset sequence"},
};

ComponentFault CheckKnownRow(const char* routine, std::span<const Check> checks,
                             const RowContext<MultibootVersions>& at) {
    const auto fault = RunRowCheck(routine, cvfuDebug, checks, at);
    if (!fault) cvfuLogMessage(CVFU_LOG_WARNING, "%s: Unrecognized Image Region Type... 0x%x", routine, at.row.code());
    return fault.value_or(kComponentAccepted);
}

/// Returns 0, a `ComponentFault`, or CVFU_UNSUPPORTED_DEVICE.
unsigned CheckRowOf(uint32_t deviceID, const ILT_Region_t& row, ByteView image, MultibootVersions& versions) {
    switch (ConvergedFamilyOf(deviceID)) {
        case ConvergedFamily::Pewter: return cvfuValidateImages(row, image, versions);
        case ConvergedFamily::K4K: return cvfuValidateK4KImages(row, image, versions);
        case ConvergedFamily::Tundra: return cvfuValidateTundraImages(row, image, versions);
        case ConvergedFamily::Steppe: return cvfuValidateSteppeImages(row, image, versions);
        default: return CVFU_UNSUPPORTED_DEVICE;
    }
}

/// The checks file the FCoE BIOS and firmware under Fibre Channel, where the updates look for them. This keeps them
/// apart.
unsigned ReadRowVersions(uint32_t deviceID, const ILT_Region_t& row, ByteView image, MultibootVersions& versions) {
    const bool isBootCode = row.code() == kRegionFcoeBootCode;
    if (!isBootCode && row.code() != kRegionFcoeFirmware) return CheckRowOf(deviceID, row, image, versions);

    const multiboot::Fields& shared = isBootCode ? multiboot::kNewBios : multiboot::kNewRiscFirmware;
    const formats::Version fibreChannel = shared.load(versions);
    shared.store(versions, {});
    const unsigned result = CheckRowOf(deviceID, row, image, versions);
    (isBootCode ? multiboot::kNewFcoeBios : multiboot::kNewFcoeFirmware).store(versions, shared.load(versions));
    shared.store(versions, fibreChannel);
    return result;
}

uint16_t DeviceOfImage(ByteView image) {
    for (const uint16_t device : {id::kK4KNic, id::kTundraNic, id::kSteppeNic}) {
        if (cvfuILT_CardTypeList_SearchSignatureInDefaultCardList(image, {device})) return device;
    }
    return id::kPewterNic;
}

}  // namespace

ComponentFault cvfuValidateImages(const ILT_Region_t& row, ByteView image, MultibootVersions& versions) {
    const auto fault =
        RunRowCheck<MultibootVersions>("ValidateImages", cvfuDebug, kPewterChecks, {image, row, versions});
    if (!fault) cvfuLogMessage(CVFU_LOG_ERROR, "ValidateImages: Unrecognized Image Type...");
    return fault.value_or(kUnknownComponent);
}

ComponentFault cvfuValidateK4KImages(const ILT_Region_t& row, ByteView image, MultibootVersions& versions) {
    return CheckKnownRow("ValidateK4KImages", kK4KChecks, {image, row, versions});
}

ComponentFault cvfuValidateTundraImages(const ILT_Region_t& row, ByteView image, MultibootVersions& versions) {
    return CheckKnownRow(__func__, kTundraChecks, {image, row, versions});
}

ComponentFault cvfuValidateSteppeImages(const ILT_Region_t& row, ByteView image, MultibootVersions& versions) {
    return CheckKnownRow(__func__, kSteppeChecks, {image, row, versions});
}

ComponentTally cvfuValidateImageComponents(uint32_t deviceID, uint16_t chipVersion, ByteView image, int16_t cardType,
                                           MultibootVersions& versions) {
    const ImageLayout layout(image);
    const formats::Version version = layout.header().version();
    multiboot::kNewImage.store(versions, version);
    cvfuDebug("ValidateImageComponents: for cardtype %d, mbi version=%2.2x.%2.2x.%2.2x", cardType, version.major,
              version.minor, version.subminor);

    ComponentTally tally = TallyRows(layout, {cardType, chipVersion}, [&](const ILT_Region_t& row) {
        const unsigned error = CheckRowOf(deviceID, row, image, versions);
        if (error == kComponentAccepted) return kComponentAccepted;
        cvfuLogMessage(CVFU_LOG_ERROR, "ValidateImageComponents: Validated failed with error %u", error);
        return kBadComponent;
    });
    // The rows are read only as far as the buffer holds them; one that lies beyond it fails the image, after the
    // rows before it were checked, or an image cut short would pass with the rows it still has.
    const size_t listed = layout.header().numOfEntries == 0 ? 0 : layout.header().numOfEntries - 1U;
    if (tally.fault == kComponentAccepted && layout.rows().size() < listed) tally.fault = kBadComponent;
    cvfuDebug("ValidateImageComponents: Validated %d images for cardtype %d", tally.result(), cardType);
    return tally;
}

CVFU_STATUS cvfuGetImageFWVersions(ByteView image, MultibootVersions& versions) {
    const ImageLayout layout(image);
    const uint16_t device = DeviceOfImage(image);
    multiboot::kNewImage.store(versions, layout.header().version());

    CVFU_STATUS status = CVFU_OK;
    for (const ILT_Region_t& row : layout.rows()) {
        if (!cvfuIsPewterDevice(device)) {
            if (ReadRowVersions(device, row, image, versions) != kComponentAccepted) status = CVFU_INVALID_DATA;
        } else if (row.code() == kRegionNicMpiFirmware) {
            multiboot::kNewMpiFirmware.store(versions, row.version());
            cvfuDebug("cvfuGetImageFWVersions() NewMpiFwVersion=[%u.%u.%u]", row.regionVerMajor, row.regionVerMinor,
                      row.regionVerUpdate);
        } else {
            cvfuLogMessage(CVFU_LOG_ERROR, "cvfuGetImageFWVersions: Unknown DeviceID %x", device);
            status = CVFU_UNSUPPORTED_DEVICE;
        }
    }
    cvfuDebug("cvfuGetImageFWVersions: complete with status=%u", static_cast<unsigned>(status));
    return status;
}

}  // namespace mgapi
