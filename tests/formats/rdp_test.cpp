#include "formats/rdp.hpp"

#include <gmock/gmock.h>

namespace formats {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;
using Lines = std::vector<std::string>;

support::Bytes Words(const std::vector<uint32_t>& words) {
    support::Bytes bytes(4 * words.size());
    for (size_t i = 0; i < words.size(); ++i) support::MutableByteView(bytes).write(4 * i, support::be32(words[i]));
    return bytes;
}

TEST(Rdp, TheWalkSkipsUnknownDescriptorsWholeAndEndsWithTheBytes) {
    const auto response = Words({0xFFFFFFFF, 0x777, 8, 1, 4, 0x10005, 8, 1, 2, 0x10006, 0xFFFFFFF0, 9});
    const auto descriptors = RdpDescriptors(response);
    ASSERT_EQ(descriptors.size(), 3U);
    EXPECT_THAT(RdpSection(descriptors[0], RdpStyle::Brief), testing::IsEmpty());
    EXPECT_THAT(RdpSection(descriptors[1], RdpStyle::Brief),
                ElementsAre(std::string(33, '-'), "FEC Status Information", std::string(33, '-'),
                            "Correctable Blocks: 1", "UnCorreatable Blocks: 2", ""));
    EXPECT_FALSE(descriptors[2].isWhole());
    EXPECT_THAT(RdpDescriptors(Words({4, 0x10005, 0})), testing::IsEmpty());
}

TEST(Rdp, ValuesAreConvertedInBothStyles) {
    const std::tuple<uint32_t, std::vector<uint32_t>, RdpStyle, Lines> cases[] = {
        {0x10000,
         {0xFB0080E8, 0x0BB81388, 0x52},
         RdpStyle::Brief,
         {"Temperature: -5 (C)", "Vcc: 3.299999952 V", "Tx Bias: 6.000000477 mA", "Tx Power: 0.500000000 mW",
          "\tPort Tx Type: Long Wave Laser LC 1310 nm", "\tConnector Type: SFP+", "\tFEC Active: Off"}},
        {0x10000,
         {0x230080E8, 0x0BB81388, 0x51},
         RdpStyle::Detailed,
         {"SFP Diagnostics Param Descriptor", "Descriptor Length: 12 Bytes", "Temperature: 0x2300 35 (C)",
          "Tx Bias: 0x0BB8  6.0000 mA", "\tConnector Type: SFP+", "\tConnector Type: SFP+"}},
        {0x10000, {0xFB0080E8}, RdpStyle::Detailed, {"Temperature: 0xFB00 -5 (C)"}},
        {0x10000, {0x7F8080E8}, RdpStyle::Brief, {"Temperature: 127 (C)"}},
        {0x10001,
         {0x0E000200, 0x00010008},
         RdpStyle::Brief,
         {"Port Speed Capabilities: 32 16 8 Gbps", "Port Operating Speed: 32 Gbps", "Port Speed Capabilities: Gbps",
          "Port Operating Speed: 0 Gbps"}},
        {0x10007,
         {0x5500F600, 0x50000000, 0x10000000},
         RdpStyle::Brief,
         {"Temperature High Alarm: 85.00", "Temperature Low Alarm: -10.00", "Temperature High Warning: 80.00"}},
        {0x10007,
         {0, 0x13880000, 0x50000000},
         RdpStyle::Detailed,
         {"Rx Power High Warning: 0x1388", "Rx Power High Warning: 0.5000", "Rx Power Low Alarm: 0.00"}},
        {0x10007,
         {0x010000AB, 0, 0x30000001},
         RdpStyle::Brief,
         {"High Alarm: 1.000000000", "Optical Element Function Flag [0x30000001] Low Alarm: 0xab"}},
    };
    for (const auto& [tag, words, style, lines] : cases) {
        const auto value = Words(words);
        EXPECT_THAT(RdpSection({tag, static_cast<uint32_t>(value.size()), value}, style), IsSupersetOf(lines));
    }
}

}  // namespace
}  // namespace formats
