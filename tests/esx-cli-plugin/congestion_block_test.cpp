// The lines of the congestion statistics and status blocks, for codes that no simulated fabric sends.
#include <gtest/gtest.h>

#include <tuple>

#include "esx-cli-plugin/commands/congestion.hpp"
#include "formats/congestion_text.hpp"

namespace fcplugin {
namespace {

using formats::CongestionSubject;

// A bit's name depends on the subject: 8 adds Peer Congestion to a target's line but has no name
// for a port. A mask that is not zero but holds no known bit, such as 8 for a port or 1 for a
// target, gives neither a label nor "None", just a line feed.
TEST(CongestionBlock, EachSubjectNamesItsOwnEventBits) {
    constexpr auto kPort = CongestionSubject::Port;
    constexpr auto kTarget = CongestionSubject::Target;
    // A name is followed by a comma whenever the subject knows a later one, even if that bit is clear.
    const std::tuple<std::uint32_t, CongestionSubject, const char*> cases[] = {
        {0, kPort, "      Events: None\n"},
        {3, kPort, "      Events: Congestion, Delivery, \n"},
        {7, kPort, "      Events: Congestion, Delivery, Link Integrity\n"},
        {4, kPort, "      Events: Link Integrity\n"},
        {8, kPort, "\n"},
        {0, kTarget, "      Events: None\n"},
        {6, kTarget, "      Events: Delivery, Link Integrity, \n"},
        {14, kTarget, "      Events: Delivery, Link Integrity, Peer Congestion\n"},
        {1, kTarget, "\n"},
    };
    for (const auto& [events, subject, line] : cases) {
        DataBlock block;
        // A row that is already there shows that the event line is appended behind it and leaves
        // the earlier text as it was.
        block.add("Node Name", "first");
        AddEvents(block, "Events", events, subject);
        EXPECT_EQ(block.text(), std::string("Node Name: first\n") + line) << events;
    }
}

// The rows probe both sides of each gap: link event 7 is reserved although 6 and 15 have names.
// Delivery reason 15 has a name for a port only, and an unlisted state reads "Unknown", not
// "Reserved".
TEST(CongestionBlock, CodesWithoutANameAreReserved) {
    using namespace formats;
    const std::pair<const char*, const char*> cases[] = {
        {CongestionStateText(0), "Healthy"},
        {CongestionStateText(1), "Congested"},
        {CongestionStateText(2), "Unknown"},
        {CongestionSeverityText(0), "None"},
        {CongestionSeverityText(0xF1), "Warning"},
        {CongestionSeverityText(0xF7), "Alarm"},
        {CongestionSeverityText(0x01), "Reserved"},
        {CongestionSeverityText(0x05), "Reserved"},
        {LinkEventText(6), "Invalid CRC"},
        {LinkEventText(7), "Reserved"},
        {LinkEventText(15), "Device Specific"},
        {LinkEventText(16), "Reserved"},
        {DeliveryReasonText(2, CongestionSubject::Port), "Unable To Route"},
        {DeliveryReasonText(3, CongestionSubject::Port), "Reserved"},
        {DeliveryReasonText(15, CongestionSubject::Port), "Device Specific"},
        {DeliveryReasonText(15, CongestionSubject::Target), "Reserved"},
        {CongestionEventText(3), "Oversubscription"},
        {CongestionEventText(4), "Reserved"},
        {CongestionEventText(15), "Device Specific"},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare their
    // addresses.
    for (const auto& [text, expected] : cases) EXPECT_STREQ(text, expected);
}

}  // namespace
}  // namespace fcplugin
