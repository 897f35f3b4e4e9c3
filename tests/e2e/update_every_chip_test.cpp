// `adapter update` with the image that `cvsim create` makes, on every chip that the simulator knows: what each answers,
// and that the adapter then holds the whole image, or nothing of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/text.hpp"
#include "tests/e2e/update_image.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
using support::Bytes;
using support::ByteView;

constexpr const char* kSuccess = "Success";
constexpr const char* kUpdateError = "Failed, Flash Update Error";
constexpr const char* kComponentsError = "Failed, Flash Image Components Validation Error";

struct Chip {
    uint16_t deviceId;
    const char* message;
};

constexpr Chip kChips[] = {
    {0x2422, kSuccess},         {0x2432, kSuccess},         {0x5422, kSuccess},         {0x5432, kSuccess},
    {0x8432, kSuccess},         {0x2532, kSuccess},         {0x2533, kUpdateError},     {0x2031, kSuccess},
    {0x2831, kSuccess},         {0x2B61, kComponentsError}, {0x2071, kSuccess},         {0x2261, kSuccess},
    {0x2271, kSuccess},         {0x2871, kSuccess},         {0x2971, kSuccess},         {0x2A61, kSuccess},
    {0x2081, kSuccess},         {0x2089, kSuccess},         {0x2181, kComponentsError}, {0x2189, kComponentsError},
    {0x2281, kSuccess},         {0x2289, kSuccess},         {0x2381, kComponentsError}, {0x2389, kComponentsError},
    {0x2881, kComponentsError}, {0x2981, kComponentsError}, {0x2989, kComponentsError}, {0x0101, kUpdateError},
    {0x8001, kSuccess},         {0x8021, kSuccess},         {0x8031, kSuccess},         {0x8044, kUpdateError},
};

Bytes Part(ByteView bytes, size_t offset, size_t length) {
    const ByteView part = bytes.clamp(offset, length);
    return {part.begin(), part.end()};
}

/// The bytes without what an update stamps into each image of a boot-code chain for the adapter: the chip's digits
/// and device ids, and the checksum byte that covers them.
Bytes Comparable(Bytes bytes) {
    constexpr size_t kRomUnit = 512, kLengthUnits = 2, kChipDigits = 0x09, kDigits = 4, kBiosDeviceId = 0x2A;
    constexpr size_t kDataOffset = 0x18, kDataDeviceId = 6, kIndicator = 0x15;
    constexpr uint8_t kLastImage = 0x80;
    for (size_t start = 0; ByteView(bytes).matches(start, "\x55\xAA");) {
        const size_t length = bytes.at(start + kLengthUnits) * kRomUnit;
        const size_t data = start + (bytes.at(start + kDataOffset) | bytes.at(start + kDataOffset + 1) << 8);
        if (length == 0 || start + length > bytes.size() || data + kIndicator >= bytes.size()) break;
        std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(start + kChipDigits), kDigits, 0);
        std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(start + kBiosDeviceId), 2, 0);
        std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(data + kDataDeviceId), 2, 0);
        bytes[start + length - 1] = 0;
        if ((bytes[data + kIndicator] & kLastImage) != 0) break;
        start += length;
    }
    return bytes;
}

/// Where an update that moves to the other image set puts a component of the first.
uint16_t RegionFor(uint16_t code, bool secondSet) {
    if (!secondSet) return code;
    const auto twin = std::ranges::find(kSecondSetTwins, code, &std::pair<uint16_t, uint16_t>::first);
    return twin == std::end(kSecondSetTwins) ? code : twin->second;
}

/// What the image holds for each region of the adapter, as `cvsim create` built it.
std::vector<std::pair<uint16_t, Bytes>> ImageContent(const cvsim::Adapter& next) {
    std::vector<std::pair<uint16_t, Bytes>> content;
    if (cvsim::TakesLayoutImages(next)) {
        for (const cvsim::ImageComponent& component : cvsim::PlanImage(next).components) {
            content.emplace_back(component.code, component.bytes);
        }
        return content;
    }
    // A whole first megabyte, of which the boot code and the firmware hold code.
    const Bytes image = cvsim::BuildUpdateImage(next);
    for (const uint16_t code : {uint16_t{0x07}, uint16_t{0x01}}) {
        const cvsim::Region region = FlashRegion(0, code);
        content.emplace_back(code, Part(image, region.start, region.size));
    }
    return content;
}

std::string VersionText(const cvsim::Version& version) {
    return support::Format("%d.%02d.%02d", version[0], version[1], version[2]);
}

TEST(UpdateOfEveryChip, AnswersAsItsChipAndLeavesTheWholeImageOrNothing) {
    const std::string folder = std::getenv("CVFC_SIM_DIR");
    for (const auto& [deviceId, message] : kChips) {
        SCOPED_TRACE(support::Format("chip 0x%04X", deviceId));
        const std::string chip = support::Format("/adapters/0/device_id=\"0x%04x\"", deviceId);
        ASSERT_EQ(harness::Run({BuiltPath("bin/cvsim"), "create", folder, "single", chip}).status, 0);
        const std::string file = FileContent(folder + "/update.bin");
        const cvsim::Adapter next = cvsim::WithNextRelease(DescribedHost().adapters.at(0));
        ASSERT_TRUE(std::ranges::equal(support::TextBytes(file), cvsim::BuildUpdateImage(next)));
        PutFile(kImage, file);
        const Bytes before = ReadWholeFlash(0);
        const bool wasSecondSet = ActiveCopies(0).secondImageSet;
        const bool twoSets = std::ranges::count(FlashLayout(0), uint16_t{0x02}, &cvsim::Region::code) != 0;

        EXPECT_EQ(PluginResult(UpdateWords(FirstAdapter())).message(), message);

        if (message != kSuccess) {
            EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
            EXPECT_TRUE(ReadWholeFlash(0) == before);
            continue;
        }
        EXPECT_EQ(ActiveCopies(0).secondImageSet, twoSets && !wasSecondSet);
        for (const auto& [code, bytes] : ImageContent(next)) {
            const bool found = std::ranges::any_of(std::array{RegionFor(code, twoSets), code}, [&](uint16_t into) {
                return Comparable(Part(ReadRegion(0, into), 0, bytes.size())) == Comparable(bytes);
            });
            EXPECT_TRUE(found) << support::Format("component 0x%X", code);
        }
        RebootHost();
        const Structure info =
            PluginResult({"-t", "adapter", "-s", "info", "get", FirstAdapter()}).item("General Parameters");
        EXPECT_TRUE(info["Flash Firmware Version"].ends_with(VersionText(next.versions.firmware)))
            << info["Flash Firmware Version"];
    }
}

}  // namespace
