// The plug-in's own lookups over the transceiver tables.
#include <gtest/gtest.h>

#include <array>

#include "esx-cli-plugin/commands/port/dmi_report.hpp"

namespace fcplugin {
namespace {

using namespace formats::sff;

// The text of the byte's code, or the table's default, of at most 31 characters.
TEST(DmiReport, ACodesTextIsItsFirst31Characters) {
    std::array<uint8_t, kImageSize> bytes{};
    const Module module{bytes, kPlugin};
    const std::pair<uint8_t, const char*> cases[] = {
        {0x02, "Module/connector soldered to mo"},  // of "Module/connector soldered to motherboard"
        {0x03, "SFP/SFP+/SFP28"},
        {0x14, "Shielded Mini Multilane HD 4X F"},
        {0x7F, "Reserved or Vendor specific"},
    };
    for (const auto& [code, text] : cases) {
        bytes[0] = code;
        const FieldTable& identifier = *GetFieldEntry(module, "Identifier");
        EXPECT_EQ(PrintByteTableDataCode(identifier, module, *identifier.table()), text) << int{code};
    }
    bytes[65] = 0x01;  // a byte with no row of its own
    const FieldTable& options = *GetFieldEntry(module, "Options:");
    EXPECT_EQ(PrintByteTableDataCode(options, module, *options.table()), " ");
}

}  // namespace
}  // namespace fcplugin
