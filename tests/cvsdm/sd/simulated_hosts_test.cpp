// Every stock host and every chip, seen through the device library.
#include <cvsdm/sd_api.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "formats/vpd.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/harness/host.hpp"

namespace {

using support::ByteView;
using support::HexText;
using support::Wwn;

// The description gives the expected values. The caller must pass the physical port, because a
// virtual port reads the NVRAM of the port it sits on.
void ExpectNvramAndVpd(int device, const cvsim::Port& port, const cvsim::Adapter& adapter) {
    std::array<uint8_t, 512> nvram{};
    ASSERT_EQ(SDGetNVRam(device, 0, 1, nvram.data(), nvram.size()), 0U);
    // The checksum word is chosen so that all 32-bit words of the image add up to zero.
    EXPECT_EQ(support::Sum32(nvram), 0U);
    EXPECT_EQ(Wwn::fromBytes(ByteView(nvram).clamp(0x14)), port.wwpn);

    std::array<uint8_t, 1024> vpd{};
    // On input the size is the room in the buffer, so it has to be set before the call.
    SD_UINT32 size = vpd.size();
    ASSERT_EQ(SDGetVpd(device, 0, vpd.data(), &size), 0U);
    EXPECT_TRUE(formats::HasValidVpdChecksum(vpd));
    const formats::VpdWalk walk = formats::WalkVpd(vpd);
    // Guards the dereference in the next line. A failed ASSERT leaves this helper alone, and the
    // calling test goes on.
    ASSERT_NE(walk.findKeyword("SN"), nullptr);
    EXPECT_EQ(walk.findKeyword("SN")->data.chars(), adapter.serial);
}

void ExpectTargets(int device, const cvsim::Description& host, const cvsim::Port& port) {
    // The port holds indexes into the host's list of targets, not the targets themselves.
    for (const size_t index : port.targets) {
        DESTINATIONADDRESS address{.AddressType = 2};
        host.targets[index].wwpn.copyTo(address.AddressUsing.PortWWN);
        std::array<uint8_t, 256> luns{};
        std::array<uint8_t, 80> sense{};
        ASSERT_EQ(SDSendScsiReportLunsCmdFC(device, &address, luns.data(), luns.size(), sense.data(), sense.size()),
                  0U);
        // The answer to REPORT LUNS starts with the length of its list as a big-endian 32-bit
        // number, with 8 bytes for each LUN: three LUNs give 24.
        EXPECT_EQ(ByteView(luns).read<support::be32>(), 8 * host.targets[index].lunCount());
    }
}

void ExpectHostAsDescribed() {
    const cvsim::Description host = harness::DescribedHost();
    // The loops below rely on port i of the description being device index i, so a different count
    // ends the check here.
    ASSERT_EQ(SDGetNumberOfAdapters(), host.ports.size());
    // All ports stay open together until the loop at the end, so a later port is checked while the
    // earlier ones are still in use.
    std::vector<int> devices(host.ports.size());
    for (size_t i = 0; i < host.ports.size(); ++i) {
        SCOPED_TRACE("port " + std::to_string(i));
        const cvsim::Port& port = host.ports[i];
        ASSERT_EQ(SDOpenDevice(i, &devices[i]), 0U);
        DEVICENODEPROPERTY node{};
        ASSERT_EQ(SDGetHbaDeviceNodeProperty(devices[i], &node), 0U);
        EXPECT_EQ(node.InterfaceType, port.isVirtual() ? 3 : 1);
        EXPECT_STREQ(node.FirmwareVersion, "9.10.05");
        EXPECT_STREQ(node.OptionRomVersion, "3.62");
        // Two four-byte versions are joined as hex: 09 0A 05 00 is the 9.10.05 of the text above,
        // and 07 18 00 00 is the EFI version.
        EXPECT_EQ(HexText(node.BIFwVersion) + HexText(node.BIEfiVersion), "090A050007180000");
        EXPECT_EQ(HexText(node.PepFwVersion), HexText(node.BIPepFwVersion));

        DEVICEPORTPROPERTY link{};
        ASSERT_EQ(SDGetHbaDevicePortProperty(devices[i], 0, &link), 0U);
        EXPECT_EQ(Wwn(link.WWN), port.wwpn);
        EXPECT_EQ(link.PortState, port.linkUp ? 1 : 3);
        // For a virtual port the NVRAM check goes to its physical port, whereas the targets below
        // are those of the port itself.
        ExpectNvramAndVpd(devices[i], host.ports[port.physical], host.adapters[port.adapter]);
        ExpectTargets(devices[i], host, port);
    }
    for (const int device : devices) EXPECT_EQ(SDCloseDevice(device), 0U);
}

TEST(SimulatedHosts, EveryStockDescriptionLoads) {
    // The empty host comes last: with no port to close, nothing unloads the library.
    for (const char* name : {"demo", "single", "mixed", "empty"}) {
        SCOPED_TRACE(name);
        harness::CreateHost(name);
        ExpectHostAsDescribed();
    }
}

// Chips of the management library's families that this library does not serve.
constexpr uint16_t kPassedOver[] = {0x2171, 0x2371, 0x2061, 0x8041};

TEST(SimulatedHosts, EveryChipLoads) {
    for (const cvsim::Family& family : cvsim::Families()) {
        for (const uint16_t deviceId : family.deviceIds) {
            // These chips would leave fewer adapters than the description has ports, and the count
            // check would fail. The next test covers them.
            if (std::ranges::count(kPassedOver, deviceId) != 0) continue;
            SCOPED_TRACE(support::Format("chip %04X", deviceId));
            harness::CreateHostWithChip(deviceId);
            ExpectHostAsDescribed();
        }
    }
}

// The ports of such a chip are left out, its virtual ports with them, and the ports behind them move up.
TEST(SimulatedHosts, AChipThatIsNotServedIsLeftOut) {
    // Each in another slot, so that a library left loaded from the host before would show.
    for (size_t slot = 0; slot < std::size(kPassedOver); ++slot) {
        SCOPED_TRACE(support::Format("chip %04X", kPassedOver[slot]));
        // The device id is written in decimal, so 0x2171 becomes 8561. The slot doubles as the
        // adapter index, which means the mixed host needs an adapter for every entry of
        // kPassedOver.
        harness::CreateHost("mixed",
                            {{support::Format("/adapters/%zu/device_id", slot), std::to_string(kPassedOver[slot])}});
        const cvsim::Description host = harness::DescribedHost();
        std::vector<Wwn> served;
        // Virtual ports carry the adapter of their physical port, so this one test drops both
        // kinds. The order of the rest is kept, and the index comparison below depends on it.
        for (const cvsim::Port& port : host.ports) {
            if (port.adapter != slot) served.push_back(port.wwpn);
        }
        // If the replaced adapter had no ports, the lists would be equal and the case would prove
        // nothing.
        ASSERT_LT(served.size(), host.ports.size());
        ASSERT_EQ(SDGetNumberOfAdapters(), served.size());
        std::vector<int> devices(served.size());
        for (size_t i = 0; i < served.size(); ++i) {
            ASSERT_EQ(SDOpenDevice(i, &devices[i]), 0U);
            DEVICEPORTPROPERTY link{};
            ASSERT_EQ(SDGetHbaDevicePortProperty(devices[i], 0, &link), 0U);
            EXPECT_EQ(Wwn(link.WWN), served[i]) << "port " << i;
        }
        // Closing the last port unloads the library, so that the next host is loaded anew.
        for (const int device : devices) EXPECT_EQ(SDCloseDevice(device), 0U);
    }
}

}  // namespace
