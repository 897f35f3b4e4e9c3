#include <gtest/gtest.h>

#include "support/checksum.hpp"
#include "tests/harness/host.hpp"
#include "tests/harness/plugin.hpp"

namespace {

using namespace harness;
using support::Bytes;

Structure Get(const char* node) { return PluginResult({"-t", "adapter", "-s", node, "get", FirstAdapter()}); }

TEST(AdapterFlashInfo, ShowsTheMemoBlockOrWhyNot) {
    CreateHostWithChip(0x2281);
    Bytes block = ReadRegion(0, 0xDF);
    const support::MutableByteView view = support::MutableByteView(block).clamp(0, 48);
    view.writeBytes(16, Bytes{9, 1, 0, 0, 3, 2, 1, 0});
    view.writeBytes(24, support::TextBytes("20210704ecli"));
    view.writeBytes(36, Bytes{0xE5, 0x07, 7, 4, 9, 5, 30, 0, 1, 0, 45, 0});
    WriteRegion(0, 0xDF, view);
    EXPECT_EQ(Get("flashinfo").message(), "Failed, Flash Info read failed");

    support::SealSum32(view, 12);
    WriteRegion(0, 0xDF, view);
    EXPECT_EQ(Get("flashinfo").item("Flash Info")["Data"],
              "MBI Version: 03.02.01\n"
              "      MBI Build Date: 2021-07-04\n"
              "      Flash Tool ID: Corvan esxcli Plug-in\n"
              "      Flash Tool Version: 01.00.45.00\n"
              "      Last Update Time: 2021-07-04 09:05:30\n"
              "      Family Firmware Version: 09.01.00.00\n");

    CreateHostWithChip(0x2031);
    EXPECT_EQ(Get("flashinfo").message(), "Failed, feature not supported for this adapter");
}

TEST(AdapterInfo, ShowsTheComponentsThatTheFamilyHas) {
    CreateHostWithChip(0x2261);
    WriteRegion(0, 0xD3, Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}, 16);
    WriteRegion(0, 0xD1, Bytes{9, 5, 0, 0}, 76);
    const Structure info = Get("info").item("General Parameters");
    EXPECT_EQ(info.fields.size(), 23U);
    EXPECT_EQ(info["Vendor Id"], "0x1077");
    EXPECT_EQ(info["Type"], "Fibre Channel Adapter");
    EXPECT_EQ(info["Mpi Firmware Version"], "1.02.03");
    EXPECT_EQ(info["Pep Firmware Version"], "0.00.05");
    EXPECT_EQ(info["Pcie Serdes Version"], "NA");
}

}  // namespace
