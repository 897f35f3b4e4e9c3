#include <gtest/gtest.h>

#include "support/text.hpp"
#include "tests/e2e/settings_commands.hpp"
#include "tests/e2e/update_image.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
using support::Bytes;
using support::ByteView;

constexpr const char* kUpdateError = "Failed, Flash Update Error";

std::string Update() { return PluginResult(UpdateWords(FirstAdapter())).message(); }
Structure Show(const char* node) { return PluginResult({"-t", "adapter", "-s", node, "get", FirstAdapter()}); }

/// Where the adapter's own settings lie in its boot code.
size_t DefaultsOffset(ByteView bootCode) { return bootCode.chars().find("MEHCP ") + 40; }

struct Family {
    const char* name;
    uint16_t chip;
    bool onLinux;
    bool switchesSet;
    bool hasMemoBlock;
};

class UpdateOf : public testing::TestWithParam<Family> {};

TEST_P(UpdateOf, BringsTheNewVersionsAndKeepsWhatIsTheAdapters) {
    const Family& family = GetParam();
    if (family.onLinux) UseLinuxIdentity();
    CreateHostWithChip(family.chip);
    PatchNvram(0, 0x0C, Bytes{0x20, 0x00});
    const size_t defaults = DefaultsOffset(ReadRegion(0, 0x07));
    WriteRegion(0, 0x07, Bytes{0x5A, 0xA6}, defaults);
    const std::array nvram{ReadNvram(0), ReadNvram(1)};
    const Words ports = PluginList({"-t", "port", "list"}, "Ports");
    PutNewerImage();

    const Structure result = PluginResult(UpdateWords(FirstAdapter()));
    ASSERT_EQ(result.values(), (NamedValues{{"Reboot Required", "true"}, {"Message", "Success"}}));
    EXPECT_EQ(result.typeName, "FlashUpdate");
    EXPECT_EQ(ActiveCopies(0).secondImageSet, family.switchesSet);
    EXPECT_FALSE(Exists(kToken));

    RebootHost();
    const Structure info = Show("info").item("General Parameters");
    EXPECT_TRUE(info["Flash Firmware Version"].ends_with("9.12.03")) << info["Flash Firmware Version"];
    EXPECT_TRUE(info["Bios Version"].ends_with("3.70")) << info["Bios Version"];
    if (family.hasMemoBlock) {
        EXPECT_TRUE(Show("flashinfo").item("Flash Info")["Data"].starts_with("MBI Version: 02.07.01\n"));
    }
    EXPECT_EQ((std::array{ReadNvram(0), ReadNvram(1)}), nvram);
    EXPECT_EQ(PluginList({"-t", "port", "list"}, "Ports"), ports);
    const Bytes bootCode = ReadRegion(0, family.switchesSet ? 0x09 : 0x07);
    EXPECT_EQ(ByteView(bootCode).read<support::be16>(DefaultsOffset(bootCode))->value(), 0x5AA6);
}

INSTANTIATE_TEST_SUITE_P(Adapter, UpdateOf,
                         testing::Values(Family{"Vesper", kVesper, false, true, true},
                                         Family{"AnvilOnline", kAnvil, false, true, true},
                                         Family{"AnvilOffline", kAnvil, true, false, true},
                                         Family{"Tundra", kTundra, false, false, false},
                                         Family{"EightGb", k8Gb, false, false, false}),
                         [](const auto& each) { return each.param.name; });

TEST(AdapterUpdate, AlternatesBetweenTheSetsAndKeepsTheUsersSettings) {
    CreateHostWithChip(kVesper, {{"/adapters/0/ports/0/speed", "16"}});
    const std::string port = PluginList({"-t", "port", "list"}, "Ports").at(0);
    const auto fec = [&] { return PluginText({"-t", "port", "-s", "fec", "getcli", port}); };
    const std::string factory = fec();
    const bool wasOn = factory.find("FEC_Status: true") != std::string::npos;
    PluginResult({"-t", "port", "-s", "fec", "set", port, "-f", wasOn ? "false" : "true"});
    const std::string chosen = fec();
    ASSERT_NE(chosen, factory);
    PutImage(cvsim::WrapInPldmPackage(cvsim::BuildUpdateImage(NewerAdapter())));
    for (const bool second : {true, false, true}) {
        ASSERT_EQ(Update(), "Success");
        EXPECT_EQ(ActiveCopies(0).secondImageSet, second);
        EXPECT_EQ(fec(), chosen);
    }
}

TEST(AdapterUpdate, KeepsErrorCorrectionAndCreditRecovery) {
    for (const auto& [chip, onLinux] : {std::pair{kVesper, false}, {kAnvil, false}, {kAnvil, true}}) {
        SCOPED_TRACE(testing::Message() << chip << (onLinux ? " offline" : " online"));
        if (onLinux) UseLinuxIdentity();
        CreateHostWithChip(chip, {{"/adapters/0/ports/0/speed", "16"}});
        const PortNode fec{"fec"}, bbcr{"bbcr"};
        fec("set", "-f true");
        bbcr("setFile", "-b true -c 9");
        bbcr("set");
        PutNewerImage();
        ASSERT_EQ(Update(), "Success");
        RebootHost();
        EXPECT_EQ(fec("get").item("FEC")["FEC_Status"], "true");
        EXPECT_TRUE(bbcr("get").item("BBCR")["Data"].starts_with("BBCR Status: true\n      BBCR Configured: 9\n"));
    }
}

TEST(AdapterUpdate, RefusesWithoutOneFlashWrite) {
    const auto withImage = [](auto change) {
        return [change] {
            cvsim::FlashImage image = cvsim::PlanImage(NewerAdapter());
            change(image);
            PutImage(image.assemble());
        };
    };
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    } cases[] = {
        {"truncated", [] { PutImage(ByteView(cvsim::BuildUpdateImage(NewerAdapter())).clamp(0, 5000)); }, kUpdateError},
        {"bad component", withImage([](auto& image) { image.component(0x07).bytes[0] = 0; }),
         "Failed, Flash Image Components Validation Error"},
        {"component too long",
         withImage([](auto& image) { image.component(0xD1).bytes.resize(FlashRegion(0, 0xD1).size + 4); }),
         kUpdateError},
        {"no room for the table",
         withImage([](auto& image) { image.component(0x07).bytes.resize(FlashRegion(0, 0x07).size); }), kUpdateError},
        {"no rows", withImage([](auto& image) { image.components.clear(); }), kUpdateError},
        {"other family",
         [] {
             const std::vector<Setting> same{
                 {"/adapters/0/device_id", support::Format("\"0x%x\"", DescribedHost().adapters[0].deviceId)}};
             CreateHostWithChip(kTundra);
             PutNewerImage();
             CreateHost("single", same);
         },
         kUpdateError},
        {"lockdown",
         [] {
             ChangeHost({{"/adapters/0/lockdown/firmware_update", "true"}});
         },
         "Failed, Flash Update disabled as FW lockdown mode enabled"},
        {"token held", [] { PutFile(kToken, "99999999999\n1\n"); }, kUpdateError},
    };
    for (const uint16_t chip : {kVesper, kAnvil}) {
        for (const auto& each : cases) {
            SCOPED_TRACE(support::Format("%s on %x", each.what, chip));
            CreateHostWithChip(chip);
            PutNewerImage();
            each.arrange();
            EXPECT_EQ(Update(), each.message);
            EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
            std::remove(kToken);
        }
    }
}

TEST(AdapterUpdate, ChecksItsWords) {
    CreateHostWithChip(k8Gb);
    PutNewerImage();
    const std::string adapter = FirstAdapter();
    const std::pair<Words, const char*> cases[] = {
        {{adapter}, "Failed, Invalid Number of parameters"},
        {{adapter, kImage}, "Failed, Invalid Number of parameters"},
        {{"Port_1", kImage, "MBI"}, "Failed, Invalid parameter"},
        {{adapter, "/tmp/none", "what"}, "Failed, Flash File not found"},
        {{adapter, kImage, "what"}, kUpdateError},
        {{adapter, kImage, "brdcfg"}, "Failed, Feature not supported for this adapter"},
        {{adapter, kImage, "PEPCfg"}, "Failed, Feature not supported for this adapter"},
    };
    for (const auto& [words, message] : cases) {
        Words command{"-t", "adapter", "update"};
        command.insert(command.end(), words.begin(), words.end());
        EXPECT_EQ(PluginResult(command).values(), (NamedValues{{"Reboot Required", "false"}, {"Message", message}}))
            << words.back();
    }
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
}

TEST(AdapterUpdate, TakesTheImageThatComesWithTheDemoHost) {
    const std::string folder = std::getenv("CVFC_SIM_DIR");
    ASSERT_EQ(harness::Run({BuiltPath("bin/cvsim"), "create", folder}).status, 0);
    EXPECT_EQ(PluginResult({"-t", "adapter", "update", FirstAdapter(), folder + "/update.bin", "mbi"}).message(),
              "Success");
    EXPECT_TRUE(Show("flashinfo").item("Flash Info")["Data"].starts_with("MBI Version: 02.06.10\n"));
}

// ---- Interruptions

enum class Mishap { Kill, Failure, Corruption };

class InterruptedUpdate : public testing::TestWithParam<std::tuple<uint16_t, Mishap, bool>> {
protected:
    /// A fresh host; with an invalid record of set 2 when asked, as an earlier write may leave it.
    void createHost() const {
        CreateHostWithChip(chip_);
        if (invalidSet2Record_) WriteRegion(0, 0x96, Bytes(16, 0xFF));
    }

    std::vector<Bytes> activeSet() const { return ActiveSet(chip_); }

    const uint16_t chip_ = std::get<0>(GetParam());
    const Mishap mishap_ = std::get<1>(GetParam());
    const bool invalidSet2Record_ = std::get<2>(GetParam());
};

TEST_P(InterruptedUpdate, LeavesAWholeSetAndCanBeRunAgain) {
    createHost();
    PutNewerImage();
    const Words words = UpdateWords(FirstAdapter());
    const auto oldSet = activeSet();
    ASSERT_EQ(PluginResult(words).message(), "Success");
    const auto newSet = activeSet();
    const uint64_t writes = CallCount(Callback::WriteFlash);
    ASSERT_TRUE(newSet != oldSet);
    ASSERT_GE(writes, 8U);

    Words command = words;
    command.insert(command.begin(), BuiltPath("bin/fcplugin"));
    for (uint32_t write = 1; write <= writes; ++write) {
        SCOPED_TRACE(support::Format("write %u", write));
        createHost();
        if (mishap_ == Mishap::Kill) KillProcessAt(Callback::WriteFlash, write);
        if (mishap_ == Mishap::Failure) FailChannel(Callback::WriteFlash, {.call = write});
        if (mishap_ == Mishap::Corruption) CorruptFlashWrite({.call = write, .times = 1});

        const bool claimsSuccess = harness::Run(command).output.find("Success") != std::string::npos;
        const auto set = activeSet();
        EXPECT_TRUE(set == newSet || (set == oldSet && !claimsSuccess));

        ClearFaults();
        // A token outlives a killed process, and one whose retries took longer than the token lasts.
        if (mishap_ != Mishap::Corruption && Exists(kToken)) PutFile(kToken, "1\n1\n");
        EXPECT_EQ(PluginResult(words).message(), "Success");
        EXPECT_TRUE(activeSet() == newSet);
    }
}

INSTANTIATE_TEST_SUITE_P(Adapter, InterruptedUpdate,
                         testing::Combine(testing::Values(kVesper, kAnvil),
                                          testing::Values(Mishap::Kill, Mishap::Failure, Mishap::Corruption),
                                          testing::Values(false)));
// Set 1 runs, and is the only whole set.
INSTANTIATE_TEST_SUITE_P(InvalidSet2Record, InterruptedUpdate,
                         testing::Combine(testing::Values(kAnvil), testing::Values(Mishap::Kill),
                                          testing::Values(true)));

}  // namespace
