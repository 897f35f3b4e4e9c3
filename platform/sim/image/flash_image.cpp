#include "platform/sim/image/flash_image.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/sim/components.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"

namespace cvsim {
namespace {

using support::BytesOf;
using support::le16;
using support::le32;

constexpr uint16_t kBootCode = 0x07;
constexpr uint16_t kBootCodeExpansion = 0x11;
constexpr uint16_t kFirmware = 0x01;
constexpr uint16_t kNicFirmware = 0x97;
constexpr uint16_t kEarlyK4KFirmware = 0x74;
constexpr uint16_t kEarlyK4KRevision = 0x54;
constexpr uint16_t kFirstConvergedId = 0x8000;
/// The flash-update engine, which serves the converged adapters, knows no later table.
constexpr uint16_t kConvergedTableVersion = 2;
constexpr size_t kComponentAlignment = 0x400;
constexpr size_t kWholeFlashImageSize = 0x100000;

struct ImagePlan {
    uint16_t deviceId;  ///< any of the family's
    std::initializer_list<uint16_t> codes;
    bool locatorBehindBootCode = false;
};

constexpr ImagePlan kPlans[] = {
    {0x8001, {0x2E, 0x07, 0x01, 0x40, 0x41, 0x45}, true},
    {0x8021, {0x07, 0x4F, 0x2E, 0x70, 0x72, 0x73, 0x97}, true},
    {0x2031, {0x07, 0x2E, 0xA2, 0x4F, 0x70, 0x72, 0x73, 0xA4, 0x01, 0x97}},
    {0x8031, {0x07, 0x2E, 0xA2, 0x4F, 0x70, 0x72, 0x73, 0xA4, 0x01, 0x97}},
    {0x8044, {0x2E, 0xA2, 0x4F, 0x70, 0x72, 0x73, 0xB1, 0xA3, 0x97}},
    {0x2261, {0x9E, 0x07, 0xE1, 0xD3, 0xD1, 0x01}},
    {0x2B61, {0x9E, 0x07, 0xE1, 0xD3, 0xD1, 0x01}},
    {0x2281, {0x9E, 0x07, 0x11, 0xD2, 0xD1, 0xCF, 0x13, 0x101, 0xD3, 0x102, 0x103, 0xBA, 0x01}},
};

struct TableHeader {
    std::array<char, 4> signature{'V', 'I', 'L', 'T'};
    le16 version, length, checksum, rows;
    uint8_t hasCardTypes = 1;
    std::array<uint8_t, 3> imageVersion;
    uint8_t month, day;
    le16 year;
    uint8_t options;
    Version familyVersion;
    std::array<uint8_t, 7> reserved;
};

struct TableRow {
    le16 code;
    uint8_t versionLength = 3;
    std::array<uint8_t, 3> version;
    le32 offset, size;
    le16 cardTypes, chipRevision;
    std::array<uint8_t, 14> reserved;
};
static_assert(sizeof(TableHeader) == 32 && sizeof(TableRow) == 32);

/// The card-type section, a list and an entry all take four words.
using CardWords = std::array<le16, 4>;

size_t Aligned(size_t offset) { return (offset + kComponentAlignment - 1) / kComponentAlignment * kComponentAlignment; }

const ImagePlan* PlanOf(const Adapter& adapter) {
    const auto* plan = std::ranges::find(kPlans, &FamilyOf(adapter.deviceId),
                                         [](const ImagePlan& each) { return &FamilyOf(each.deviceId); });
    return plan == std::end(kPlans) ? nullptr : plan;
}

template <typename Key, typename Value>
Region RegionWith(const Adapter& adapter, Key Region::*key, Value value) {
    const std::vector<Region> layout = LayoutOf(FamilyOf(adapter.deviceId));
    const auto region = std::ranges::find(layout, value, key);
    if (region == layout.end()) throw std::logic_error("the family's flash has no such region");
    return *region;
}

Version VersionOf(Content content, const Versions& versions) {
    switch (content) {
        using enum Content;
        case Firmware:
        case FcoeFirmware:
        case NicFirmware: return versions.firmware;
        case MpiFirmware:
        case ConvergedMpiFirmware: return versions.mpi;
        case EdcFirmware:
        case CrbInit:
        case Pegtune:
        case BootLoader: return versions.nic;
        case PepFirmware: return versions.pep;
        default: return versions.image;
    }
}

Bytes BuildLocator(uint32_t layoutTableAddress) {
    struct Locator {
        std::array<char, 4> signature{'V', 'F', 'L', 'T'};
        le32 address;
        std::array<uint8_t, 6> reserved;
        le16 checksum;
    } locator{.address = layoutTableAddress};
    locator.checksum = static_cast<uint16_t>(-support::Sum16(BytesOf(locator)));
    return {BytesOf(locator).begin(), BytesOf(locator).end()};
}

ImageComponent BuildComponent(const Adapter& adapter, const ImagePlan& plan, uint16_t code) {
    const Region region = RegionWith(adapter, &Region::code, code == kBootCodeExpansion ? kBootCode : code);
    ImageComponent component{code, VersionOf(region.content, adapter.versions), BuildRegion(adapter, region)};
    // A region that leaves the factory erased has no format: any bytes will do.
    if (component.bytes.empty())
        component.bytes.assign(kComponentAlignment, static_cast<uint8_t>(code + component.version[2]));

    const bool bootCode = region.content == Content::BootCode || region.content == Content::NicBootCode ||
                          region.content == Content::IscsiBootCode;
    if (bootCode && plan.locatorBehindBootCode) {
        Append(component.bytes, BuildLocator(RegionWith(adapter, &Region::content, Content::LayoutTable).start));
    }
    if (code == kNicFirmware && adapter.chipRevision == kEarlyK4KRevision) component.code = kEarlyK4KFirmware;
    return component;
}

Bytes BuildCardSection(const std::vector<ImageCardList>& lists) {
    Bytes section;
    Append(section, BytesOf(CardWords{static_cast<uint16_t>(lists.size())}));
    for (const ImageCardList& list : lists) {
        Append(section, BytesOf(CardWords{list.cardType, static_cast<uint16_t>(list.cards.size())}));
        for (const ImageCard& card : list.cards) {
            Append(section, BytesOf(CardWords{card.vendorId, card.deviceId, card.subsystemVendorId, card.subsystemId}));
        }
    }
    return section;
}

/// The number that some digits of a date "YYYYMMDD" spell.
uint16_t DateField(std::string_view date, size_t start, size_t length) {
    return static_cast<uint16_t>(support::ParseUnsigned(date.substr(std::min(start, date.size()), length)).value_or(0));
}

/// The first megabyte of the flash, as far as it holds code.
Bytes BuildWholeFlashImage(const Adapter& adapter) {
    Bytes image(kWholeFlashImageSize, 0xFF);
    for (const uint16_t code : {kBootCode, kFirmware}) {
        const Region region = RegionWith(adapter, &Region::code, code);
        MutableByteView(image).writeBytes(region.start, BuildRegion(adapter, region));
    }
    return image;
}

}  // namespace

ImageComponent& FlashImage::component(uint16_t code) {
    const auto found = std::ranges::find(components, code, &ImageComponent::code);
    if (found == components.end()) throw std::out_of_range(support::Format("the image has no component 0x%X", code));
    return *found;
}

Bytes FlashImage::assemble() const {
    const Bytes cards = BuildCardSection(cardLists);
    const size_t timeStampOffset = sizeof(TableHeader) + components.size() * sizeof(TableRow);
    Bytes image(timeStampOffset + sizeof(TableRow));
    Append(image, cards);
    const size_t tableLength = image.size();

    size_t rowOffset = sizeof(TableHeader);
    for (const ImageComponent& each : components) {
        image.resize(Aligned(image.size()), 0xFF);
        const TableRow row{.code = each.code,
                           .version = {each.version[0], each.version[1], each.version[2]},
                           .offset = static_cast<uint32_t>(image.size()),
                           .size = static_cast<uint32_t>(each.bytes.size()),
                           .cardTypes = each.cardTypes,
                           .chipRevision = each.chipRevision};
        MutableByteView(image).write(rowOffset, row);
        rowOffset += sizeof row;
        Append(image, each.bytes);
    }

    const TableHeader header{.version = tableVersion,
                             .length = static_cast<uint16_t>(tableLength),
                             .rows = static_cast<uint16_t>(components.size() + 1),
                             .imageVersion = {versions.image[0], versions.image[1], versions.image[2]},
                             .month = static_cast<uint8_t>(DateField(versions.buildDate, 4, 2)),
                             .day = static_cast<uint8_t>(DateField(versions.buildDate, 6, 2)),
                             .year = DateField(versions.buildDate, 0, 4),
                             .familyVersion = versions.family};
    const MutableByteView table = MutableByteView(image).clamp(0, tableLength);
    table.write(0, header);
    table.write(offsetof(TableHeader, checksum), le16(static_cast<uint16_t>(-support::Sum16(table))));
    return image;
}

bool TakesLayoutImages(const Adapter& adapter) { return PlanOf(adapter) != nullptr; }

FlashImage PlanImage(const Adapter& adapter) {
    const ImagePlan* plan = PlanOf(adapter);
    if (!plan) throw std::invalid_argument("the adapter's family takes no images with a layout table");

    FlashImage image{.versions = adapter.versions};
    if (adapter.deviceId >= kFirstConvergedId) image.tableVersion = kConvergedTableVersion;
    for (const uint16_t code : plan->codes) image.components.push_back(BuildComponent(adapter, *plan, code));
    image.cardLists = {
        {.cards = {{adapter.vendorId, adapter.deviceId, adapter.subsystemVendorId, adapter.subsystemId}}}};
    return image;
}

Adapter WithNextRelease(Adapter adapter) {
    Versions& v = adapter.versions;
    for (Version* version :
         {&v.image, &v.family, &v.firmware, &v.bios, &v.fcode, &v.efi, &v.mpi, &v.pep, &v.configuration, &v.nic}) {
        ++(*version)[1];
    }
    v.buildDate = "20250115";
    return adapter;
}

Bytes BuildUpdateImage(const Adapter& adapter) {
    return TakesLayoutImages(adapter) ? PlanImage(adapter).assemble() : BuildWholeFlashImage(adapter);
}

Bytes WrapInPldmPackage(ByteView image) {
    struct Header {
        std::array<uint8_t, 16> identifier{0xF0, 0x18, 0x87, 0x8C, 0xCB, 0x7D, 0x49, 0x43,
                                           0x98, 0x00, 0xA0, 0x2F, 0x05, 0x9A, 0xCA, 0x02};
        uint8_t revision = 1;
        le16 size;
        std::array<uint8_t, 13> releaseTime;
        le16 componentBitmapLength = 8;
        uint8_t versionType = 1;  ///< ASCII
        uint8_t versionLength = 4;
        std::array<char, 4> version{'1', '.', '0', '0'};
    };
    Bytes package;
    Append(package, BytesOf(Header{.size = sizeof(Header)}));
    Append(package, image);
    return package;
}

}  // namespace cvsim
