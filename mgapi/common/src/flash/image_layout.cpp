#include "mgapi/common/src/flash/image_layout.hpp"

#include <algorithm>
#include <ctime>
#include <vector>

#include "mgapi/common/src/flash/card_types.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using formats::ImageLayout;
using support::ByteView;
using support::MutableByteView;

constexpr uint16_t kNewestTableVersion = 4;
constexpr int kLoggedHeaderSize = 23;

struct HeaderCheck {
    const char* name;
    void (*listRegions)(std::span<uint32_t> slots, uint16_t chipRev);
    size_t slotCount;
    /// Whether an adapter that reports no chip revision is spared the table-version and revision tests.
    bool skipsWithoutRevision = false;
    const char* revisionFailure = "ValidateImageChipRevision failed";
};

constexpr HeaderCheck kK4K{"ValidateILTImageHeader", ILT_InitK4KRegionsToUpdate, 8, true};
constexpr HeaderCheck kTundra{"ValidateTundraILTImageHeader", ILT_InitTundraRegionsToUpdate, 13};
constexpr HeaderCheck kSteppe{"ValidateSteppeILTImageHeader", ILT_InitSteppeRegionsToUpdate, 10};
constexpr HeaderCheck kAnvil{"ValidateAnvilILTImageHeader", ILT_InitAnvilSecuredOnlineRegionsToUpdate, 14};
constexpr HeaderCheck kVesper{"ValidateVesperILTImageHeader", ILT_InitVesperOnlineRegionsToUpdate, 20, false, "Failed"};

void FillSlots(std::span<uint32_t> slots, std::initializer_list<uint32_t> codes) {
    std::ranges::fill(slots, 0);
    std::copy_n(codes.begin(), std::min(codes.size(), slots.size()), slots.begin());
}

int Refuse(const char* routine, int status, const char* reason) {
    TcliDebug("%s: %s", routine, reason);
    return status;
}

void LogHeader(const char* routine, const ImageLayout& layout) {
    const formats::ILT_Header_t& header = layout.header();
    TcliDebug("%s: header size=%d version=%d length=%d checksum=0x%x entries=%d image version=%s", routine,
              ILT_Header_GetImageHeaderSize(), header.tableVersion.value(), header.tableLength.value(),
              header.tableChecksum.value(), header.numOfEntries.value(), layout.versionText(".").c_str());
}

/// Every code of the family's list that has rows needs one for this chip revision.
int SelectRegions(const HeaderCheck& check, const ImageLayout& layout, uint16_t chipRev) {
    std::vector<uint32_t> slots(check.slotCount);
    check.listRegions(slots, chipRev);

    // It starts as an empty slot's code, so a list with empty slots refuses a table that has none of its regions.
    uint32_t lastExamined = 0;
    for (const uint32_t code : slots) {
        int ruling = kRowForOtherRevision;
        for (const ILT_Region_t& row : layout.rows()) {
            if (row.code() != code) continue;
            lastExamined = code;
            ruling = ValidateImageChipRevision(&row, chipRev);
            if (ruling == kSuccess) break;
        }
        if (ruling == kSuccess) {
            TcliDebug("%s: Region 0x%x selected", check.name, code);
        } else if (code == lastExamined) {
            TcliDebug("%s: %s with status=%d", check.name, check.revisionFailure, ruling);
            return kChipRevisionMismatch;
        }
    }
    return kSuccess;
}

int CheckCardType(const char* routine, ByteView image, uint32_t subsysDeviceId, uint32_t subsysVendorId) {
    const std::vector<formats::CardList> lists = ImageLayout(image).cardLists();
    TcliDebug("%s: %zu card type lists", routine, lists.size());
    for (const formats::CardList& list : lists) TcliDebug("%s: %zu entries in list", routine, list.entries.size());

    if (!ILT_CardTypeList_SearchSignatureInDefaultCardList(image, subsysDeviceId, subsysVendorId)) {
        return Refuse(routine, kNoCardType, "No matching card type (Signature not OK)");
    }
    const int16_t cardType = ILT_CardTypeList_GetMyCardTypeFromCardList(image, subsysDeviceId, subsysVendorId);
    if (cardType == formats::kCardTypeNotFound) return Refuse(routine, kNoCardType, "No matching card type!");
    TcliDebug("%s: Card type=%d", routine, cardType);
    return kSuccess;
}

int CheckHeader(const HeaderCheck& check, uint32_t subsysDeviceId, uint32_t subsysVendorId, ByteView image,
                uint16_t chipRev) {
    const ImageLayout layout(image);
    if (image.size() < formats::kLayoutRowSize) return Refuse(check.name, kNoCardType, "Image buffer too small");
    if (!layout.hasSignature()) return Refuse(check.name, kLayoutSignatureMismatch, "ILT signature not match!");
    LogHeader(check.name, layout);

    const bool byRevision = chipRev != 0 || !check.skipsWithoutRevision;
    if (byRevision && !ILT_Header_IsTableVersionMatched(image, kNewestTableVersion)) {
        return Refuse(check.name, kLayoutVersionUnknown, "ILT table version not match!");
    }
    // Every later reader trusts the rows' places, so a table or component that runs past the file is refused here,
    // also when the revision rule is skipped.
    if (!layout.liesInsideImage())
        return Refuse(check.name, kComponentMissing, "Unable to read ILT from MBI image file!");
    if (byRevision) {
        if (const int status = SelectRegions(check, layout, chipRev)) return status;
    }
    return CheckCardType(check.name, image, subsysDeviceId, subsysVendorId);
}

int CheckSequence(const char* routine, ByteView image, std::span<const uint32_t> sequence) {
    if (image.empty()) return kSuccess;
    const ImageLayout layout(image);
    if (!layout.hasSignature()) return Refuse(routine, kLayoutSignatureMismatch, "ILT signature not match!");
    if (!ILT_Header_IsTableVersionMatched(image, kNewestTableVersion)) {
        return Refuse(routine, kLayoutVersionUnknown, "ILT table version not match!");
    }
    const auto found =
        std::ranges::count_if(sequence, [&](uint32_t code) { return layout.firstRowOf(code) != nullptr; });
    TcliDebug("%s: %td of %zu regions found", routine, found, sequence.size());
    return kSuccess;
}

void LogTimeStamp(ImageLog log, const char* routine, const formats::ILT_Timestamp_t& stamp) {
    log("%s: %02d/%02d/%04d %02d:%02d", routine, stamp.dateMonth, stamp.dateDay, stamp.dateYear.value(), stamp.timeHour,
        stamp.timeMin);
}

}  // namespace

bool ILT_Header_CompareSignature(ByteView image) { return ImageLayout(image).hasSignature(); }

uint16_t ILT_Header_GetTableVersion(ByteView image) { return ImageLayout(image).header().tableVersion; }

uint16_t ILT_Header_GetTableLength(ByteView image) { return ImageLayout(image).header().tableLength; }

uint16_t ILT_Header_GetTableCheckSum(ByteView image) { return ImageLayout(image).header().tableChecksum; }

uint16_t ILT_Header_GetNumOfRegionEntries(ByteView image) { return ImageLayout(image).header().numOfEntries; }

bool ILT_Header_IsTableVersionMatched(ByteView image, uint16_t newestVersion) {
    return ILT_Header_GetTableVersion(image) <= newestVersion;
}

int ILT_Header_GetImageHeaderSize() { return kLoggedHeaderSize; }

std::string ILT_Header_GetImageVersion(ByteView image) { return ImageLayout(image).versionText("."); }

std::string ILT_Header_GetImageVersionNoSeparator(ByteView image) { return ImageLayout(image).versionText(""); }

const ILT_Region_t* ILT_Region_GetRegionByIndex(ByteView image, size_t index) { return ImageLayout(image).row(index); }

const formats::ILT_Timestamp_t* ILT_Region_GetTimeStampEntry(ByteView image) { return ImageLayout(image).timeStamp(); }

int GetILTImageBuildDate(ByteView image, MultibootVersions& versions) {
    const ImageLayout layout(image);
    if (!layout.hasSignature()) return Refuse(__func__, kLayoutSignatureMismatch, "ILT signature not match!");
    StoreBuildDate(versions, layout.header());
    return kSuccess;
}

int GetSpecificImageComponentInBuffer(MutableByteView out, ByteView image, const ILT_Region_t* row) {
    return row && formats::CopyComponent(out, image, *row) ? kSuccess : kFailure;
}

int ValidateILTRegionLen(ByteView image, uint32_t regionCode, uint32_t flashRegionSize) {
    const ILT_Region_t* row = ImageLayout(image).firstRowOf(regionCode);
    if (row && row->size() > flashRegionSize) return Refuse(__func__, kComponentTooLarge, "Incorrect region size!!!");
    return kSuccess;
}

bool StampLayoutTable(ImageLog log, MutableByteView updated, ByteView source, bool alwaysSign) {
    const ImageLayout layout(source);
    if (!layout.timeStamp()) return false;
    formats::ILT_Timestamp_t stamp = *layout.timeStamp();

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    const bool hasTime = localtime_r(&now, &local) != nullptr;
    if (hasTime) stamp.setTime(local);
    if (hasTime || alwaysSign) stamp.setOriginator();

    LogTimeStamp(log, "UdpateTimeStamp", stamp);
    return layout.copyStamped(updated, stamp);
}

bool UdpateTimeStamp(MutableByteView updated, ByteView source) {
    return StampLayoutTable(TcliDebug, updated, source, false);
}

int GetImageTimeStamp(ByteView image) {
    if (const auto* stamp = ILT_Region_GetTimeStampEntry(image)) LogTimeStamp(TcliDebug, __func__, *stamp);
    return kSuccess;
}

void ILT_InitK4KRegionsToUpdate(std::span<uint32_t> slots, uint16_t chipRev) {
    const uint32_t firmware = K4KFirmwareRegion(chipRev);
    FillSlots(slots, {kRegionBootCode, kRegionIscsiBootCode, kRegionNicBootCode, kRegionCrbInit, kRegionBootLoader,
                      kRegionPegtune, firmware, kRegionConvergedVpd});
}

void ILT_InitTundraRegionsToUpdate(std::span<uint32_t> slots, uint16_t /*chipRev*/) {
    FillSlots(slots, {kRegionBootCode, kRegionNicBootCode, kRegionFcoeBootCode, kRegionIscsiBootCode, kRegionCrbInit,
                      kRegionBootLoader, kRegionPegtune, kRegionFcoeFirmware, kRegionFirmware, kRegionNicFirmware,
                      kRegionConvergedVpd, kRegionVpd0, kRegionVpd1});
}

void ILT_InitSteppeRegionsToUpdate(std::span<uint32_t> slots, uint16_t /*chipRev*/) {
    FillSlots(slots,
              {kRegionNicBootCode, kRegionFcoeBootCode, kRegionIscsiBootCode, kRegionCrbInit, kRegionBootLoader,
               kRegionPegtune, kRegionResetSequence, kRegionMiniDumpTemplate, kRegionNicFirmware, kRegionConvergedVpd});
}

void ILT_InitAnvilSecuredOnlineRegionsToUpdate(std::span<uint32_t> slots, uint16_t /*chipRev*/) {
    FillSlots(slots, {kRegionSignature, kRegionBootCode, kRegionMpiFirmware, kRegionPepFirmware,
                      kRegionTrunkingPepFirmwareSecondary, kRegionFirmware, kRegionImageStatus,
                      kRegionImageStatusSecondary, kRegionVpd0, kRegionVpd1, kRegionVpd2, kRegionVpd3});
}

void ILT_InitVesperOnlineRegionsToUpdate(std::span<uint32_t> slots, uint16_t chipRev) {
    ILT_InitAnvilSecuredOnlineRegionsToUpdate(slots, chipRev);
}

int ValidateILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, ByteView image, uint16_t chipRev) {
    return CheckHeader(kK4K, subsysDeviceId, subsysVendorId, image, chipRev);
}

int ValidateTundraILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, ByteView image, uint16_t chipRev) {
    return CheckHeader(kTundra, subsysDeviceId, subsysVendorId, image, chipRev);
}

int ValidateSteppeILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, ByteView image, uint16_t chipRev) {
    return CheckHeader(kSteppe, subsysDeviceId, subsysVendorId, image, chipRev);
}

int ValidateAnvilILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, ByteView image, uint16_t chipRev) {
    return CheckHeader(kAnvil, subsysDeviceId, subsysVendorId, image, chipRev);
}

int ValidateVesperILTImageHeader(uint32_t subsysDeviceId, uint32_t subsysVendorId, ByteView image, uint16_t chipRev) {
    return CheckHeader(kVesper, subsysDeviceId, subsysVendorId, image, chipRev);
}

int ValidateILTImageRegionsToUpdate(ByteView image, std::span<const uint32_t> sequence) {
    return CheckSequence(__func__, image, sequence);
}

int ValidateTundraILTImageRegionsToUpdate(ByteView image, std::span<const uint32_t> sequence) {
    return CheckSequence(__func__, image, sequence);
}

int ValidateSteppeILTImageRegionsToUpdate(ByteView image, std::span<const uint32_t> sequence) {
    return CheckSequence(__func__, image, sequence);
}

int ValidateAnvilILTImageRegionsToUpdate(ByteView image, std::span<const uint32_t> sequence) {
    return CheckSequence(__func__, image, sequence);
}

int ValidateVesperILTImageRegionsToUpdate(ByteView image, std::span<const uint32_t> sequence) {
    return CheckSequence(__func__, image, sequence);
}

}  // namespace mgapi
