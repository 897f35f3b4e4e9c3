// Each flash write of a command that changes an adapter is stored with a wrong byte in turn, once: the command says
// "Success" only when every region of the adapter holds what the same command wrote without the fault, and otherwise
// it fails with a text, as does an update that cannot record its versions. driver_failure_test.cpp makes the driver
// refuse calls instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "cvsdm/driver/status.hpp"
#include "formats/component_headers.hpp"
#include "formats/flash_layout.hpp"
#include "formats/image_layout.hpp"
#include "formats/pci_rom.hpp"
#include "tests/e2e/settings_commands.hpp"
#include "tests/e2e/update_image.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
using support::Bytes;
using support::MutableByteView;

constexpr size_t kLoginRetryCountOffset = 36;
constexpr const char* kSavedNvram = "/tmp/saved.dat";
constexpr uint16_t kFlashLayoutRegion = 0x1C;
constexpr uint32_t kBeyondTheFlash = 0x7F000000;

// Under the sanitizers a process takes a second to start, so that build corrupts only every kStride-th write.
#ifdef __SANITIZE_ADDRESS__
constexpr uint32_t kStride = 8;
#else
constexpr uint32_t kStride = 1;
#endif

// The memo block keeps the time of the update, and its check word covers it.
constexpr uint16_t kMemoBlockRegions[] = {0x89, 0xDF, 0x124};
constexpr size_t kMemoChecksum = 12, kMemoUpdateTime = 36, kStampSize = 4, kUpdateTimeSize = 8;
// The table of components behind a boot code chain, or behind the locator of the flash layout that follows the chain,
// keeps the time at which the image was combined.
constexpr size_t kTableChecksum = offsetof(formats::ILT_Header_t, tableChecksum);
constexpr size_t kCombinedTime = offsetof(formats::ILT_Timestamp_t, dateYear);
constexpr size_t kCombinedTimeSize = offsetof(formats::ILT_Timestamp_t, funSource) - kCombinedTime;

void Forget(MutableByteView bytes, size_t offset, size_t size) {
    for (size_t index = offset; index < offset + size && index < bytes.size(); ++index) bytes[index] = 0;
}

/// The region's bytes with the time stamps, and the check words that cover them, set to 0.
Bytes WithoutTimeStamps(uint16_t code, Bytes bytes) {
    if (std::ranges::count(kMemoBlockRegions, code) != 0) {
        Forget(bytes, kMemoChecksum, kStampSize);
        Forget(bytes, kMemoUpdateTime, kUpdateTimeSize);
        return bytes;
    }
    const auto chainEnd = formats::WalkRomChain(bytes).endOffset();
    if (!chainEnd || *chainEnd >= bytes.size()) return bytes;
    MutableByteView behind = MutableByteView(bytes).clamp(*chainEnd);
    // A boot code that points at the flash layout table keeps its locator between the chain and the table.
    const auto locator = behind.read<formats::FLT_Locator>();
    if (locator && locator->hasExactSignature()) behind = behind.clamp(sizeof(formats::FLT_Locator));
    const formats::ImageLayout table(behind);
    const auto* stamp = table.hasSignature() ? table.timeStamp() : nullptr;
    if (stamp == nullptr) return bytes;
    Forget(behind, kTableChecksum, sizeof(uint16_t));
    Forget(behind, reinterpret_cast<const uint8_t*>(stamp) - behind.data() + kCombinedTime, kCombinedTimeSize);
    return bytes;
}

struct Region {
    uint16_t code;
    Bytes bytes;
    friend bool operator==(const Region&, const Region&) = default;
};

std::vector<Region> EveryRegion() {
    std::vector<Region> regions;
    for (const cvsim::Region& region : FlashLayout(0)) {
        regions.push_back({region.code, WithoutTimeStamps(region.code, ReadRegion(0, region.code))});
    }
    return regions;
}

/// The codes of the regions that differ, for the message of a failed expectation.
std::string Differences(const std::vector<Region>& found, const std::vector<Region>& wanted) {
    std::string codes;
    for (size_t index = 0; index < std::min(found.size(), wanted.size()); ++index) {
        if (found[index] != wanted[index]) codes += support::Format(" 0x%X", found[index].code);
    }
    return codes.empty() ? " none" : codes;
}

struct Command {
    std::string name;
    uint16_t chip;
    /// Makes a factory-new host ready for the command, and gives its words.
    std::function<Words()> prepare;
};

Command Update(uint16_t chip) {
    return {"update", chip, [chip] {
                CreateHostWithChip(chip);
                if (!Exists(kImage)) PutNewerImage();
                return UpdateWords(FirstAdapter());
            }};
}

/// A setting that setFile stages and set writes.
Command StagedSetting(const char* node, const char* staged, uint16_t chip) {
    return {node, chip, [=] {
                CreateHostWithChip(chip);
                const PortNode port{node};
                port("setFile", staged);
                return port.words("set");
            }};
}

Command UpdateNvram(uint16_t chip) {
    return {"updatenvram", chip, [chip] {
                CreateHostWithChip(chip);
                if (!Exists(kSavedNvram)) PortNode{"hbaparams"}("save", kSavedNvram);
                PatchNvram(0, kLoginRetryCountOffset, Bytes{99});
                return Words{"-t", "port", "updatenvram", kFirstPort, kSavedNvram};
            }};
}

std::vector<Command> Commands() {
    std::vector<Command> commands;
    // The last keeps its NVRAM and VPD behind the driver's own callbacks.
    for (const uint16_t chip : {kVesper, kAnvil, kTundra, k8Gb}) {
        commands.push_back(Update(chip));
        commands.push_back(StagedSetting("hbaparams", "-u 12", chip));
        commands.push_back(StagedSetting("bootconfig", "-d true", chip));
        commands.push_back(UpdateNvram(chip));
    }
    return commands;
}

void PrintTo(const Command& command, std::ostream* out) { *out << command.name << " on " << std::hex << command.chip; }

class CorruptedWrite : public testing::TestWithParam<Command> {
protected:
    Words prepare() {
        Words words = GetParam().prepare();
        ResetCallCounts();
        return words;
    }
};

TEST_P(CorruptedWrite, SuccessMeansThatEveryRegionHoldsWhatTheFaultFreeRunWrote) {
    const Words words = prepare();
    const std::vector<Region> before = EveryRegion();
    ASSERT_EQ(PluginResult(words).message(), "Success");
    std::vector<std::pair<Callback, uint64_t>> writes;
    for (const Callback callback : {Callback::WriteFlash, Callback::WriteNvram, Callback::WriteVpd}) {
        writes.emplace_back(callback, CallCount(callback));
    }
    const std::vector<Region> wanted = EveryRegion();
    ASSERT_NE(wanted, before);

    // Once, then also each try that follows it, then more writes than any step tries.
    for (const auto& [callback, count] : writes) {
        for (const uint32_t times : {1U, 2U, 4U}) {
            for (uint32_t call = 1; call <= count; call += kStride) {
                SCOPED_TRACE(testing::Message() << cvsdm::InfoOf(callback).name << " " << call << " of " << count
                                                << ", " << times << " times");
                prepare();
                CorruptWrite(callback, {.call = call, .times = times});
                const std::string message = PluginResult(words).message();
                if (message == "Success") {
                    const std::vector<Region> found = EveryRegion();
                    EXPECT_TRUE(found == wanted) << "regions that differ:" << Differences(found, wanted);
                } else {
                    EXPECT_NE(message, "") << "a failure without its text";
                }
            }
        }
    }
}

/// Runs the update of a factory-new adapter without a fault, then again with `fault` made after the host was laid:
/// the update fails, and the image that was written whole is the one that the adapter starts from.
void ExpectAFailureWithTheImageActive(uint16_t chip, const std::function<void(uint32_t writes)>& fault) {
    SCOPED_TRACE(testing::Message() << std::hex << chip);
    std::filesystem::remove(kImage);  // the image is made for the adapter
    const Command update = Update(chip);
    const Words words = update.prepare();
    ResetCallCounts();
    ASSERT_EQ(PluginResult(words).message(), "Success");
    const auto writes = static_cast<uint32_t>(CallCount(Callback::WriteFlash));
    const std::vector<Bytes> wanted = ActiveSet(chip);

    update.prepare();
    ResetCallCounts();
    const std::vector<Bytes> old = ActiveSet(chip);
    fault(writes);
    EXPECT_EQ(PluginResult(words).message(), "Failed, Flash Update Error");
    EXPECT_TRUE(ActiveSet(chip) == wanted);
    EXPECT_FALSE(ActiveSet(chip) == old);
}

// The last writes of these updates record the versions in the VPD.
TEST(UnrecordedVersions, AVpdThatTheFlashDidNotTakeFailsTheUpdate) {
    for (const uint16_t chip : {kAnvil, kTundra}) {
        ExpectAFailureWithTheImageActive(chip,
                                         [](uint32_t writes) { CorruptFlashWrite({.call = writes, .times = 2}); });
    }
}

/// Moves the region's row of the flash layout beyond the flash: the layout still lists it, but every read fails.
void PutBeyondTheFlash(uint32_t region) {
    auto rows = formats::ParseFlashLayout(ReadRegion(0, kFlashLayoutRegion)).rows;
    formats::FlashRegion& row = *std::ranges::find(rows, region, &formats::FlashRegion::region);
    row.start = kBeyondTheFlash;
    row.end = kBeyondTheFlash + row.size - 1;
    WriteRegion(0, kFlashLayoutRegion, formats::BuildFlashLayout(rows));
}

struct UnreadableRegion {
    uint16_t chip;
    uint32_t region;
};

void PrintTo(const UnreadableRegion& each, std::ostream* out) {
    *out << std::hex << each.chip << " region " << each.region;
}

// Before them the memo block records the versions: one that cannot be read cannot be rewritten.
TEST(UnrecordedVersions, AMemoBlockThatCannotBeReadFailsTheUpdate) {
    for (const UnreadableRegion& each : {UnreadableRegion{kAnvil, 0xDF}, {kTundra, 0x89}}) {
        ExpectAFailureWithTheImageActive(each.chip, [&each](uint32_t) { PutBeyondTheFlash(each.region); });
    }
}

// Nor can a VPD that cannot be read, whichever of the adapter's VPD regions it is: it would go on naming the image
// before. Anvil examines the regions before it updates them, online and offline alike.
TEST(UnrecordedVersions, AVpdThatCannotBeReadFailsTheUpdate) {
    const UnreadableRegion cases[] = {{kAnvil, 0x14},  {kAnvil, 0xD6}, {kTundra, 0x81}, {kTundra, 0x14},
                                      {kTundra, 0x16}, {kK4K, 0x81},   {kPewter, 0x2C}, {kPewter, 0x2D}};
    const auto expect = [](const UnreadableRegion& each) {
        SCOPED_TRACE(testing::PrintToString(each));
        ExpectAFailureWithTheImageActive(each.chip, [&each](uint32_t) { PutBeyondTheFlash(each.region); });
    };
    for (const UnreadableRegion& each : cases) expect(each);
    SCOPED_TRACE("offline");
    UseLinuxIdentity();
    for (const uint32_t region : {0x14, 0xD6}) expect({kAnvil, region});
}

// The first converged adapters rebuild a NIC VPD copy that holds none, or a damaged one, from its twin: the twin has to
// be read, and the rebuilt copy taken.
TEST(UnrecordedVersions, AVpdCopyThatCannotBeRebuiltFailsTheUpdate) {
    const auto failRebuiltCopy = [](uint32_t writes) { CorruptFlashWrite({.call = writes, .times = 2}); };
    const struct {
        uint32_t copy;  ///< the copy that holds no VPD to update
        uint8_t fill;
        std::function<void(uint32_t)> fault;
    } cases[] = {
        {0x2C, 0xFF, [](uint32_t) { PutBeyondTheFlash(0x2D); }},
        {0x2C, 0xFF, failRebuiltCopy},  // the rebuilt first copy is written last
        {0x2D, 0x11, failRebuiltCopy},  // so is a damaged second copy, rebuilt from the first
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "copy " << std::hex << each.copy);
        ExpectAFailureWithTheImageActive(kPewter, [&each](uint32_t writes) {
            WriteRegion(0, each.copy, Bytes(ReadRegion(0, each.copy).size(), each.fill));
            each.fault(writes);
        });
    }
}

/// The updates whose writers sent the whole image, or the boot code and VPD, in more than one write.
constexpr uint16_t kUpdatesInParts[] = {kPewter, 0x2532, 0x2432, 0x2422, 0x5422, 0x5432};

class RefusedWrite : public testing::TestWithParam<uint16_t> {
protected:
    Words prepare() {
        Words words = Update(GetParam()).prepare();
        ResetCallCounts();
        return words;
    }
};

// A write that the driver refuses is made once more, whichever write of the update it is; one that it refuses again
// fails the update, and so does at once one that it refuses for good.
TEST_P(RefusedWrite, IsMadeOnceMoreAtEachWriteOfTheUpdate) {
    std::filesystem::remove(kImage);  // the image is made for the adapter
    const Words words = prepare();
    const std::vector<Region> before = EveryRegion();
    ASSERT_EQ(PluginResult(words).message(), "Success");
    const std::vector<Region> wanted = EveryRegion();
    ASSERT_NE(wanted, before);

    for (const Callback callback : {Callback::WriteFlash, Callback::WriteVpd}) {
        prepare();
        ASSERT_EQ(PluginResult(words).message(), "Success");
        const uint64_t count = CallCount(callback);
        for (uint32_t call = 1; call <= count; call += kStride) {
            SCOPED_TRACE(testing::Message() << cvsdm::InfoOf(callback).name << " " << call << " of " << count);
            prepare();
            FailChannel(callback, {.call = call, .times = 1});
            EXPECT_EQ(PluginResult(words).message(), "Success");
            const std::vector<Region> found = EveryRegion();
            EXPECT_TRUE(found == wanted) << "regions that differ:" << Differences(found, wanted);
            EXPECT_EQ(CallCount(callback), count + 1);

            // A second refusal fails the write, unless the step makes it again by a rule of its own; a refusal that
            // stays fails the update.
            prepare();
            FailChannel(callback, {.call = call, .times = 2});
            const std::string twice = PluginResult(words).message();
            if (twice == "Success") {
                EXPECT_TRUE(EveryRegion() == wanted);
            } else {
                EXPECT_EQ(twice, "Failed, Flash Update Error");
            }
            prepare();
            FailChannel(callback, {.call = call});
            EXPECT_EQ(PluginResult(words).message(), "Failed, Flash Update Error");
        }
    }

    // A refusal that is final is not made again, and the update stops at it with nothing written.
    for (const uint32_t status : {cvsdm::kDriverLockdown, cvsdm::kDriverInvalidFirmware}) {
        SCOPED_TRACE(testing::Message() << "status " << status);
        prepare();
        AnswerStatus(Callback::WriteFlash, status, {.times = 1});
        EXPECT_EQ(PluginResult(words).message(), "Failed, Flash Update Error");
        EXPECT_EQ(CallCount(Callback::WriteFlash), 1U);
        const std::vector<Region> found = EveryRegion();
        EXPECT_TRUE(found == before) << "regions that differ:" << Differences(found, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Update, RefusedWrite, testing::ValuesIn(kUpdatesInParts),
                         [](const auto& info) { return support::Format("%04x", info.param); });

INSTANTIATE_TEST_SUITE_P(Adapter, CorruptedWrite, testing::ValuesIn(Commands()), [](const auto& info) {
    return support::Format("%s_%04x", info.param.name.c_str(), info.param.chip);
});

}  // namespace
