#include <gmock/gmock.h>

#include "mgapi/common/src/flash/bios_image.hpp"
#include "mgapi/common/src/flash/bios_update.hpp"
#include "mgapi/common/src/flash/boot_code.hpp"
#include "mgapi/common/src/flash/fcode_efi_image.hpp"
#include "mgapi/common/src/flash/firmware_image.hpp"
#include "mgapi/common/src/flash/image_file.hpp"
#include "mgapi/common/src/flash/pci_rom.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "support/checksum.hpp"
#include "support/file.hpp"
#include "tests/harness/images.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using namespace harness;
using namespace std::string_view_literals;
using support::Bytes;

Bytes Carrying(uint16_t deviceId) {
    return Patched(BootChain(0x2532), kRomDeviceId, {uint8_t(deviceId), uint8_t(deviceId >> 8)});
}

TEST(BootChain, IsPersonalisedImageByImage) {
    Bytes chain = Patched(BootChain(0x2532), 2046, {7});
    ASSERT_EQ(UpdateAllPciHeaders(chain, 0x103C, 1, 0x2281, "A model of 25 characters."), 0);
    EXPECT_EQ(TextAt(chain, 9, 4), "2281");
    EXPECT_EQ(chain[0x14], 0x40);
    EXPECT_EQ(WordAt(chain, 0x20), 0x103C);
    EXPECT_EQ(TextAt(chain, 0x44, 19), "A model of 25 char ");
    EXPECT_EQ(support::Sum8(support::ByteView(chain).first(2048)), 7) << "the last byte but one is not summed";
    for (const size_t image : {size_t{0}, kFCodeImage, kEfiImage})
        EXPECT_EQ(WordAt(chain, image + kRomDeviceId), 0x2281);

    ASSERT_EQ(UpdateiSCSIPciHeaders(chain, 1, 1, 0x8022, "M"), 0);
    EXPECT_EQ(chain[0x14], 0x35);
    EXPECT_EQ(TextAt(chain, 0x44, 4), "M \0\0"sv);
    EXPECT_EQ(UpdateiSCSIPciHeaders(chain, 1, 1, 0x8001, "M"), 9);
    EXPECT_EQ(WordAt(chain, kRomDeviceId), 0x8001);
    EXPECT_EQ(UpdateAllPciHeaders(chain, 1, 1, 0x2310, "M"), 9);
    EXPECT_EQ(TextAt(chain, 9, 4), "2310");
}

TEST(BootChain, BrokenChainsEndEveryWalk) {
    const Bytes whole = BootChain(0x2261);
    const struct {
        Bytes chain;
        int stamped, read;
    } cases[] = {
        {Patched(whole, kFCodeImage + kRomLength, {0}), 22, 3},
        {Patched(whole, kEfiImage + kRomLength, {5}), 22, 3},
        {Patched(whole, kEfiImage + kRomIndicator, {0}), 22, 3},
        {Patched(whole, kFCodeImage + kRomDeviceId, {2, 0}), 22, 3},
        {Patched(whole, kFCodeImage + kRomCodeType, {5}), 22, 2},
        {Patched(whole, 2, {0}), 12, 0},
        {Patched(whole, 2, {0x80}), 12, 0},
    };
    for (auto each : cases) {
        MultibootVersions versions{};
        EXPECT_EQ(GetAnvilImageVersions(each.chain, versions, 0x2261), each.read);
        EXPECT_EQ(versions.NewBiosVersionMinor, 62);
        EXPECT_FALSE(ValidateFCoEPciHeaders(each.chain, 0x2261));
        EXPECT_EQ(UpdateAllPciHeaders(each.chain, 1, 1, 0x2261, "M"), each.stamped);
    }
    MultibootVersions versions{};
    EXPECT_EQ(GetAnvilImageVersions(Patched(whole, kEfiImage + kRomLength, {5}), versions, 0x2261), 3);
    EXPECT_EQ(versions.NewEFIVersionMinor, 0) << "a last image that reaches past its chain gives no version";
}

TEST(BootChain, EachReaderTakesItsOwnFunctions) {
    const Bytes pxe = Patched(BootChain(0x8021), kRomCodeType, {2});
    MultibootVersions older{};
    FlashComponentVersion newer{};
    EXPECT_EQ(GetImageVersions(pxe, older, 0x8001), 4);
    EXPECT_EQ(GetK4KImageVersions(pxe, older, 0x8021), 0);
    EXPECT_EQ(older.NewBiosVersionMajor, 3);
    EXPECT_EQ(GetAnvilImageVersions(pxe, older, 0x2089), 4);
    EXPECT_EQ(GetImageBootCodesVersion(pxe, newer, 0x2089), 0);
    EXPECT_EQ(GetImageBootCodesVersion(pxe, newer, 0x2181), 4);
}

// The check of an option-ROM file treats its first image only when that is a BIOS, and then the images behind it. An
// FCode image of 0x2271 does not fit chip 2261, its EFI image does.
TEST(BootChain, TheFileCheckTreatsAFirstImageOnlyWhenItIsABios) {
    const Bytes chain = BootChain(0x2271);
    const support::ByteView images = support::ByteView(chain).clamp(kFCodeImage);
    const Bytes noBios(images.begin(), images.end());
    const Bytes lastFCode = Patched(Bytes(images.begin(), images.begin() + kFCodeImage), kRomIndicator, {0x80});
    const struct {
        Bytes file;
        int result;
    } cases[] = {{noBios, 0}, {lastFCode, 10}};
    for (const auto& [file, result] : cases) {
        ASSERT_EQ(addUserOptionROMRequest("all", nullptr), 0);
        PutFile("/tmp/boot.bin", support::ByteView(file).chars());
        const support::UniqueStream stream = support::OpenStream("/tmp/boot.bin", "rb");
        Bytes image = file;
        EXPECT_EQ(validateUpdateOptionROM(stream.get(), 1, 0x1077, image, "M", 0x2261, 0), result);
        EXPECT_TRUE(
            support::SameBytes(support::ByteView(image).first(kFCodeImage), support::ByteView(file).first(kFCodeImage)))
            << "the leading FCode image is left as it is";
    }
}

TEST(BiosImage, TheChipDecidesWhichTypeCodesFit) {
    const std::tuple<const char*, uint8_t, int> cases[] = {
        {"2532", 0x2F, 0},  {"2532", 0x31, 10}, {"2432", 0x2F, 0},   {"5432", 0x31, 10}, {"2322", 0x1F, 0},
        {"2322", 0x21, 10}, {"2322s", 0x21, 0}, {"2322s", 0x1D, 10}, {"6312", 0x20, 0},  {"6312", 0x22, 10},
        {"8432", 0x31, 0},  {"8001", 0x2F, 10}, {"8022", 0x32, 10},  {"8021", 0x33, 0},  {"8031", 0x1F, 0},
        {"8044", 0x40, 10}, {"8042", 0x42, 0},  {"2281", 0x33, 10},  {"2281", 0x40, 0},  {"2381", 0x33, 0},
        {"2B61", 0x40, 10},
    };
    for (const auto& [digits, type, result] : cases) {
        Bytes image = Patched(BootChain(0x2532), 0x14, {type});
        ASSERT_TRUE(ComputeChecksum(true, image, 0));
        EXPECT_EQ(Validate(image, digits, 0), result) << digits << ' ' << +type;
    }
    const Bytes standard = Patched(BootChain(0x2532), 0x40, {0});
    EXPECT_EQ(Validate(standard, "2532s", 0), 0);
    EXPECT_EQ(Validate(standard, "2432", 0), 10);
    EXPECT_EQ(Validate(Patched(BootChain(0x2532), 0x100, {0xEE}), "2532", 0), 12);

    Bytes large = Patched(BootChain(0x2532), 2, {0x80});
    large.resize(0x20000);
    EXPECT_TRUE(ComputeChecksum(true, large, 0) && isBIOSImage(large, 0)) << "the length byte is unsigned";
}

TEST(FCodeAndEfi, FitByGenerationTwinOrWholeId) {
    const std::tuple<uint16_t, const char*, int, int> cases[] = {
        {0x2532, "2031", 0, 11},  {0x2422, "2432", 0, 0},  {0x2422, "2322", 11, 11}, {0x2431, "2031", 11, 0},
        {0x2661, "2261", 11, 11}, {0x2271, "2261", 0, 11}, {0x2A61, "2A61", 0, 0},   {0x2310, "2310", 0, 0},
        {0x2312, "2310", 0, 11},  {0x2322, "2312S", 0, 0}, {0x2322, "2300x", 0, 0},  {0x2322, "2312", 0, 11},
    };
    for (const auto& [id, digits, efi, fcode] : cases) {
        EXPECT_EQ(ValidateEFI(Carrying(id), digits, 0), efi) << id << ' ' << digits;
        EXPECT_EQ(validateFCode(Carrying(id), digits, 0, 0), fcode) << id << ' ' << digits;
    }
    EXPECT_EQ(ValidateEFI(Carrying(0x2532), "2532", 1), 23);

    const Bytes sbus = Patched(Bytes(0x1803A), 0x18038, {'9', '4'});
    EXPECT_EQ(validateFCode(sbus, "2422", 1, 0), 23);
    EXPECT_EQ(validateFCode(Patched(sbus, 0, {0xF1}), "2422", 1, 0), 0);
    EXPECT_EQ(validateFCode(Patched(sbus, 0x18039, {'3'}), "2312", 1, 0), 11);
}

TEST(FCodeAndEfi, StampingKeepsOnlyThreeTwins) {
    const std::tuple<uint16_t, const char*, int, uint16_t> cases[] = {
        {0x2471, "HCP2071", 0, 0x2471},  {0x2532, "HCP2071", 0, 0x2071}, {0x2681, "HCP2281", 0, 0x2281},
        {0x2532, "HCP2322s", 0, 0x2322}, {0x2532, "HCP2A61", 9, 0x2532},
    };
    for (const auto& [before, chip, result, after] : cases) {
        Bytes image = Carrying(before);
        EXPECT_EQ(updateImageFCode(image, chip, 0), result) << chip;
        EXPECT_EQ(WordAt(image, kRomDeviceId), after) << chip;
    }
}

TEST(FirmwareFile, NeedsItsMarkerAndTwoWholeSegments) {
    const Bytes firmware = cvsim::BuildFirmware(ImageAdapter(0x2532), {8, 2, 1}, 0);
    EXPECT_EQ(validateFirmware(firmware, "hcp2532", 1), 28);
    EXPECT_EQ(validateFirmware(firmware, "HCP2432", 1), 27);
    EXPECT_EQ(validateFirmware(firmware, "HCP2533", 1), 27);
    EXPECT_EQ(validateFirmware(firmware, "HCP2532", 7), 27);
    // The marker is "HCP" as it stands and the name's two generation digits, whatever the name begins with.
    EXPECT_EQ(isCorrectFirmwareImage(firmware, "XYZ2532"), 28);
    EXPECT_EQ(isCorrectFirmwareImage(firmware, "HCP2232"), 27);
    EXPECT_EQ(isCorrectFirmwareImage(firmware, "HCP2"), 27);
    EXPECT_EQ(computeFirmwareChecksum(Patched(firmware, 0x900, {0xEE})), 25);
    EXPECT_EQ(computeFirmwareChecksum(Patched(firmware, 0x80C, {0, 0, 0, 0})), 25);
    EXPECT_EQ(computeFirmwareChecksum(Patched(firmware, 0x80C, {0xFF, 0xFF, 0xFF, 0xFF})), 29);
    EXPECT_EQ(computeFirmwareChecksum(Patched(firmware, 0xC, {0x3F, 0xFF, 0xFF, 0xFF})), 29);
    EXPECT_EQ(computeFirmwareChecksum(support::ByteView(firmware).first(0xFFC)), 29);
}

TEST(FirmwareFile, CobaltAndMultiBootVersionsAreRead) {
    Bytes cobalt = Patched(Patched(Bytes(200), 8, {0x08, 0x11, 0x02}), 82, {'C', 'O', 'B', 'L', 'T'});
    support::MutableByteView(cobalt).writeBytes(128, support::TextBytes("Firmware"));
    EXPECT_EQ(validateCobaltFirmware(cobalt, "HCP8432", 1), 27);
    support::MutableByteView(cobalt).writeBytes(127, support::TextBytes("Firmware"));
    EXPECT_EQ(validateCobaltFirmware(cobalt, "HCP8432", 1), 0);
    EXPECT_EQ(GetCobaltFirmwareVersionFromImage(cobalt), "2.11.8");

    const Bytes image = cvsim::BuildUpdateImage(ImageAdapter(0x2532));
    MultibootVersions versions{};
    getMBImageVersionInFirmware(support::ByteView(image).clamp(0xBFFC0), versions);
    EXPECT_EQ(versions.ExistingMultibootVersionSubMinor, 10);
    getMBImageVersionInFirmware(image, versions);
    EXPECT_EQ(versions.ExistingMultibootVersionSubMinor, 0);
}

TEST(OptionRom, AFailedSaveAndAnOldChipAreRefused) {
    EXPECT_EQ(SaveBufferToFile(BootChain(0x2532), "/dev/full"), 1);

    const Bytes current = Patched(BootChain(0x2532), 0x300, {0xEE});
    Bytes update = BootChain(0x2532);
    SDMDevice device;
    device.DeviceChipProperty.DeviceID = 0x2432;
    EXPECT_EQ(PreserveFlashDefaultArea(&device, current, update), -1);
    device.DeviceChipProperty.DeviceID = 0x2532;
    EXPECT_EQ(PreserveFlashDefaultArea(&device, current, update), 0);
    EXPECT_EQ(update[0x300], 0xEE);
    EXPECT_EQ(Validate(update, "2532", 0), 0);

    // A defaults block that runs on from the x86 image into the next one cannot be carried.
    const auto markedAt = [](size_t at) {
        return Patched(Patched(BootChain(0x2532), 0x1FE, {'X'}), at, {'M', 'E', 'H', 'C', 'P', ' '});
    };
    Bytes crossing = markedAt(kFCodeImage - 256);
    const Bytes before = crossing;
    EXPECT_EQ(
        PreserveFlashDefaultArea(&device, Patched(markedAt(kFCodeImage - 256), kFCodeImage - 200, {0x5A}), crossing),
        -1);
    EXPECT_EQ(crossing, before);
}

// The defaults go into the first image when it is a BIOS and into the next BIOS behind it, and every image treated
// gets its checksum anew, also when nothing was carried.
TEST(OptionRom, DefaultsGoIntoTheFirstImageAndTheNextBios) {
    SDMDevice device;
    device.DeviceChipProperty.DeviceID = 0x2532;
    Bytes damaged = Patched(BootChain(0x2532), 0x100, {0xEE});
    ASSERT_EQ(Validate(damaged, "2532", 0), 12);
    EXPECT_EQ(PreserveFlashDefaultArea(&device, Bytes(0x1000), damaged), 0);
    EXPECT_EQ(Validate(damaged, "2532", 0), 0);

    const Bytes chain = BootChain(0x2532);
    const support::ByteView bios = support::ByteView(chain).first(kFCodeImage);
    const support::ByteView fcode = support::ByteView(chain).clamp(kFCodeImage, kFCodeImage);
    Bytes update(fcode.begin(), fcode.end());
    update.insert(update.end(), bios.begin(), bios.end());
    update.insert(update.end(), bios.begin(), bios.end());
    update.at(2 * kFCodeImage + kRomIndicator) |= 0x80;
    const Bytes before = update;
    EXPECT_EQ(PreserveFlashDefaultArea(&device, Patched(chain, 0x300, {0xEE}), update), 0);
    EXPECT_TRUE(support::SameBytes(support::ByteView(update).first(kFCodeImage), fcode));
    EXPECT_EQ(update.at(kFCodeImage + 0x300), 0xEE);
    EXPECT_EQ(Validate(support::ByteView(update).clamp(kFCodeImage, kFCodeImage), "2532", 0), 0);
    EXPECT_TRUE(support::SameBytes(support::ByteView(update).clamp(2 * kFCodeImage),
                                   support::ByteView(before).clamp(2 * kFCodeImage)))
        << "a third image is not treated";
}

}  // namespace
}  // namespace mgapi
