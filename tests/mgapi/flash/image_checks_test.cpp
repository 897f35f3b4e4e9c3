#include <gmock/gmock.h>

#include <ctime>

#include "mgapi/common/src/flash/card_types.hpp"
#include "mgapi/common/src/flash/component_checks.hpp"
#include "mgapi/common/src/flash/component_headers.hpp"
#include "mgapi/common/src/flash/image_layout.hpp"
#include "mgapi/common/src/flash/status_record.hpp"
#include "mgapi/common/src/flash/vesper_image.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/harness/images.hpp"

namespace mgapi {
namespace {

using cvsim::FlashImage;
using formats::Version;
using harness::Patched;
using support::Bytes;
using support::ByteView;

constexpr uint16_t kSsdid = harness::kImageSubsystemId;

FlashImage Plan(uint16_t deviceId, uint16_t revision = 0x58) {
    return cvsim::PlanImage(harness::ImageAdapter(deviceId, revision));
}

int HeaderStatus(uint16_t deviceId, ByteView image, uint16_t revision = 0x58) {
    const auto check = deviceId == 0x2281   ? ValidateVesperILTImageHeader
                       : deviceId == 0x2261 ? ValidateAnvilILTImageHeader
                       : deviceId == 0x8044 ? ValidateSteppeILTImageHeader
                       : deviceId == 0x2031 ? ValidateTundraILTImageHeader
                                            : ValidateILTImageHeader;
    return check(kSsdid, 0x1077, image, revision);
}

struct Checked {
    ComponentTally tally;
    MultibootVersions older{};
    FlashComponentVersion newer{};
};

Checked Components(uint16_t deviceId, ByteView image, int16_t cardType = 0) {
    const sHbaIdentifiers adapter{.deviceHCP = deviceId, .chipRev = 0x58};
    Checked result;
    result.tally = deviceId == 0x2281   ? ValidateVesperImageComponents(image, cardType, result.newer, adapter)
                   : deviceId == 0x2261 ? ValidateAnvilImageComponents(image, cardType, result.older, adapter)
                   : deviceId == 0x8044 ? ValidateSteppeImageComponents(image, cardType, result.older, 0x58)
                   : deviceId == 0x2031 ? ValidateTundraImageComponents(image, cardType, result.older, 0x58)
                   : deviceId == 0x8021 ? ValidateK4KImageComponents(image, cardType, result.older, 0x58)
                                        : ValidateImageComponents(image, cardType, result.older);
    return result;
}

TEST(ImageChecks, EveryFamilyAcceptsItsImageAndRefusesEveryCutOfIt) {
    for (const auto& [deviceId, rows] :
         {std::pair<uint16_t, int>{0x8001, 6}, {0x8021, 7}, {0x2031, 10}, {0x8044, 9}, {0x2261, 6}, {0x2281, 13}}) {
        SCOPED_TRACE(deviceId);
        const Bytes image = Plan(deviceId).assemble();
        EXPECT_EQ(HeaderStatus(deviceId, image), 0);
        EXPECT_EQ(Components(deviceId, image).tally.result(), rows);
        EXPECT_EQ(HowManyImagesForCardTypeGeneric(image, 0, 0x58), rows);

        for (size_t size = 0; size < image.size(); size += size < 600 ? 1 : 4099) {
            const Bytes cut(image.begin(), image.begin() + size);
            ASSERT_EQ(HeaderStatus(deviceId, cut), size < 32 ? 451 : 507) << size;
            Components(deviceId, cut);
        }
    }
}

TEST(ImageChecks, VersionsReachTheirFields) {
    const MultibootVersions tundra = Components(0x2031, Plan(0x2031).assemble()).older;
    EXPECT_THAT((std::array{tundra.NewBiosVersionMajor, tundra.NewFCoEBiosVersionMinor, tundra.NewPxeBootVersionMinor,
                            tundra.NewiSCSIEfiVersionMajor, tundra.NewRiscFwVersionMinor, tundra.NewCRBinitVersionMinor,
                            tundra.NewK4KFirmwareVersionSubMinor, tundra.NewMultibootVersionSubMinor,
                            tundra.NewFFVrsionSubBuild, tundra.NewFFVrsionBuild, tundra.ImageBuildDay}),
                testing::ElementsAre(3, 62, 62, 7, 10, 20, 5, 10, 7, 1, 12));
    EXPECT_EQ(tundra.ImageBuildYear, 2024);

    const MultibootVersions pewter = Components(0x8001, Plan(0x8001).assemble()).older;
    EXPECT_EQ(multiboot::kNewMpiFirmware.load(pewter), (Version{3, 2, 8}));
    EXPECT_EQ(multiboot::kNewEdcFirmware.load(pewter), (Version{4, 20, 3}));
    EXPECT_EQ(multiboot::kNewMpiConfig.load(pewter), (Version{1, 4, 2}));
    EXPECT_EQ(pewter.ImageBuildYear, 0);

    const Bytes image = Plan(0x2281).assemble();
    FlashComponentVersion queried{};
    for (const ILT_Region_t& row : formats::ImageLayout(image).rows()) {
        EXPECT_EQ(GetFlashImageComponentVersion(&row, image, queried, {.deviceHCP = 0x2281}), 0);
    }
    for (const FlashComponentVersion& vesper : {Components(0x2281, image).newer, queried}) {
        EXPECT_THAT((std::array{vesper.FCFwMinorVersion, vesper.EFIMinorVersion, vesper.FCodeMajorVersion,
                                vesper.MPIFwSubminorVersion, vesper.PEPFwSubminorVersion, vesper.PEPSoftROMTestVersion,
                                vesper.FwAreaMinorVersion, vesper.FCBoardCfgMajorVersion, vesper.SktSubminorVersion}),
                    testing::ElementsAre(10, 24, 4, 8, 14, 2, 4, 1, 2));
    }
}

TEST(ImageChecks, ADamagedComponentGivesItsFamilysCode) {
    const struct {
        uint16_t deviceId, code;
        size_t offset;
        int result;
    } cases[] = {
        {0x8001, 0x01, 35, 247},    {0x8001, 0x07, 6144, 248}, {0x8001, 0x2E, 6150, 251}, {0x8001, 0x40, 17, 250},
        {0x8001, 0x41, 0x4FF, 250}, {0x8001, 0x45, 0, 249},    {0x8021, 0x4F, 6144, 248}, {0x8021, 0x70, 9, 244},
        {0x8021, 0x72, 9, 246},     {0x8021, 0x73, 9, 245},    {0x8021, 0x97, 99, 243},   {0x2031, 0x07, 0, 251},
        {0x2031, 0xA4, 19, 247},    {0x8044, 0xA2, 0x24, 248}, {0x8044, 0x73, 9, 245},    {0x2261, 0x01, 35, 247},
        {0x2261, 0x9E, 99, 6},      {0x2281, 0x9E, 99, 220},   {0x2281, 0x9E, 391, 13},   {0x2281, 0x11, 0, 248},
        {0x2281, 0x07, 0x100, 248}, {0x2281, 0x01, 34, 247},
    };
    for (const auto& each : cases) {
        FlashImage image = Plan(each.deviceId);
        image.component(each.code).bytes.at(each.offset) ^= 1;
        EXPECT_EQ(Components(each.deviceId, image.assemble()).tally.result(), each.result) << &each - cases;
    }
}

TEST(ImageChecks, RowsForOtherAdaptersArePassedOver) {
    FlashImage image = Plan(0x2281);
    image.component(0x01) = {.code = 0x01, .bytes = Bytes(120), .cardTypes = 0x8006};
    image.component(0x07) = {.code = 0x07, .bytes = Bytes(120), .chipRevision = 1};
    const Bytes bytes = image.assemble();
    EXPECT_EQ(Components(0x2281, bytes, 1).tally.result(), 11);
    EXPECT_EQ(Components(0x2281, bytes, 4).tally.result(), 247);
    EXPECT_EQ(HowManyImagesForCardType(bytes, -1), 12);
    FlashComponentVersion versions{};
    EXPECT_EQ(ValidateGenericImageComponents(bytes, versions, {.deviceHCP = 0x2281}).result(), 248);

    FlashImage k4k = Plan(0x8021);
    k4k.component(0x70) = {.code = 0x70, .bytes = Bytes(4), .chipRevision = 0x50};
    EXPECT_EQ(Components(0x8021, k4k.assemble()).tally.result(), 7);
}

TEST(ImageChecks, LongTablesEndAndAFailureNeverPassesForACount) {
    FlashImage image = Plan(0x2261);
    image.components.resize(300, {.code = 0x200});
    image.cardLists[0].cards.insert(image.cardLists[0].cards.begin(), 300, {});
    image.cardLists.insert(image.cardLists.begin(), 300, {.cardType = 1});
    image.cardLists.push_back({2, image.cardLists.back().cards});
    EXPECT_TRUE(Components(0x2261, image.assemble()).tally.allPassed(300));
    EXPECT_EQ(ILT_TundraCardTypeList_GetMyCardTypeFromCardList(image.assemble(), kSsdid, 0x1077), 2);
    EXPECT_EQ(ILT_K4KCardTypeList_GetMyCardTypeFromCardList(image.assemble(), 1, 1), -1);

    image.components.resize(247);
    image.component(0x01).version[0] += 1;
    EXPECT_FALSE(Components(0x2261, image.assemble()).tally.allPassed(247));
}

TEST(ImageHeader, RefusalsHaveTheirStatus) {
    const Bytes k4k = Plan(0x8021).assemble();
    const auto changed = [](uint16_t deviceId, auto change) {
        FlashImage image = Plan(deviceId);
        change(image);
        return HeaderStatus(deviceId, image.assemble());
    };
    EXPECT_EQ(HeaderStatus(0x8021, Patched(k4k, 0, {'V', 'F', 'I', 'M'})), 0);
    EXPECT_EQ(HeaderStatus(0x8021, Patched(k4k, 0, {'v'})), 450);
    EXPECT_EQ(HeaderStatus(0x8021, Patched(k4k, 4, {9})), 506);
    EXPECT_EQ(HeaderStatus(0x8021, Patched(k4k, 4, {9}), 0), 0);
    EXPECT_EQ(HeaderStatus(0x2031, Patched(k4k, 4, {9}), 0), 506);
    EXPECT_EQ(HeaderStatus(0x8021, Patched(k4k, 32 + 6, {0, 0xFF, 0xFF, 0xFF})), 507) << "offset + size wraps";
    EXPECT_EQ(HeaderStatus(0x2281, Patched(Plan(0x2281).assemble(), 6, {0xFF, 0xFF})), 507) << "tableLength";
    EXPECT_EQ(changed(0x8021, [](auto& image) { image.component(0x97).chipRevision = 0x50; }), 505);
    EXPECT_EQ(changed(0x8021,
                      [](auto& image) {
                          image.components.insert(image.components.begin(), {.code = 0x97, .chipRevision = 0x50});
                      }),
              0);
    EXPECT_EQ(changed(0x8021, [](auto& image) { image.components.push_back({.code = 0x81}); }), 505);
    EXPECT_EQ(changed(0x8021, [](auto& image) { image.components.clear(); }), 0);
    EXPECT_EQ(changed(0x2281, [](auto& image) { image.components.clear(); }), 505);
    EXPECT_EQ(changed(0x2281, [](auto& image) { image.cardLists[0].cardType = 1; }), 451);
    EXPECT_EQ(changed(0x2281, [](auto& image) { image.cardLists.push_back({.cardType = 1}); }), 451);

    const std::array<uint32_t, 2> sequence{0x07, 0x200};
    EXPECT_EQ(ValidateILTImageRegionsToUpdate(Patched(k4k, 10, {0xFF, 0xFF}), sequence), 0);
    EXPECT_EQ(ValidateVesperILTImageRegionsToUpdate(Patched(k4k, 4, {5}), sequence), 506);
    EXPECT_EQ(ValidateILTRegionLen(k4k, 0x70, 0x4000), 0);
    EXPECT_EQ(ValidateILTRegionLen(k4k, 0x70, 0x3FFF), -4);
}

TEST(VesperCombining, TakesTheAdaptersRowsAndStampsItsConfiguration) {
    FlashImage plan = Plan(0x2281);
    plan.components.push_back({.code = 0x01, .bytes = Bytes(64, 0xAB), .cardTypes = 4});
    plan.components.push_back({.code = 0x200, .bytes = Bytes(64, 0xCD)});
    plan.components.push_back({.code = 0xE1, .bytes = Bytes(64, 0xEF)});
    const size_t rows = plan.components.size();
    // The last row's component is said to reach past the image, so that its copy fails.
    const Bytes image = Patched(plan.assemble(), 32 * rows + 12, {0xFF, 0x7F});
    const formats::ImageLayout layout(image);
    const sHbaIdentifiers adapter{.vendorId = 0x1122, .deviceId = 0x3344, .deviceHCP = 0x2281};

    Bytes combined(image.size());
    const CombineTally tally = CombineVesperImageComponentsInBuffer(combined, image, 1, adapter, 0x58);
    EXPECT_TRUE(tally.allCombined(int(rows) - 1)) << tally.combined << ' ' << +tally.fault;
    const ILT_Region_t& foreign = *layout.row(rows - 3);
    const ByteView left = ByteView(combined).clamp(foreign.offset(), foreign.size());
    EXPECT_EQ(Bytes(left.begin(), left.end()), Bytes(64)) << "a row for another card type";
    EXPECT_EQ(support::Sum16(ByteView(combined).first(layout.header().tableLength)), 0);
    for (const uint16_t code : {0x13, 0xBA, 0xCF}) {
        const ILT_Region_t& row = *layout.firstRowOf(code);
        const ByteView area = ByteView(combined).clamp(row.offset(), row.size());
        EXPECT_EQ(support::HexText(area.clamp(16, 4)), "22114433") << code;
        EXPECT_EQ(support::Sum32(area.first(harness::WordAt(combined, row.offset() + 12) * 4)), 0U) << code;
    }

    const struct {
        uint16_t code;
        uint8_t fault;
    } broken[] = {{0x13, 0xDA}, {0xBA, 0xD2}, {0xCF, 0xD8}, {0x07, 0xE5}};
    for (const auto& [code, fault] : broken) {
        FlashImage damaged = Plan(0x2281);
        damaged.component(code).bytes.at(0) ^= 1;
        const Bytes bytes = damaged.assemble();
        Bytes into(bytes.size());
        EXPECT_EQ(CombineVesperImageComponentsInBuffer(into, bytes, 1, adapter, 0x58).fault, fault) << code;
    }
}

TEST(CardTypes, WildcardsCountOnlyForTheOlderConvergedEntries) {
    const auto lookups = [](std::vector<cvsim::ImageCardList> lists) {
        const Bytes image = FlashImage{.cardLists = lists}.assemble();
        return std::pair<int, int>{ILT_CardTypeList_GetMyCardTypeFromCardList(image, 5, 6),
                                   ILT_TundraCardTypeList_GetMyCardTypeFromCardList(image, 5, 6)};
    };
    const cvsim::ImageCard exact{0, 0, 6, 5};
    EXPECT_EQ(lookups({{0, {{0x1077, 0x8020, 0xFFFF, 0xFFFF}}}}), std::pair(0, -1));
    EXPECT_EQ(lookups({{0, {{0x1234, 0x8020, 0xFFFF, 0xFFFF}, {0x1077, 0x8030, 0xFFFF, 0xFFFF}}}}), std::pair(-1, -1));
    EXPECT_EQ(lookups({{0, {exact}}, {4, {exact}}, {2, {exact}}}), std::pair(4, 4));
}

TEST(CardTypes, TheRevisionRuleDependsOnTheRegion) {
    const std::array<int, 4> cases[] = {
        {0x70, 0, 0, 0},        {0x70, 1, 0, -12},       {0x70, 1, 2, -3},        {0x74, 0, 0x54, 0},
        {0x74, 0, 0x58, -13},   {0x74, 0x54, 0x58, -3},  {0x74, 0x50, 0x54, -13}, {0x97, 0x58, 0x58, 0},
        {0x97, 0x58, 0x5C, -3}, {0x97, 0x57, 0x57, -13}, {0xA3, 1, 1, -16},       {0xB1, 1, 1, -15},
        {0xD1, 9, 1, 0},        {0x112, 9, 1, 0},        {0x67, 0, 1, -3},
    };
    for (const auto& [code, rowRevision, adapterRevision, result] : cases) {
        const ILT_Region_t row{.regionType = uint16_t(code), .chipRev = uint16_t(rowRevision)};
        EXPECT_EQ(ValidateImageChipRevision(&row, adapterRevision), result) << code << ' ' << rowRevision;
    }
}

TEST(ImageHeader, StampingDatesACopyAndSealsIt) {
    const Bytes image = Plan(0x2261).assemble();
    Bytes copy(image.size());
    const std::time_t now = std::time(nullptr);
    ASSERT_TRUE(UdpateTimeStamp(copy, image));
    constexpr size_t kStamp = 7 * 32, kLength = kStamp + 32 + 24;
    EXPECT_NEAR(harness::WordAt(copy, kStamp + 6), std::localtime(&now)->tm_year + 1900, 1);
    EXPECT_EQ(copy[kStamp + 13], 20);
    EXPECT_EQ(support::Sum16(copy), 0);
    EXPECT_EQ(harness::TextAt(copy, 10, kStamp - 10), harness::TextAt(image, 10, kStamp - 10));
    EXPECT_EQ(ILT_Header_GetImageVersion(copy), "02.05.10");
    EXPECT_FALSE(UdpateTimeStamp(support::MutableByteView(copy).clamp(0, kLength - 1), image));
}

// A header that counts no entries leaves no row for itself: its time stamp would lie over it.
TEST(ImageHeader, ATableOfNoEntriesIsNeitherStampedNorTaken) {
    for (const uint16_t deviceId : {0x8021, 0x2031, 0x8044, 0x2261, 0x2281}) {
        SCOPED_TRACE(deviceId);
        const Bytes image = Patched(Plan(deviceId).assemble(), 10, {0, 0});
        Bytes copy(image.size());
        EXPECT_FALSE(UdpateTimeStamp(copy, image));
        EXPECT_TRUE(support::AllBytesAre(copy, 0));
        EXPECT_EQ(HeaderStatus(deviceId, image), 507);
    }
}

// A component is checked within its own row only: a sound fixed-size CRB init under a row shorter than it is refused.
TEST(ComponentHeaders, AFixedSizeCheckStaysInsideItsRow) {
    constexpr size_t kFixed = 16 * 1024, kTrailer = kFixed - 32;
    Bytes crbInit(kFixed, 0x11);
    std::fill_n(crbInit.begin() + kTrailer, 32, 0);
    crbInit = Patched(crbInit, kTrailer, {0x00, 0x00, 0x40, 0x40, 1, 2, 3});  // signature 0x40400000, version 1.2.3
    const uint32_t seal = -support::Sum32(crbInit);
    crbInit =
        Patched(crbInit, kTrailer + 28, {uint8_t(seal), uint8_t(seal >> 8), uint8_t(seal >> 16), uint8_t(seal >> 24)});
    for (const auto& [size, accepted] : {std::pair{kFixed, true}, {kFixed / 2, false}}) {
        const ILT_Region_t row{.regionType = 0x72, .sizeLo = uint16_t(size)};
        MultibootVersions versions{};
        EXPECT_EQ(ValidateCRBinitImage(crbInit, &row, versions, 0x58), accepted) << size;
    }
}

TEST(Locator, ItsSignatureIsAText) {
    const auto sealed = [](std::string_view start) {
        Bytes bytes(16);
        support::CopyBytes(bytes, support::TextBytes(start));
        const uint16_t sum = -support::Sum16(bytes);
        return Patched(bytes, 14, {uint8_t(sum), uint8_t(sum >> 8)});
    };
    EXPECT_TRUE(ValidateK4KFLTLocator(sealed("vflt")));
    EXPECT_FALSE(ValidateFLTLocator(sealed("VFLT\x10")));
    EXPECT_TRUE(ValidateFLTLocator(sealed({"VFLT\0\x10\x3F", 7})));
    EXPECT_FALSE(ValidateK4KFLTLocator(sealed({"VFLT\0\x10\x3F", 7})));
}

TEST(StatusRecord, OnlyTheFirstSetIsMarkedByAReset) {
    for (const auto& [set, start] : {std::pair{1, "\x01\x01\x01"}, {2, "\x02\x02\x01"}}) {
        ImageStatusRecord record{.ImageStatusMask = 2, .GenerationNumber = 0x0102, .ComponentsBitMap = 5};
        resetImageStatusHeader(&record, set);
        const auto bytes = support::MutableBytesOf(record);
        EXPECT_TRUE(bytes.matches(0, start) && bytes.matches(12, "\xDE\xFA\xCE\xFA"));
        EXPECT_EQ(validateImageStatusChecksum(bytes, 8), 0);

        const uint32_t right = std::exchange(record.ChecksumRegion, 1);
        EXPECT_EQ(validateImageStatusChecksum(bytes, 8), right);
        EXPECT_EQ(support::Sum32(bytes), 0);
        EXPECT_EQ(getAuxiliaryComponentBitmapMask(&record, 2), 1);
        EXPECT_EQ(getAuxiliaryComponentBitmapMask(&record, 8), 0xFF);
    }
    // A field that does not lie wholly inside the buffer is neither checked nor written.
    Bytes record(16, 0x11);
    for (const uint32_t offset : {13U, 16U}) {
        EXPECT_EQ(validateImageStatusChecksum(record, offset), 0);
        EXPECT_TRUE(support::AllBytesAre(record, 0x11));
    }
}

}  // namespace
}  // namespace mgapi
