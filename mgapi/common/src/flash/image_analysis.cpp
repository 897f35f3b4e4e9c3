#include "mgapi/common/src/flash/image_analysis.hpp"

#include "mgapi/common/src/flash/card_types.hpp"
#include "mgapi/common/src/flash/component_checks.hpp"
#include "mgapi/common/src/flash/image_file.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using formats::ImageLayout;
using support::ByteView;

constexpr size_t kBannerWidth = 30;
constexpr size_t kRowRuleWidth = 22;

void ShowRule(size_t width) { ShowLine("%s", std::string(width, '=').c_str()); }

void ShowBanner(const char* title) {
    ShowRule(kBannerWidth);
    ShowLine("%s", title);
    ShowRule(kBannerWidth);
}

void ShowFamilyVersion(const formats::ILT_Header_t& header) {
    ShowLine("FFV Version: %02d.%02d.%02d.%02d", header.ffvMajor, header.ffvMinor, header.ffvSubminor, header.ffvBuild);
}

void ShowHeader(const ImageLayout& layout) {
    const formats::ILT_Header_t& header = layout.header();
    ShowBanner("Image Layout Table Info: ");
    ShowLine("Signature: 0x%X", support::BytesOf(header).read<support::le32>()->value());
    ShowLine("Table Version: 0x%X", header.tableVersion.value());
    ShowLine("Table Length: 0x%X", header.tableLength.value());
    ShowLine("Table CheckSum: 0x%X", header.tableChecksum.value());
    ShowLine("Number of Entries: %d", header.numOfEntries.value());
    ShowLine("Number of Card Type: %d", layout.cardListCount());
    ShowLine("Image Version: %s", layout.versionText(".").c_str());
    if (header.familyVersion() == formats::Version{}) {
        ShowLine("FFV Version: N/A");
    } else {
        ShowFamilyVersion(header);
    }
    ShowLine("Build Date: %02d/%02d/%04d", header.imageBuildMonth, header.imageBuildDay, header.imageBuildYear.value());
}

void ShowRow(const ILT_Region_t& row) {
    ShowRule(kRowRuleWidth);
    ShowLine("Region Type: 0x%X", row.code());
    ShowLine("Version Length: 0x%X", row.regionVerLen);
    ShowLine("Version Major: %02d", row.regionVerMajor);
    ShowLine("Version Minor: %02d", row.regionVerMinor);
    ShowLine("Version Subminor: %02d", row.regionVerUpdate);
    ShowLine("Offset Low: 0x%X", row.offsetLo.value());
    ShowLine("Offset Hi: 0x%X", row.offsetHi.value());
    ShowLine("Size Low: 0x%X", row.sizeLo.value());
    ShowLine("Size Hi: 0x%X", row.sizeHi.value());
    ShowLine("Version: %02d", row.regionVerUpdate);
    ShowLine("SwapMode Card Type: 0x%04X", row.swapModeCardType.value());
    ShowLine("Chip Revision: 0x%X", row.chipRev.value());
}

void ShowCardList(const formats::CardList& list) {
    static constexpr const char* kTitles[] = {"Common List", "CardType List", "CardType List", "Unknown List",
                                              "EP Ocelot List"};
    const uint16_t type = list.header->listForCardType;
    ShowLine("===== %s (0x%X) =====", type < std::size(kTitles) ? kTitles[type] : "Unknown List", type);
    for (const formats::ILT_CardTypeList_Entry_t& entry : list.entries) {
        ShowLine("Vendor ID: 0x%04X", entry.vendorID.value());
        ShowLine("Device ID: 0x%04X", entry.deviceID.value());
        ShowLine("Subsystem Vendor ID: 0x%04X", entry.subSystemVID.value());
        ShowLine("Subsystem Device ID: 0x%04X", entry.subSystemDID.value());
    }
}

/// Returns whether any list names the adapter.
bool ShowTable(const ImageLayout& layout, const sHbaIdentifiers& adapter) {
    ShowHeader(layout);
    for (const ILT_Region_t& row : layout.rows()) ShowRow(row);
    for (const formats::CardList& list : layout.cardLists()) ShowCardList(list);
    const auto isAdapter = [&](const formats::ILT_CardTypeList_Entry_t& entry) {
        return entry.subSystemDID == adapter.deviceId && entry.subSystemVID == adapter.vendorId;
    };
    return layout.cardType(isAdapter, true) != formats::kCardTypeNotFound;
}

/// What this finds is only shown and logged.
void CheckComponents(ByteView image, sHbaIdentifiers& adapter, const std::string& path) {
    ShowStep("Analyzing flash image file..., ");
    const int16_t cardType = ILT_Header_CompareSignature(image) ? ILT_TundraCardTypeList_GetMyCardTypeFromCardList(
                                                                      image, adapter.deviceId, adapter.vendorId)
                                                                : formats::kCardTypeNotFound;
    if (cardType == formats::kCardTypeNotFound) {
        ShowLine("Done.");
        ShowLine("Unable to find matching card type of flash image file %s!", path.c_str());
        return;
    }
    adapter.cardType = static_cast<uint16_t>(cardType);
    FlashComponentVersion versions{};
    const int images = HowManyImagesForCardTypeGeneric(image, cardType, adapter.chipRev);
    const ComponentTally tally = ValidateGenericImageComponents(image, versions, adapter);
    TcliDebug("AnalyzeFlashImageFile: %d images for card type %d, check result %d", images, cardType, tally.result());
    ShowLine("Done");
}

UpdateOutcome Load(const UpdateSubject& subject, support::Bytes& image) {
    if (auto outcome = ReadUnpackedImageFile(subject, image); outcome.failed()) return outcome;
    if (CoreGetHCPType(&subject.device) < kChipTundraCna) {
        return {kAdapterUnsupported,
                support::Format("Unsupported option with current HBA %d (%s)", subject.number, subject.model.c_str())};
    }
    const ImageLayout layout(image);
    return layout.hasSignature() && !layout.liesInsideImage() ? subject.corrupted() : UpdateOutcome{};
}

}  // namespace

int AnalyzeFlashImageFile(const SDMDevice* device, const std::string& path, bool showTable) {
    if (!device) return kFeatureUnsupported;
    const UpdateSubject subject(*device, path);
    support::Bytes image;
    if (const UpdateOutcome refusal = Load(subject, image); refusal.failed()) {
        if (bXmlOutPut) XML_EmitHBAFooter();
        Report({.head = false}, "%s", refusal.message.c_str());
        return refusal.status;
    }

    sHbaIdentifiers adapter = subject.identifiers();
    CheckComponents(image, adapter, path);
    FlashComponentVersion versions{};
    const int status =
        image.empty() ? kLayoutSignatureMismatch : ReadFlashImageILT(image, adapter, versions, showTable);
    if (status == kSuccess) {
        ShowLine("Flash image file %s is compatible with current adapter (%d - %s)", path.c_str(), subject.number,
                 subject.model.c_str());
    } else if (status == kCardListMismatch) {
        ShowLine("Flash image file %s is incompatible with current adapter (%d - %s)!", path.c_str(), subject.number,
                 subject.model.c_str());
        return kWrongDataFile;
    } else {
        ShowLine("Invalid file %s). Unable to validate signature!", path.c_str());
    }
    return status;
}

int ReadFlashImageILT(ByteView image, const sHbaIdentifiers& adapter, FlashComponentVersion& versions, bool showTable) {
    if (image.empty()) return kCardListMismatch;
    if (!ILT_Header_CompareSignature(image)) {
        TcliDebug("%s: ILT signature not match!", __func__);
        return kLayoutSignatureMismatch;
    }
    ShowBanner("Flash Image Info: ");
    ReadImageComponents(image, versions, adapter);
    const bool listed = showTable ? ShowTable(ImageLayout(image), adapter)
                                  : ILT_TundraCardTypeList_GetMyCardTypeFromCardList(
                                        image, adapter.deviceId, adapter.vendorId) != formats::kCardTypeNotFound;
    return listed ? kSuccess : kCardListMismatch;
}

int ReadImageComponents(ByteView image, FlashComponentVersion& versions, const sHbaIdentifiers& adapter) {
    if (image.empty()) return 0;
    const ImageLayout layout(image);
    const formats::ILT_Header_t& header = layout.header();
    StoreImageVersions(versions, header);
    ShowLine("MBI Version: %s", layout.versionText(".").c_str());
    ShowFamilyVersion(header);
    ShowLine("Image Build Date: %04d%02d%02d", header.imageBuildYear.value(), header.imageBuildMonth,
             header.imageBuildDay);
    for (const ILT_Region_t& row : layout.rows()) GetFlashImageComponentVersion(&row, image, versions, adapter);
    return static_cast<int>(layout.rows().size());
}

}  // namespace mgapi
