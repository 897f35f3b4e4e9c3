#include "mgapi/common/src/nvram/driver_parameters.hpp"

#include <gmock/gmock.h>

#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

using harness::ConsoleCapture;
using harness::Library;
using testing::HasSubstr;
using FeatureValues = std::vector<std::pair<uint32_t, uint32_t>>;

struct {
    FeatureValues features{{1, 0}, {2, 1}, {16, 2}, {4, 1}, {8, 0}};
    FeatureValues committed;
    SD_UINT32 readStatus = SD_OK;
    SD_UINT32 commitStatus = SD_OK;
    uint32_t claimed = 0;  ///< a count that the driver asks room for, when not 0
    int reads = 0;
} driver;

TEST(DriverParameters, FeaturesExcludeEachOther) {
    const struct {
        std::vector<std::pair<const char*, int>> added;
        std::vector<int> values;
        int check;
    } cases[] = {
        {{{"po", 1}}, {1, 0, -1, -1, 0}, 0},
        {{{"PO", 1}, {"PersistentPlusNew", 1}}, {0, 1, -1, -1, 0}, 0},
        {{{"PO", 0}, {"PN", 0}}, {0, 0, -1, -1, -1}, 100},
        {{{"PO", 0}, {"PN", 0}, {"NO", 2}}, {0, 0, -1, -1, 2}, 0},
        {{{"BW", 0}, {"other", 1}}, {-1, -1, 0, 1, -1}, 0},
        {{{"BW", 1}, {"BindPortID", 1}}, {-1, -1, 0, 1, -1}, 0},
    };
    for (const auto& c : cases) {
        InitializeFeatureTable();
        for (const auto& [name, value] : c.added) AddUserFeatureConfig(name, value);
        std::vector<int> values;
        for (const char* name : {"PO", "PN", "BW", "BP", "NO"})
            values.push_back(RetrieveSpecificUserFeatureConfigData(name));
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(CheckUserFeatureConfigData(), c.check) << &c - cases;
    }
    EXPECT_EQ(ValidateFeatureValue(4, 2), 0);
    EXPECT_EQ(ValidateFeatureValue(4, 1), -1);
    EXPECT_EQ(ValidateFeatureValue(5, 0), -1);
}

TEST(DriverParameters, ACommitCarriesTheDriversValuesForWhatWasNotGiven) {
    const Library library("single");
    const ConsoleCapture console;
    EXPECT_EQ(GetHBAFeatureList(library.port()), 0);
    EXPECT_THAT(console.text(), HasSubstr("Bind by World Wide Port Name      : Enable\n"
                                          "Bind by Port ID                   : Disable\n"));
    AddUserFeatureConfig("BP", 1);
    EXPECT_EQ(SetHBAFeatureList(library.port()), 0);
    EXPECT_EQ(driver.committed, (FeatureValues{{1, 0}, {2, 1}, {4, 0}, {8, 1}, {16, 2}}));
}

TEST(DriverParameters, FailuresAreReturned) {
    const Library library("single");
    const ConsoleCapture console;
    EXPECT_EQ(GetHBAFeatureList(nullptr), 8);
    EXPECT_EQ(SetHBAFeatureList(nullptr), 8);
    driver.commitStatus = SD_ERR_INVALID_PARAMETER;
    EXPECT_EQ(SetHBAFeatureList(library.port()), 101);
    EXPECT_EQ(PopulateUserFeaturesTable(library.port(), true), 100);
    AddUserFeatureConfig("NO", 2);
    SetDriverSettingState(1);
    EXPECT_EQ(SetHBAFeatureList(library.port()), 103);
    driver.readStatus = SD_ERR_INVALID_PARAMETER;
    EXPECT_EQ(GetHBAFeatureList(library.port()), 101);
    EXPECT_EQ(console.lines().back(), "Unable to read driver paramters (Error 0x20000064)");
    EXPECT_EQ(PopulateUserFeaturesTable(library.port(), true), 101);
}

TEST(DriverParameters, NoRoomForTheListsGives115) {
    const Library library("single");
    const ConsoleCapture console;
    driver.claimed = 100'000;
    {
        const harness::AllocationFailures refused([](size_t size) { return size > 1'000'000; });
        EXPECT_EQ(GetHBAFeatureList(library.port()), 115);
    }
    EXPECT_EQ(console.lines().back(), "Unable to allocate memory for reading driver parameters!");

    driver.claimed = 0;
    AddUserFeatureConfig("BP", 1);
    FeatureSetRequest request;
    driver.reads = 0;
    {
        const harness::AllocationFailures refused(
            [](size_t size) { return size == kFeatureRows * sizeof(FeatureSetEntry); });
        EXPECT_EQ(UpdateFeatureFromUser(library.port(), request), 115);
    }
    EXPECT_EQ(console.lines().back(), "Unable to allocate memory!");
    EXPECT_TRUE(request.entries.empty());
    EXPECT_EQ(driver.reads, 0) << "the driver's list is read only for a request that has room";
    EXPECT_TRUE(driver.committed.empty());
}

}  // namespace

// In this test program, these take the place of the feature layer, which this driver lacks.

SD_UINT32 SDGetHbaSupportedFeatureList(int, FEATURE_GET_LIST* list) {
    ++driver.reads;
    if (driver.readStatus != SD_OK) return driver.readStatus;
    const auto count = driver.claimed != 0 ? driver.claimed : static_cast<uint32_t>(driver.features.size());
    if (std::exchange(list->NoOfEntries, count) < count) return SD_ERR_BUFFER_TOO_SMALL;
    FEATURE_GET_ENTRY* entry = list->Entry;
    for (const auto& [feature, value] : driver.features) *entry++ = {.Feature = feature, .Current = value};
    return SD_OK;
}

SD_UINT32 SDSetHbaFeatureList(int, const FEATURE_SET_LIST* list) {
    for (const auto& entry : std::span(&list->Entry[0], list->NoOfEntries)) {
        driver.committed.emplace_back(entry.Feature, entry.Current);
    }
    return driver.commitStatus;
}

}  // namespace mgapi
