// `adapter update` with the image that `cvsim create` makes, on every chip that the simulator knows: what each answers,
// and that the adapter then holds the whole image, or nothing of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "support/checksum.hpp"
#include "support/endian.hpp"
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
using support::MutableByteView;

constexpr const char* kSuccess = "Success";
constexpr const char* kUpdateError = "Failed, Flash Update Error";
constexpr const char* kComponentsError = "Failed, Flash Image Components Validation Error";
// What the update answers for an adapter that the host does not list.
constexpr const char* kNotListed = "Failed, Invalid parameter";

struct Chip {
    uint16_t deviceId;
    const char* message;
};

// The last four are chips that the management library knows but the device library passes over as it loads, so the
// host lists no adapter to update.
constexpr Chip kChips[] = {
    {0x2422, kSuccess},         {0x2432, kSuccess},         {0x5422, kSuccess},         {0x5432, kSuccess},
    {0x8432, kSuccess},         {0x2532, kSuccess},         {0x2533, kUpdateError},     {0x2031, kSuccess},
    {0x2831, kSuccess},         {0x2B61, kComponentsError}, {0x2071, kSuccess},         {0x2261, kSuccess},
    {0x2271, kSuccess},         {0x2871, kSuccess},         {0x2971, kSuccess},         {0x2A61, kSuccess},
    {0x2081, kSuccess},         {0x2089, kSuccess},         {0x2181, kComponentsError}, {0x2189, kComponentsError},
    {0x2281, kSuccess},         {0x2289, kSuccess},         {0x2381, kComponentsError}, {0x2389, kComponentsError},
    {0x2881, kComponentsError}, {0x2981, kComponentsError}, {0x2989, kComponentsError}, {0x0101, kUpdateError},
    {0x8001, kSuccess},         {0x8021, kSuccess},         {0x8031, kSuccess},         {0x8044, kUpdateError},
    {0x2171, kNotListed},       {0x2371, kNotListed},       {0x2061, kNotListed},       {0x8041, kNotListed},
};

Bytes Part(ByteView bytes, size_t offset, size_t length) {
    const ByteView part = bytes.clamp(offset, length);
    return {part.begin(), part.end()};
}

// The fields of an option-ROM image that an update stamps for the PCI function whose boot code a region holds.
constexpr size_t kRomUnit = 512, kLengthUnits = 2, kChipDigits = 0x09, kBiosDeviceId = 0x2A, kDataOffset = 0x18;
constexpr size_t kDataDeviceId = 6, kCodeType = 0x14, kIndicator = 0x15;
constexpr uint8_t kBiosCode = 0, kLastImage = 0x80;

/// A boot-code chain as an update personalises it for the function `deviceId`: the BIOS images with its chip digits
/// and device id, and every image's data structure with the device id; each BIOS image's checksum byte (its last,
/// over all bytes but the last two) covers the new fields.
Bytes PersonalisedFor(Bytes bytes, uint16_t deviceId) {
    const MutableByteView chain(bytes);
    for (size_t start = 0; ByteView(bytes).matches(start, "\x55\xAA");) {
        const size_t length = bytes.at(start + kLengthUnits) * kRomUnit;
        const size_t data = start + (bytes.at(start + kDataOffset) | bytes.at(start + kDataOffset + 1) << 8);
        if (length == 0 || start + length > bytes.size() || data + kIndicator >= bytes.size()) break;
        chain.write(data + kDataDeviceId, support::le16(deviceId));
        if (bytes[data + kCodeType] == kBiosCode) {
            chain.writeBytes(start + kChipDigits, support::TextBytes(support::Format("%04X", deviceId)));
            chain.write(start + kBiosDeviceId, support::le16(deviceId));
            const ByteView image = ByteView(bytes).clamp(start, length - kLengthUnits);
            bytes[start + length - 1] = static_cast<uint8_t>(-support::Sum8(image));
        }
        if ((bytes[data + kIndicator] & kLastImage) != 0) break;
        start += length;
    }
    return bytes;
}

// Region 0x07 of every Tundra chip holds the boot code of its Fibre Channel function, which an update personalises
// for 0x2031 whichever chip carries it: 0x2831 has no adapter type code of its own to stamp, and 0x8031 takes its own
// id in the boot code of its FCoE function.
constexpr uint16_t kTundraFcFunction = 0x2031;
constexpr uint16_t kTundraChips[] = {0x2031, 0x2831, 0x8031};
// The MPI and PEP firmware of an Anvil chip exist once, and both of its image sets start from them; its extended MPI
// firmware has a copy in each set.
constexpr uint16_t kAnvilChips[] = {0x2071, 0x2261, 0x2271, 0x2871, 0x2971, 0x2A61};
constexpr uint16_t kSharedByAnvilSets[] = {0xD3, 0xD1};

bool Lists(std::span<const uint16_t> chips, uint16_t deviceId) { return std::ranges::count(chips, deviceId) != 0; }

/// Where an update that moves to the other image set puts a component of the first.
uint16_t RegionFor(uint16_t deviceId, uint16_t code, bool secondSet) {
    if (!secondSet || (Lists(kAnvilChips, deviceId) && Lists(kSharedByAnvilSets, code))) return code;
    const auto twin = std::ranges::find(kSecondSetTwins, code, &std::pair<uint16_t, uint16_t>::first);
    return twin == std::end(kSecondSetTwins) ? code : twin->second;
}

/// What the adapter holds of a component once updated: the boot code is personalised for its function.
Bytes Written(uint16_t deviceId, uint16_t code, const Bytes& bytes) {
    if (code != 0x07) return bytes;
    return PersonalisedFor(bytes, Lists(kTundraChips, deviceId) ? kTundraFcFunction : deviceId);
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

/// The identifier by which the plug-in names an adapter, whether or not it lists the adapter.
std::string Identifier(const cvsim::Adapter& adapter) {
    return support::Format("Adapter_%s_%s", adapter.model.c_str(), adapter.serial.c_str());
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
        const cvsim::Adapter made = DescribedHost().adapters.at(0);
        const cvsim::Adapter next = cvsim::WithNextRelease(made);
        ASSERT_TRUE(std::ranges::equal(support::TextBytes(file), cvsim::BuildUpdateImage(next)));
        PutFile(kImage, file);
        const Bytes before = ReadWholeFlash(0);
        const bool wasSecondSet = ActiveCopies(0).secondImageSet;
        const bool twoSets = std::ranges::count(FlashLayout(0), uint16_t{0x02}, &cvsim::Region::code) != 0;

        const std::string adapter = Identifier(made);
        const Words listed = PluginList({"-t", "adapter", "list"}, "Adapters");
        EXPECT_EQ(listed, message == kNotListed ? Words{} : Words{adapter});

        EXPECT_EQ(PluginResult(UpdateWords(adapter)).message(), message);

        if (message != kSuccess) {
            EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
            EXPECT_TRUE(ReadWholeFlash(0) == before);
            continue;
        }
        EXPECT_EQ(ActiveCopies(0).secondImageSet, twoSets && !wasSecondSet);
        for (const auto& [code, bytes] : ImageContent(next)) {
            const uint16_t into = RegionFor(deviceId, code, twoSets);
            EXPECT_TRUE(Part(ReadRegion(0, into), 0, bytes.size()) == Written(deviceId, code, bytes))
                << support::Format("component 0x%X in region 0x%X", code, into);
        }
        RebootHost();
        const Structure info = PluginResult({"-t", "adapter", "-s", "info", "get", adapter}).item("General Parameters");
        EXPECT_TRUE(info["Flash Firmware Version"].ends_with(VersionText(next.versions.firmware)))
            << info["Flash Firmware Version"];
        if (!twoSets) continue;
        // The device library reads these from the set that the adapter starts from.
        const Structure port =
            PluginResult({"-t", "port", "-s", "info", "get", PluginList({"-t", "port", "list"}, "Ports").at(0)})
                .item("PortInfo");
        EXPECT_EQ(port["Flash Mpi Version"], VersionText(next.versions.mpi));
        EXPECT_EQ(port["Flash Pep Version"], VersionText(next.versions.pep));
    }
}

}  // namespace
