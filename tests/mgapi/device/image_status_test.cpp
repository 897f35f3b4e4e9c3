#include "mgapi/core/image_status.hpp"

#include <gmock/gmock.h>

#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

using harness::Callback;
using harness::Library;
using testing::ElementsAre;

struct Record {
    uint8_t mark = 0;
    uint16_t generation = 0;
    uint8_t components = 0;
    bool sound = true;
};

void Store(uint16_t region, uint32_t signature, Record fields) {
    ImageStatusRecord record{.ImageStatusMask = fields.mark,
                             .GenerationNumber = fields.generation,
                             .ComponentsBitMap = fields.components,
                             .ToolID = static_cast<uint8_t>(region),
                             .Signature = signature};
    const uint32_t checksum = CoreCalculateChecksum32(support::MutableBytesOf(record), 8);
    if (!fields.sound) record.ChecksumRegion = checksum + 1;
    harness::WriteRegion(0, region, support::BytesOf(record));
}

void StoreImageSet(Record primary, Record secondary, uint32_t signature = 0xFACEFADF) {
    Store(0x95, signature, primary);
    Store(0x96, signature, secondary);
}

void StoreAuxiliary(Record primary, Record secondary) {
    Store(0x125, 0xFACEFAED, primary);
    Store(0x126, 0xFACEFAED, secondary);
}

template <typename Regions>
std::vector<int> Fields(const Regions& r) {
    return {r.ActiveGlobalRegions, r.ActiveBoardConfig, r.ActiveVpdNvram, r.ActiveNpivConfig01, r.ActiveNpivConfig23};
}

TEST(ImageStatus, ChecksumSealsTheRecord) {
    support::Bytes bytes{1, 5, 0, 1, 0, 0, 0, 0x0B, 9, 9, 9, 9, 0xDF, 0xFA, 0xCE, 0xFA};
    EXPECT_EQ(CoreCalculateChecksum32(bytes, 8), 0xF9310020U);
    EXPECT_THAT(support::ByteView(bytes).clamp(8, 4).chars(), ElementsAre(0x20, 0x00, 0x31, '\xF9'));
    const auto record = *support::ByteView(bytes).read<ImageStatusRecord>();
    EXPECT_TRUE(CoreIsImageStatusRegionValid(record, 0xFACEFADF));
    EXPECT_FALSE(CoreIsImageStatusRegionValid(record, 0xFACEFADE));
    EXPECT_EQ(CoreGetImageStatusVersion(&record), 1);
    EXPECT_EQ(CoreGetImageStatusGenerationNumber(&record), 5);
}

TEST(ImageStatus, MarksDecideBeforeGenerations) {
    Library library(0x2261);
    const struct {
        Record primary, secondary;
        int active, generation;
    } cases[] = {
        {{1, 5}, {0, 9}, 1, 5}, {{0, 9}, {1, 5}, 2, 5},           {{1, 7}, {1, 7}, 1, 7},
        {{1, 7}, {1, 8}, 2, 8}, {{1, 9, 0, false}, {0, 3}, 2, 3}, {{0, 2}, {1, 9, 0, false}, 1, 2},
    };
    for (const auto& c : cases) {
        StoreImageSet(c.primary, c.secondary, 0xFACEFADE);
        ACTIVE_REGIONS regions{.ActiveBoardConfig = 9};
        ASSERT_EQ(CoreGetAdapterFlashActiveRegions(library.port(), &regions), 0);
        EXPECT_THAT(Fields(regions), ElementsAre(c.active, 9, 0, 0, 0));
        EXPECT_EQ(regions.ActiveGenerationNumber, c.generation);
    }
}

TEST(ImageStatus, AreasFollowTheMarkedAuxiliaryRecordElseTheImageSet) {
    Library library(0x2281);
    const struct {
        Record primary, secondary, auxPrimary, auxSecondary;
        std::vector<int> fields;
        int toolId;
    } cases[] = {
        {{1, 1}, {0, 0}, {0, 9, 0xA}, {1, 1, 0x5}, {1, 2, 1, 2, 1}, 0x26},
        {{0, 1}, {1, 2}, {1, 1, 0xF}, {1, 2, 0xF}, {2, 1, 1, 1, 1}, 0x25},
        {{1, 1}, {1, 2}, {0, 1}, {0, 1}, {2, 2, 2, 2, 2}, 0x26},
        {{0, 2}, {0, 2}, {1, 1, 0xF, false}, {0, 1}, {1, 1, 1, 1, 1}, 0},
    };
    for (const auto& c : cases) {
        StoreImageSet(c.primary, c.secondary);
        StoreAuxiliary(c.auxPrimary, c.auxSecondary);
        ACTIVE_REGIONS regions{};
        ASSERT_EQ(CoreGetAdapterFlashActiveRegions(library.port(), &regions), 0);
        EXPECT_EQ(Fields(regions), c.fields);
        EXPECT_EQ(regions.ToolID, c.toolId);
    }
}

TEST(ImageStatus, FallsBackOnFlashAndFailsWhenThatIsUnreadableToo) {
    Library library(0x2281);
    StoreImageSet({0, 1}, {1, 2});
    harness::AnswerStatus(Callback::ActiveRegions, 1);
    SD_ACTIVE_REGIONS regions{};
    EXPECT_EQ(CoreGetActiveRegions(library.port(), &regions), 0);
    EXPECT_EQ(regions.ActiveGlobalRegions, 2);

    harness::AnswerStatus(Callback::ReadFlash, 1);
    EXPECT_EQ(CoreGetActiveRegions(library.port(), &regions), -20);
    EXPECT_THAT(Fields(regions), ElementsAre(0, 0, 0, 0, 0));
    EXPECT_EQ(CoreGetActiveRegion(library.port(), 0x01), 0x02U);
}

using Map = std::vector<std::pair<uint32_t, uint32_t>>;

void ExpectActive(const SDMDevice* port, const Map& map) {
    for (const auto& [region, active] : map) EXPECT_EQ(CoreGetActiveRegion(port, region), active) << std::hex << region;
}

TEST(ImageStatus, MapsRegionsToTheirActiveCopies) {
    Library library(0x2281);
    StoreImageSet({1, 2}, {0, 1});
    StoreAuxiliary({1, 2, 0}, {0, 1});
    ExpectActive(library.port(),
                 {{0x02, 0x01}, {0x0A, 0x07}, {0x107, 0x13}, {0x106, 0x106}, {0x10C, 0x14}, {0x10B, 0xBA}});

    StoreImageSet({0, 1}, {1, 2});
    StoreAuxiliary({1, 2, 0x6}, {0, 1});
    ExpectActive(library.port(), {{0x01, 0x02},
                                  {0x11, 0x09},
                                  {0x13, 0x107},
                                  {0xCF, 0x106},
                                  {0x9E, 0x9E},
                                  {0xBA, 0xBA},
                                  {0xD7, 0x113},
                                  {0x14, 0x14},
                                  {0x53, 0x118},
                                  {0xD8, 0x119},
                                  {0x5E, 0x5E},
                                  {0x1C, 0x1C}});
}

TEST(ImageStatus, The32GbFamilyHasOneCopyOfSomeRegions) {
    Library library(0x2261);
    StoreImageSet({0, 1}, {1, 2}, 0xFACEFADE);
    ExpectActive(library.port(),
                 {{0x01, 0x02}, {0x13, 0x13}, {0x107, 0x13}, {0xD3, 0xD3}, {0x124, 0xDF}, {0xBA, 0xBA}});
    const SDMDevice older = harness::DeviceWithIds(0x2031);
    ExpectActive(&older, {{0x02, 0x02}});
}

TEST(ImageStatus, AnOnlineUpdateWritesTheOtherCopy) {
    const SD_ACTIVE_REGIONS first{1, 2};
    const SD_ACTIVE_REGIONS second{2, 1};
    const std::array<uint32_t, 3> cases[] = {
        {0x01, 0x02, 0x01}, {0x02, 0x02, 0x02},   {0x11, 0x0A, 0x11},    {0x95, 0x96, 0x95},  {0x96, 0x95, 0x96},
        {0x9E, 0x9F, 0x9E}, {0x124, 0xDF, 0x124}, {0x126, 0x125, 0x126}, {0xBA, 0xBA, 0x10B}, {0x15, 0x15, 0x15},
    };
    for (const auto& [region, withFirst, withSecond] : cases) {
        EXPECT_EQ(CoreGetAlternateRegion(region, first), withFirst) << std::hex << region;
        EXPECT_EQ(CoreGetAlternateRegion(region, second), withSecond) << std::hex << region;
    }
}

}  // namespace
}  // namespace mgapi
