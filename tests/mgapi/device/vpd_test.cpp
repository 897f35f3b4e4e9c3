#include "mgapi/common/src/device/vpd.hpp"

#include <gmock/gmock.h>

#include "formats/vpd.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

using namespace std::string_literals;
using support::Bytes;
using support::ByteView;
using testing::ElementsAre;
using testing::HasSubstr;

std::string Keyword(const std::string& name, const std::string& data) {
    return name + static_cast<char>(data.size()) + data;
}

Bytes Image(const std::string& keywords) {
    const std::string text = "\x82\x04\0Card\x90"s + static_cast<char>(keywords.size()) + '\0' + keywords + '\x78';
    return {text.begin(), text.end()};
}

const std::string kChecksum = Keyword("RV", "\0"s);

TEST(Vpd, AnUpdateOverwritesEveryRecordInPlaceAndRenewsTheChecksum) {
    Bytes image = Image(Keyword("V3", "11.11.11") + Keyword("SN", "S1") + Keyword("V3", "222") + kChecksum);
    ASSERT_EQ(UpdateVpdField(image, "V3", "09.10"), 0);
    EXPECT_THAT(std::string(ByteView(image).chars()),
                HasSubstr(Keyword("V3", "09.10\0\0\0"s) + Keyword("SN", "S1") + Keyword("V3", "09.")));
    EXPECT_EQ(support::Sum8(ByteView(image).clamp(0, image.size() - 1)), 0);
    EXPECT_EQ(verifyVpdChecksum(image), 0);
    ++image[3];
    EXPECT_EQ(verifyVpdChecksum(image), 162);
}

TEST(Vpd, AnUpdateThatFindsNothingChangesNothing) {
    const std::pair<Bytes, int> cases[] = {
        {Image(Keyword("SN", "S1") + kChecksum), 164},
        {Image("V3\xF0short"), 160},
        {Bytes(16, 0xFF), 160},
        {Bytes(), 160},
    };
    for (const auto& [original, status] : cases) {
        Bytes image = original;
        EXPECT_EQ(UpdateVpdField(image, "V3", "1"), status);
        EXPECT_EQ(image, original);
    }
    Bytes withoutChecksum = Image(Keyword("V3", "2"));
    EXPECT_EQ(UpdateVpdField(withoutChecksum, "V3", "1"), 162);
}

// An RV record without data has no checksum byte: the byte after its header is the next item's, and is neither summed
// nor overwritten.
TEST(Vpd, AChecksumRecordWithoutDataHasNoChecksumByte) {
    Bytes image = Image(Keyword("V3", "1") + "RV\0"s + "\x01");
    image[image.size() - 2] = static_cast<uint8_t>(-support::Sum8(ByteView(image).first(image.size() - 2)));
    Bytes expected = image;
    expected[std::string(ByteView(image).chars()).find("V3") + formats::kVpdHeaderSize] = '2';
    EXPECT_EQ(verifyVpdChecksum(image), 162);
    EXPECT_EQ(UpdateVpdField(image, "V3", "2"), 162);
    EXPECT_EQ(image, expected) << "only the keyword's own data has changed";
}

// The log tells what each routine was given, which records it compared and what it returned.
TEST(Vpd, TheRoutinesLogTheirEntryRecordsAndExit) {
    harness::StartLibraryLog();
    Bytes image = Image(Keyword("SN", "S1") + Keyword("V3", "1") + kChecksum);
    ASSERT_EQ(UpdateVpdField(image, "V3", "2"), 0);
    std::string serial;
    ASSERT_EQ(getSerialNoFromVPD(image, serial), 0);
    EXPECT_TRUE(IsBlankVpd(Bytes(4, 0xFF)));
    const std::string log = harness::LibraryLog();
    for (const char* line : {
             "UpdateVpdField: keyword V3, 24 bytes",
             "verifyVpdStartTag: looking for tag 0x82 in 24 bytes",
             "verifyVpdStartTag: returns 0",
             "UpdateVpdField: compares tag 0x82 at 0, length 4",
             "UpdateVpdField: compares record SN at 10, length 2",
             "UpdateVpdField: compares record V3 at 15, length 1",
             "UpdateVpdField: compares record RV at 19, length 1",
             "UpdateVpdField: compares tag 0x78 at 23, length 0",
             "verifyVpdChecksum: compares record RV at 19, length 1",
             "verifyVpdChecksum: returns 0",
             "UpdateVpdField: returns 0",
             "getSerialNoFromVPD: 24 bytes",
             "getSerialNoFromVPD: compares record SN at 10, length 2",
             "getSerialNoFromVPD: returns 0",
             "IsBlankVpd: 4 bytes, first byte 0xFF",
             "IsBlankVpd: returns 1",
         }) {
        EXPECT_THAT(log, HasSubstr(line));
    }
    EXPECT_THAT(log, testing::Not(HasSubstr("getSerialNoFromVPD: compares record V3"))) << "it stops at the first SN";
}

// Each routine ends its log the same way whichever path it leaves by, so that one search finds every outcome.
TEST(Vpd, TheDeviceRoutinesLogOneExitLineOnEveryPath) {
    harness::Library library(0x2532);
    harness::StartLibraryLog();
    std::string value;
    EXPECT_EQ(retrieveSpecificVpdField(nullptr, "SN", value), 164);
    EXPECT_EQ(retrieveSpecificVpdField(library.port(), "", value), 164);
    EXPECT_EQ(retrieveSpecificVpdField(library.port(), "SN", value), 0);
    EXPECT_EQ(checkVpdCheckSum(nullptr), 160);
    EXPECT_EQ(checkVpdCheckSum(library.port()), 0);
    harness::FailChannel(harness::Callback::ReadVpd);
    EXPECT_EQ(retrieveSpecificVpdField(library.port(), "SN", value), 164);
    EXPECT_EQ(checkVpdCheckSum(library.port()), 164);
    std::vector<std::string> exits;
    const std::string log = harness::LibraryLog();
    for (const std::string_view line : support::Split(log, '\n')) {
        for (const std::string_view routine : {"retrieveSpecificVpdField: ", "checkVpdCheckSum: "}) {
            const size_t at = line.find(routine);
            if (at != std::string_view::npos && line.find("returns") != std::string_view::npos) {
                exits.emplace_back(line.substr(at));
            }
        }
    }
    EXPECT_THAT(exits,
                ElementsAre("retrieveSpecificVpdField: returns 164", "retrieveSpecificVpdField: returns 164",
                            "retrieveSpecificVpdField: returns 0", "checkVpdCheckSum: Instance (no device) returns 160",
                            "checkVpdCheckSum: Instance 0 returns 0", "retrieveSpecificVpdField: returns 164",
                            "checkVpdCheckSum: Instance 0 returns 164"));
}

// The display routines end their log as the device routines do, on every path that they leave by.
TEST(Vpd, TheDisplayRoutinesLogOneExitLineOnEveryPath) {
    harness::Library library(0x2532);
    const harness::ConsoleCapture console;
    SDMDevice older = harness::DeviceWithIds(0x2312);
    harness::StartLibraryLog();
    EXPECT_EQ(GetHBAVPDData(nullptr), 8);
    EXPECT_EQ(GetHBAVPDData(&older), 165);
    EXPECT_EQ(GetHBAVPDData(library.port()), 0);
    EXPECT_EQ(GetAllHBAsVPDData(), 0);
    Bytes image = Image(Keyword("V4", " 3. 5"));
    EXPECT_EQ(parseVPD(image), 0);
    image = Image(Keyword("ZZ", ""));
    EXPECT_EQ(parseVPD(image), 160);
    harness::FailChannel(harness::Callback::ReadVpd);
    EXPECT_EQ(GetHBAVPDData(library.port()), 164);
    EXPECT_EQ(GetAllHBAsVPDData(), 164);
    harness::ClearFaults();
    harness::WriteRegion(0, 0x14, Bytes(512, 0xFF));
    EXPECT_EQ(GetHBAVPDData(library.port()), 161);
    {
        const harness::AllocationFailures refused([](size_t size) { return size == 512; });
        EXPECT_EQ(GetHBAVPDData(library.port()), 115);
    }
    std::vector<std::string> exits;
    const std::string log = harness::LibraryLog();
    for (const std::string_view line : support::Split(log, '\n')) {
        for (const std::string_view routine : {"GetHBAVPDData: ", "GetAllHBAsVPDData: ", "parseVPD: "}) {
            const size_t at = line.find(routine);
            if (at != std::string_view::npos) exits.emplace_back(line.substr(at));
        }
    }
    // The host's adapter has two ports, and the walk shows both.
    EXPECT_THAT(
        exits, ElementsAre("GetHBAVPDData: returns 8", "GetHBAVPDData: returns 165", "GetHBAVPDData: returns 0",
                           "GetHBAVPDData: returns 0", "GetHBAVPDData: returns 0", "GetAllHBAsVPDData: returns 0",
                           "parseVPD: returns 0", "parseVPD: returns 160", "GetHBAVPDData: returns 164",
                           "GetHBAVPDData: returns 164", "GetHBAVPDData: returns 164", "GetAllHBAsVPDData: returns 164",
                           "GetHBAVPDData: returns 161", "GetHBAVPDData: returns 115"));
}

TEST(Vpd, LookupsFormatByKeyword) {
    harness::Library library(0x2532);
    harness::WriteRegion(0, 0x14,
                         Image("\0\0\0"s + Keyword("SN", " S1 ") + Keyword("V3", "\t8.07 ") + Keyword("VA", "1")));
    const std::tuple<const char*, int, const char*> cases[] = {
        {"SN", 0, " S1 "}, {"V3", 0, "8.07"}, {"VA", 0, "untouched"}, {"PN", 164, "untouched"}};
    for (const auto& [keyword, status, expected] : cases) {
        std::string value = "untouched";
        EXPECT_EQ(retrieveSpecificVpdField(library.port(), keyword, value), status) << keyword;
        EXPECT_EQ(value, expected);
    }
}

TEST(Vpd, TheSerialNumberFallsBackOnTheNodeProperty) {
    harness::Library library(0x2532);
    support::SetFieldText(library.port()->DeviceNodeProperty.SerialNumber, "NODE");
    EXPECT_EQ(GetSerialNo(library.port()), "CFD2001S00001");
    harness::WriteRegion(0, 0x14, Bytes(512, 0xFF));
    EXPECT_EQ(GetSerialNo(library.port()), "NODE");
    EXPECT_EQ(GetAdapterSerialNo(library.port()), "CFD2001S00001");
    EXPECT_EQ(GetHBAVPDData(library.port()), 161);
}

TEST(Vpd, NoRoomForAPortsVpdGives115) {
    const harness::Library library(0x2532);
    const harness::ConsoleCapture console;
    const harness::AllocationFailures refused([](size_t size) { return size == 512; });
    std::string value;
    EXPECT_EQ(retrieveSpecificVpdField(library.port(), "SN", value), 115);
    EXPECT_EQ(checkVpdCheckSum(library.port()), 115);
    EXPECT_EQ(GetHBAVPDData(library.port()), 115);
    EXPECT_THAT(console.lines(), ElementsAre("Unable to allocate memory!"));
}

TEST(Vpd, TheDisplayShowsVersionsOnlyOfOlderChips) {
    const Bytes image = Image(Keyword("PN", "P-1") + Keyword("V3", " 8.07 ") + Keyword("VV", "v1.2") + kChecksum);
    const SDMDevice older = harness::DeviceWithIds(0x2532);
    harness::ConsoleCapture console;
    DisplayVpdInfo(&older, image);
    EXPECT_THAT(console.lines(),
                ElementsAre("Product Identifier             : Card", "Part Number                    : P-1",
                            "Firmware Version               : 8.07", "Flash Image Version (Dell)     : 12\n"));
    console.clear();
    DisplayVpdInfo(nullptr, image);
    EXPECT_EQ(console.lines().size(), 3U);
}

TEST(Vpd, DebugRoutines) {
    Bytes image = Image(Keyword("V4", " 3. 5") + Keyword("ZZ", ""));
    EXPECT_EQ(parseVPD(image), 160);
    testing::internal::CaptureStdout();
    printTags(image);
    printVdp2(image);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " 0x82  0004\n 0x90  000B\n 0x78\n"
              " 0x82  \"Card\"\n 0x90\n \"V4\"  \"03.05\"\n \"ZZ\"  \"\"\n 0x78\n");
}

}  // namespace
}  // namespace mgapi
