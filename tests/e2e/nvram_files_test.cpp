// A port's NVRAM as a file: port hbaparams save and port updatenvram.
#include <gmock/gmock.h>

#include <array>

#include "cvsdm/driver/status.hpp"
#include "tests/e2e/settings_commands.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;
using support::Bytes;
using testing::HasSubstr;

// Each case here first writes this path through a save, so none depends on what an earlier case
// left in it.
constexpr const char* kFile = "/tmp/saved.dat";

Words UpdateWords(const std::string& port, const char* verb = "updatenvram") {
    return {"-t", "port", verb, port, kFile};
}

/// Gives every byte a value of its own, but for the header, the subsystem ids and what an update takes from the port:
/// its names, its alternate names and its boot settings.
void Scramble(size_t port) {
    // The ranges are half open and stop at 504, below the check word. As 37 is odd, a byte value
    // returns only after 256 offsets, so misplaced bytes show up, and adding the port sets the two
    // ports apart. Offset 46 gives 1702, stored as 166 for port 0 and as 167 for port 1.
    for (const auto& [first, end] : {std::pair<size_t, size_t>{46, 256}, {328, 384}, {400, 412}, {413, 504}}) {
        Bytes noise;
        for (size_t offset = first; offset < end; ++offset) noise.push_back(static_cast<uint8_t>(offset * 37 + port));
        PatchNvram(port, first, noise);
    }
}

class NvramFileOf : public testing::TestWithParam<uint16_t> {};
INSTANTIATE_TEST_SUITE_P(Chip, NvramFileOf, testing::Values(0x2532, 0x2031, 0x2261, 0x2281));

TEST_P(NvramFileOf, BringsEveryByteBackAndKeepsTheOtherPortsChanges) {
    CreateHostWithChip(GetParam());
    const Words ports = PluginList({"-t", "port", "list"}, "Ports");
    const PortNode first{"hbaparams", ports.at(0)}, second{"hbaparams", ports.at(1)};
    Scramble(0);
    Scramble(1);
    const Bytes saved = ReadNvram(1);
    ASSERT_EQ(second("save", kFile).message(), "Success");

    // Unless the defaults differ from the saved image, the equality after the update would prove
    // nothing.
    ASSERT_EQ(second("restoreDefaults").message(), "Success");
    ASSERT_NE(ReadNvram(1), saved);
    // The other port changes after the save, so an update that wrote back more than its own port's
    // part would undo this frame size.
    first("setFile", "-z 512");
    ASSERT_EQ(first("set").message(), "Success");
    const Bytes other = ReadNvram(0);

    const bool secondCopy = ActiveCopies(0).secondPortAreas;
    EXPECT_EQ(PluginResult(UpdateWords(second.port)).values(),
              (NamedValues{{"Reboot Required", "true"}, {"Message", "Success"}}));
    EXPECT_EQ(ReadNvram(1), saved);
    EXPECT_EQ(ReadNvram(0), other);
    // Compares two booleans: the flag must flip on 0x2281 and must stay as it was on the other
    // three chips.
    EXPECT_EQ(ActiveCopies(0).secondPortAreas != secondCopy, GetParam() == 0x2281);
}

TEST_P(NvramFileOf, ChangesNothingWhenItOrTheAdapterIsRefused) {
    CreateHostWithChip(GetParam());
    const PortNode params{"hbaparams"};
    params("save", kFile);
    const std::string good = FileContent(kFile);
    // Replaces the first match only. If the saved file lacked the text, find would give npos and
    // replace would throw, so a case cannot pass on an unaltered file.
    const auto with = [&](const std::string& from, const std::string& to) {
        return std::string(good).replace(good.find(from), from.size(), to);
    };
    // Little-endian 0x0200, a frame size of 512, set after the save: a file that got through would
    // visibly change it back.
    PatchNvram(0, 12, Bytes{0, 2});
    const Bytes before = ReadNvram(0);
    const NamedValues failed{{"Reboot Required", "false"}, {"Message", "Failed, NVRAM update failed"}};
    const Bytes adapter = AdapterState();

    const std::string retries = "Login retry count [0-255] = ";
    // 65536 is one more than two bytes can hold. The last three texts put a sign, a hex prefix or
    // a letter in front of the number.
    for (const std::string& text : {good.substr(0, good.size() / 2), with("= 2048", "= 65536"),
                                    with("= 4215", "= 4216"), std::string(512, '\xFF'), with(retries, retries + "-"),
                                    with(retries, retries + "0x"), with(retries, retries + "x")}) {
        PutFile(kFile, text);
        EXPECT_EQ(PluginResult(UpdateWords(kFirstPort)).values(), failed);
        EXPECT_EQ(AdapterState(), adapter);
    }
    // A sum of zero means that each file was refused before a write was tried, not written and
    // then undone.
    EXPECT_EQ(CallCount(Callback::WriteFlash) + CallCount(Callback::WriteNvram), 0U);

    PutFile(kFile, good);
    params("setFile", "-u 99");
    AnswerStatus(Callback::WriteFlash, cvsdm::kDriverLockdown);
    AnswerStatus(Callback::WriteNvram, cvsdm::kDriverLockdown);
    EXPECT_EQ(PluginResult(UpdateWords(kFirstPort)).values(), failed);
    EXPECT_EQ(params("set").message(), "Failed, NVRAM update failed");
    EXPECT_EQ(params("restoreDefaults").message(), "Failed, NVRAM read failed");
    EXPECT_EQ(ReadNvram(0), before);
}

TEST(NvramFile, AFileEditedByHandWithinTheFormatLoadsAsSaved) {
    CreateHostWithChip(0x2281);
    const Bytes saved = ReadNvram(0);
    PortNode{"hbaparams"}("save", kFile);
    std::string text = FileContent(kFile);
    // A sign, blanks and text behind the number, as the format allows.
    const std::string retries = "Login retry count [0-255] = ";
    // Inserting at the end of the line first keeps value valid for the replacement in front of the
    // number. A line that ends in "= 8" would become "=", a tab, a blank and "+8 retries, as
    // before".
    const size_t value = text.find(retries) + retries.size();
    text.insert(text.find('\r', value), " retries, as before");
    text.replace(value - 1, 1, "\t +");
    PutFile(kFile, text);
    PatchNvram(0, 12, Bytes{0, 2});
    EXPECT_EQ(PluginResult(UpdateWords(kFirstPort)).message(), "Success");
    EXPECT_EQ(ReadNvram(0), saved);
}

TEST(NvramFile, AnUpdateThatIsKilledLeavesAWholeImageOnTwoCopies) {
    // Each round uses a new host and kills the update one flash write later, until an update
    // finishes because it makes fewer writes than call. Finishing in the first round would mean
    // that no kill took effect, which the assertion on call rules out.
    for (uint32_t call = 1;; ++call) {
        SCOPED_TRACE(call);
        CreateHostWithChip(0x2281);
        const Bytes saved = ReadNvram(0);
        PortNode{"hbaparams"}("save", kFile);
        PatchNvram(0, 12, Bytes{0, 2});
        const std::array before{ReadNvram(0), ReadNvram(1)};
        KillProcessAt(Callback::WriteFlash, call);
        try {
            PluginText(UpdateWords(kFirstPort));
            ASSERT_GT(call, 1U);
            break;
        } catch (const std::runtime_error&) {
            ClearFaults();
        }
        EXPECT_THAT(ReadNvram(0), testing::AnyOf(before[0], saved));
        EXPECT_EQ(ReadNvram(1), before[1]);
        ASSERT_EQ(PluginResult(UpdateWords(kFirstPort)).message(), "Success");
        EXPECT_EQ((std::array{ReadNvram(0), ReadNvram(1)}), (std::array{saved, before[1]}));
    }
}

TEST(NvramFile, TheTextTwinsDoTheSameOnTheDemoHost) {
    CreateHost();
    const PortNode params{"hbaparams", "FC_21-00-02-C0-4A-11-22-30"};
    const Bytes before = ReadNvram(0);
    EXPECT_EQ(PluginText(params.words("savecli", kFile)), TextDocument("HBAParametersSave:\nMessage: Success\n"));
    // The frame size must change first, or the update would have nothing to bring back. The
    // expected texts also fix the order of lines: UpdateNVRAM puts Reboot Required before Message,
    // the other commands after it.
    PluginText(params.words("setFilecli", "-z 512"));
    EXPECT_THAT(PluginText(params.words("setcli")), HasSubstr("Message: Success\nReboot Required: true\n"));
    EXPECT_THAT(PluginText(params.words("getcli")), HasSubstr("Frame Size: 512\n"));
    EXPECT_EQ(PluginText(UpdateWords(params.port, "updatenvramcli")),
              TextDocument("UpdateNVRAM:\nReboot Required: true\nMessage: Success\n"));
    EXPECT_EQ(ReadNvram(0), before);
    EXPECT_EQ(PluginText(params.words("restoreDefaultscli")),
              TextDocument("RestoreDefaultsInfo:\nMessage: Success\nReboot Required: true\n"));
}

}  // namespace
