/*
 * Runs the port DMI, firmware dump and target TSDMA commands of the plugin on a simulated host and
 * checks their messages and text. Each test creates its host first, since the commands read and
 * change the state which that host holds. The DMI helper puts a byte image into the host and then
 * asks for it; the TSDMA helper only adds the words that its commands share. What one command sets
 * is there for the next, and several checks rely on that order.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/file.hpp"
#include "support/text.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/plugin.hpp"

namespace harness {
namespace {

const std::string kPort = "FC_21-00-02-C0-4A-11-22-30";
const std::string kFirstTarget = kPort + "_Target_50-02-C0-5B-00-00-10-01";
const std::string kSecondTarget = kPort + "_Target_50-02-C0-5B-00-00-20-01";

// Builds a whole 512-byte image for each call, so no byte stays from the call before. Offsets must
// be below 512; those from 256 on are what getraw shows as A2 data.
Structure Dmi(const char* verb, const std::map<size_t, uint8_t>& bytes, uint8_t filler = 0) {
    support::Bytes pages(512, filler);
    for (const auto& [offset, value] : bytes) pages[offset] = value;
    ChangeHost({{"/adapters/0/ports/0/transceiver/pages", support::HexText(pages)}});
    return PluginResult({"-t", "port", "-s", "dmi", verb, kPort});
}

TEST(PortDmi, ShowsTheSummaryTheDiagnosticsAndTheFields) {
    CreateHost();
    const std::string text = PluginText({"-t", "port", "-s", "dmi", "getcli", kPort});
    for (const char* part :
         {"\n        Value      38.50         3.30        7.50      0.6310      0.5012\n",
          "\n       Status     Normal       Normal      Normal      Normal      Normal\n",
          "\nAddress A0\n           Identifier: SFP/SFP+/SFP28\n", "\n           Wavelength: 0x0352\n",
          "\n           Compliance: 0x00 0x00 0x00 \n", "\n                      -LOS: 0x0\n"}) {
        EXPECT_TRUE(support::Contains(text, part)) << part << text;
    }
}

TEST(PortDmi, NamesTheTypeAndSpeedOfEachKindOfModule) {
    CreateHost();
    // Byte 12 counts units of 100 Mbit/s, so 140 gives 14 Gbits/Sec; at 255, byte 66 counts units
    // of 250 Mbit/s instead, so 112 gives 28. With byte 0 at 17 or 13 the speed comes from bytes
    // past 127. The spaces at the end of some expected strings are part of the output.
    const std::tuple<std::map<size_t, uint8_t>, std::string, std::string> cases[] = {
        {{{7, 0x20}, {8, 0x40}, {9, 0x0C}, {10, 0x70}, {12, 140}}, "800-M6-SN-I", "14 Gbits/Sec"},
        {{{12, 255}, {66, 112}}, "---", "28 Gbits/Sec"},
        {{{3, 0x10}}, "10G Base-SR ", "10 Gbits/Sec "},
        {{{36, 0x0C}}, "25GBASE-CR CA-S ", "25 Gbit/Sec "},
        {{{0, 17}, {222, 103}, {220, 0x40}}, "", "100 Gbits/Sec"},
        {{{0, 13}, {140, 103}}, "", "40 Gbits/Sec"},
        {{{0, 17}, {131, 0x80}, {192, 5}}, "", "100 Gbit/Sec "}};
    for (const auto& [bytes, type, speed] : cases) {
        const std::string text = Dmi("get", bytes).item("Dmi Info")["Dmi Data"];
        EXPECT_TRUE(support::Contains(text, "  Type: " + type + "\n\n")) << text;
        EXPECT_TRUE(support::Contains(text, "  Speed: " + speed + "\n\n")) << text;
        EXPECT_FALSE(support::Contains(text, "Tx Bias"));
    }
}

TEST(PortDmi, AnyBytesGiveADocument) {
    CreateHost();
    for (const uint8_t filler : {0x01, 0x25, 0x3C, 0xFF}) {
        EXPECT_EQ(Dmi("get", {{20, 'a'}}, filler).message(), "Success");
    }
    // A %n used as a printf format would write to memory, so the vendor's text must come out as it
    // is, not serve as a format.
    const std::string text = Dmi("get", {{20, '%'}, {21, 's'}, {22, '%'}, {23, 'n'}}).item("Dmi Info")["Dmi Data"];
    EXPECT_TRUE(support::Contains(text, "Vendor: %s%n")) << text;
    EXPECT_EQ(Dmi("get", {}).message(), "Failed, Data not available");
    // All zeros count as no data just above, but one byte at 256 is enough here. Each of the 256
    // bytes prints as two digits and a space, 256 * 3 = 768 characters.
    const std::string raw = Dmi("getraw", {{256, 0xAB}}).item("Dmi Info")["Dmi A2Data In Hex"];
    EXPECT_EQ(raw.size(), 768U);
    EXPECT_TRUE(raw.starts_with("AB 00 "));
    ChangeHost({{"/adapters/0/ports/0/transceiver/present", "false"}});
    EXPECT_EQ(Dmi("get", {}).message(), "Failed, SFP DMI data read failed");
}

TEST(PortFwDump, SavesTheDumpOrSaysWhyNot) {
    CreateHost();
    const std::pair<Words, std::string> cases[] = {
        {{kPort, "dump"}, "Success"},
        {{"FC_21-00-02-C0-4A-11-22-31", "dump"}, "Failed, FW Dump read failed"},
        {{kPort}, "Failed, Parameter Error"},
        {{kPort, "missing/dump"}, "Failed, File not found"},
        {{kPort, "/dev/full"}, "Failed, File not found"},
        {{"FC_00", "dump"}, "Failed, Invalid Parameter"}};
    for (auto [words, message] : cases) {
        words.insert(words.begin(), {"-t", "port", "-s", "fwdump", "get"});
        EXPECT_EQ(PluginResult(words).message(), message) << words.back();
        // The first row writes the dump and the later ones fail, so this also shows that a failed
        // command leaves the earlier file whole.
        EXPECT_TRUE(support::ReadFile("dump") == FirmwareDump(0));
    }
}

Structure Tsdma(Words words) {
    words.insert(words.begin(), {"-t", "target", "-v", "tsdma"});
    return PluginResult(words);
}

TEST(TargetTsdma, ATargetGetsItsOwnSpeedWhateverItsNumber) {
    // The target numbers are swapped against the order of the host's list, and both speeds are set
    // before either is read. Code that took a list position for a target number would give each
    // target the other's speed.
    CreateHost("demo", {{"/targets/0/target_id", "1"}, {"/targets/1/target_id", "0"}});
    const auto data = [](const std::string& target) {
        return Tsdma({"get", target}).item("Target TSDMA Info")["Data"];
    };
    ASSERT_EQ(Tsdma({"set", kFirstTarget, "8_gbps"}).message(), "Success");
    ASSERT_EQ(Tsdma({"set", kSecondTarget, "16_Gbps"}).message(), "Success");
    EXPECT_EQ(data(kFirstTarget),
              "Node Name: 50-02-C0-5B-00-00-10-00\n      Port Name: 50-02-C0-5B-00-00-10-01\n      Port Id: 0x021000\n"
              "      Target Number: 1\n      Target Maximum Link Speed: 8_Gbps\n");
    EXPECT_TRUE(data(kSecondTarget).ends_with("16_Gbps\n"));
}

TEST(TargetTsdma, WritesOnlyAChangeAndShowsNoMoreThanThePortCan) {
    CreateHost("demo");
    const auto speed = [](const std::string& target) {
        const std::string data = Tsdma({"get", target}).item("Target TSDMA Info")["Data"];
        return data.substr(data.rfind(": ") + 2);
    };
    ASSERT_EQ(Tsdma({"set", kFirstTarget, "16_Gbps"}).message(), "Success");
    ResetCallCounts();
    speed(kFirstTarget);
    // A get makes as many of these calls as a set that finds nothing to change; a write would push
    // the second count above this one.
    const uint64_t reading = CallCount(Callback::PortParam);
    ResetCallCounts();
    EXPECT_TRUE(Tsdma({"set", kFirstTarget, "16_gbps"}).item("Target TSDMA Info")["Data"].ends_with(": 16_Gbps\n"));
    EXPECT_EQ(CallCount(Callback::PortParam), reading) << "the speed in effect is not written again";

    ChangeHost({{"/adapters/0/max_speed", "8"}});
    EXPECT_EQ(speed(kFirstTarget), "8_Gbps\n");
}

TEST(TargetTsdma, RefusesWhatThePortCannotDo) {
    CreateHost("demo", {{"/adapters/0/max_speed", "32"}});
    for (const char* word : {"10_Gbps", "5_Gbps", "64_Gbps"}) {
        EXPECT_EQ(Tsdma({"set", kFirstTarget, word}).message(), "Failed, Speed not supported for this adapter");
    }
    EXPECT_EQ(Tsdma({"set", kFirstTarget}).message(), "Failed, Invalid parameter");
    EXPECT_EQ(Tsdma({"get", kPort + "_Target_50-02-C0-5B-00-00-30-01"}).message(), "Failed, TSDMA read failed");

    // This family keeps its speeds, whatever word follows.
    CreateHostWithChip(0x8031);
    // The same word was refused above for its speed; here the chip decides first.
    EXPECT_EQ(Tsdma({"set", "FC_21-00-02-C0-4A-55-66-70_Target_50-02-C0-5B-00-00-10-01", "5_Gbps"}).message(),
              "Failed, Read-Only feature for this adapter");
}

}  // namespace
}  // namespace harness
