#include "formats/pci_rom.hpp"

#include <gmock/gmock.h>

#include <numeric>

#include "support/file.hpp"
#include "support/text.hpp"
#include "tests/harness/system.hpp"

namespace formats {
namespace {

using support::Bytes;
using support::MutableByteView;
using support::TextBytes;

Bytes Image(uint8_t codeType, uint8_t blocks, bool last) {
    Bytes image(std::max(blocks, uint8_t{1}) * 512);
    MutableByteView(image).writeBytes(0, TextBytes("\x55\xAA"));
    image[2] = blocks;
    image[0x18] = 0x24;
    MutableByteView(image).writeBytes(0x24, TextBytes("PCIR"));
    image[0x34] = blocks;
    image[0x38] = codeType;
    image[0x39] = last ? 0x80 : 0;
    return image;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes With(Bytes bytes, size_t offset, std::string_view text) {
    MutableByteView(bytes).writeBytes(offset, TextBytes(text));
    return bytes;
}

Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

/// The number behind `label` in each line that has it.
std::vector<size_t> Reported(const std::string& output, const std::string& label) {
    std::vector<size_t> values;
    for (size_t at = output.find(label); at != std::string::npos; at = output.find(label, at + 1)) {
        values.push_back(std::stoul(output.substr(at + label.size()), nullptr, 16));
    }
    return values;
}

TEST(RomChain, ReadsRealRomsAsRomheadersDoes) {
    for (const std::string name : {"efi-e1000", "efi-virtio", "efi-ne2k_pci", "pxe-rtl8139", "pxe-vmxnet3"}) {
        SCOPED_TRACE(name);
        const std::string path = "/usr/lib/ipxe/qemu/" + name + ".rom";
        const RomChain chain = WalkRomChain(support::ReadFile(path).value());
        const std::string output = harness::Run({"romheaders", path}).output;
        const auto column = [&chain](auto field) {
            std::vector<size_t> values;
            for (const RomImage& image : chain.images) values.push_back(field(image.data));
            return values;
        };

        EXPECT_TRUE(chain.isWhole());
        EXPECT_EQ(chain.images.size(), name.starts_with("efi") ? 2 : 1);
        EXPECT_EQ(column([](auto& data) { return data.vid; }), Reported(output, "Vendor ID: "));
        EXPECT_EQ(column([](auto& data) { return data.did; }), Reported(output, "Device ID: "));
        EXPECT_EQ(column([](auto& data) { return data.imagelength; }), Reported(output, "Image Length: "));
        EXPECT_EQ(column([](auto& data) { return data.codetype; }), Reported(output, "Code Type: "));
        EXPECT_EQ(column([](auto& data) { return data.indicator; }), Reported(output, "Last-Image Flag: "));
        EXPECT_EQ(column([](auto& data) { return data.majorVersion() << 8 | data.minorVersion(); }),
                  Reported(output, "Revision Level of Code/Data: "));
    }
}

TEST(RomChain, SaysWhyItEnded) {
    const Bytes bios = Image(0, 2, false);
    const struct {
        Bytes buffer;
        size_t images;
        RomChainEnd end;
    } cases[] = {
        {bios + Image(3, 1, true) + bios, 2, RomChainEnd::LastImage},
        {{}, 0, RomChainEnd::NoRomSignature},
        {bios, 1, RomChainEnd::NoRomSignature},
        {bios + With(bios, 0x24, "XCIR"), 1, RomChainEnd::NoDataSignature},
        {With(bios, 0x18, "\xFF\xFF"), 0, RomChainEnd::NoDataSignature},
        {Cut(bios, 0x24 + 23), 0, RomChainEnd::NoDataSignature},
        {Cut(bios, 0x24 + 24), 1, RomChainEnd::Truncated},
        {Cut(Image(0, 2, true), 1023), 1, RomChainEnd::Truncated},
        {bios + Image(3, 0, false), 2, RomChainEnd::ZeroLength},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        const RomChain chain = WalkRomChain(each.buffer);
        EXPECT_EQ(chain.images.size(), each.images);
        EXPECT_EQ(chain.end, each.end);
    }
    const RomChain chain = WalkRomChain(cases[0].buffer);
    EXPECT_EQ(chain.endOffset(), 1536);
    EXPECT_EQ(chain.find(kCodeTypeEfi)->offset, 1024);
    EXPECT_EQ(chain.find(kCodeTypeFCode), nullptr);
}

const Bytes kCurrent =
    With(With(Image(0, 4, true), 0x1C, "SVID\x28\x10"), 0x200, "MEHCP " + std::string(508, 'a') + "z");

TEST(BiosDefaults, AreCarriedAndSealedByEitherRule) {
    const Bytes fresh = With(With(With(Image(0, 4, true), 0x1C, "SVID\x77\x10"), 0x300, "MEHCP new"), 2046, "\x05");
    for (const auto& [rule, sum] :
         {std::pair{BiosChecksumRule::WholeImage, 0}, {BiosChecksumRule::SkipSecondLastByte, 5}}) {
        Bytes update = Image(3, 1, false) + fresh;
        EXPECT_EQ(CarryBiosDefaults(kCurrent, update, {.rule = rule}).end, CarryEnd::Done);

        Bytes expected = Image(3, 1, false) + With(With(fresh, 0x20, "\x28"), 0x306, std::string(508, 'a'));
        expected.back() = update.back();
        EXPECT_EQ(update, expected);
        EXPECT_EQ(std::accumulate(update.begin() + 512, update.end(), 0) % 256, sum);
    }
}

TEST(BiosDefaults, TheSubsystemIdAloneRenewsTheChecksumAndAnotherImagesMarkerIsLeftAlone) {
    const Bytes efi = With(Image(3, 2, true), 0x80, "MEHCP other");
    Bytes update = With(Image(0, 1, false), 0x1C, "SVID\x77\x10") + efi;
    EXPECT_EQ(CarryBiosDefaults(kCurrent, update, {}).end, CarryEnd::Done);
    EXPECT_EQ(update[0x20], 0x28);
    EXPECT_EQ(std::accumulate(update.begin(), update.begin() + 512, 0) % 256, 0);
    EXPECT_EQ(Bytes(update.begin() + 512, update.end()), efi);
}

TEST(BiosDefaults, BadLengthsChangeNothing) {
    const Bytes bios = With(Image(0, 2, true), 0x1C, "SVID\x77\x10");
    const std::pair<Bytes, CarryEnd> cases[] = {
        {With(bios, 2, {"\0", 1}), CarryEnd::BadBiosLength},
        {With(bios, 2, "\x03"), CarryEnd::BadBiosLength},
        {With(bios, 0x34, "\x03"), CarryEnd::BadBiosLength},
        {Image(3, 0, false) + bios, CarryEnd::BadChain},
        {With(bios, 0x300, "MEHCP "), CarryEnd::CutDefaults},
        {With(Image(0, 2, false), 0x300, "MEHCP ") + Image(3, 1, true), CarryEnd::CutDefaults},
    };
    for (const auto& [original, end] : cases) {
        Bytes update = original;
        EXPECT_EQ(CarryBiosDefaults(kCurrent, update, {.refuseCutDefaults = true}).end, end);
        EXPECT_EQ(update, original);
    }
    // Without the refusal such a block counts as absent, and the next image keeps its bytes.
    const Bytes crossing = With(With(Image(0, 1, false), 0x1C, "SVID\x77\x10"), 0x100, "MEHCP ") + Image(3, 1, true);
    Bytes update = crossing;
    EXPECT_EQ(CarryBiosDefaults(kCurrent, update, {}).end, CarryEnd::Done);
    EXPECT_EQ(update[0x20], 0x28);
    EXPECT_EQ(Bytes(update.begin() + 0x106, update.begin() + 0x1FE),
              Bytes(crossing.begin() + 0x106, crossing.begin() + 0x1FE));
    EXPECT_EQ(Bytes(update.begin() + 512, update.end()), Bytes(crossing.begin() + 512, crossing.end()));
}

}  // namespace
}  // namespace formats
