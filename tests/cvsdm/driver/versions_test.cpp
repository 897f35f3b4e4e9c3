#include "cvsdm/driver/versions.hpp"

#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/trace.hpp"
#include "support/checksum.hpp"
#include "support/clock.hpp"
#include "support/text.hpp"
#include "tests/cvsdm/driver/scripted_driver.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"

namespace cvsdm {
namespace {

using namespace std::literals;
using support::be32;
using support::TextBytes;
using testing::ElementsAre;

struct Rom {
    uint8_t type;
    uint16_t revision;
    uint16_t blocks = 2;
};

Bytes Chain(std::initializer_list<Rom> roms) {
    Bytes chain;
    for (const Rom& rom : roms) {
        chain.resize(chain.size() + 1024);
        const OutBytes image = OutBytes(chain).last(1024);
        image.writeBytes(0, TextBytes("\x55\xAA"));
        image.write(0x18, le16(0x40));
        image.writeBytes(0x40, TextBytes("PCIR"));
        image.write(0x50, std::array<le16, 2>{rom.blocks, rom.revision});
        image.write(0x54, Octets<2>{rom.type, uint8_t(&rom == roms.end() - 1 ? 0x80 : 0)});
    }
    return chain;
}

Bytes Firmware(uint32_t major, uint32_t minor, uint32_t subMinor) {
    const be32 words[] = {0, 0, 0, 8, major, minor, subMinor, 0 - (8 + major + minor + subMinor), 0U - 4, 0, 0, 4};
    const InBytes bytes = support::BytesOf(words);
    return {bytes.begin(), bytes.end()};
}

TEST(ImageVersions, OfBootCode) {
    const Bytes chain = Chain({{0, 0x0315}, {3, 0x6400}});
    EXPECT_EQ(cvfcapi_find_image(chain, 0)->next_image, 1024U);
    EXPECT_EQ(cvfcapi_find_image(chain, 3)->offset, 1024U);
    EXPECT_EQ(cvfcapi_find_image(chain, 3)->next_image, 0U);
    EXPECT_EQ(cvfcapi_get_bootcode_version(chain, 0), " 3.21");
    EXPECT_EQ(cvfcapi_get_bootcode_version(chain, 3), "100.00");
    EXPECT_FALSE(cvfcapi_get_bootcode_version(chain, 1));
    EXPECT_FALSE(cvfcapi_find_image(InBytes(chain).first(1100), 3));
    EXPECT_FALSE(cvfcapi_find_image(Chain({{0, 1, 0}, {3, 1}}), 3)) << "an image without length ends the search";
}

TEST(ImageVersions, OfFirmware) {
    EXPECT_EQ(cvfcapi_get_24xx_fw_version(Firmware(8, 2, 1), 1), " 8.02.01");
    Bytes whole(0x80000 + 48);
    OutBytes(whole).writeBytes(0x80000, Firmware(100, 0, 2));
    EXPECT_EQ(cvfcapi_get_24xx_fw_version(whole, 255), "100.00.02");
    EXPECT_FALSE(cvfcapi_find_24xx_fw(whole, 1));
    EXPECT_FALSE(cvfcapi_find_24xx_fw(Firmware(8, 2, 1), 255));

    // Each array's checksum and length.
    for (const size_t offset : {0, 12, 15, 36, 44, 47}) {
        Bytes damaged = Firmware(8, 2, 1);
        ++damaged[offset];
        EXPECT_FALSE(cvfcapi_find_24xx_fw(damaged, 1)) << offset;
    }
}

class Versions : public ScriptedDriver {
protected:
    static constexpr auto kVpd = "\x82\2\0HB\x90\x20\0V3\x0AxxxxxxxxxxV4\7xxxxxxxV0\1xRV\1\0\x78"sv;

    Versions() {
        setLayout({{20, 512, 0x1000},
                   {22, 512, 0x2000},
                   {7, 512, 0x20000},
                   {46, 512, 0x20000},
                   {64, 512, 0x30000},
                   {69, 512, 0x40000},
                   {149, 16, 0x3000},
                   {150, 16, 0x4000},
                   {211, 512, 0x5000},
                   {240, 512, 0x6000},
                   {241, 512, 0x7000}});
        put(0x1000, TextBytes(kVpd));
    }

    void putImageStatus(size_t address, int generation) {
        Octets<16> record{1, uint8_t(generation), uint8_t(generation >> 8)};
        OutBytes(record).write(12, le32(0xFACEFADE));
        if (generation >= 0) support::SealSum32(record, 8);
        put(address, record);
    }
};

TEST_F(Versions, GoIntoTheVpdOfBothPorts) {
    const cv_priv_db& port = load();
    EXPECT_EQ(cvfcapi_update_vpd_versions(port, Firmware(8, 2, 1), 1), 0U);
    EXPECT_EQ(cvfcapi_update_vpd_versions(port, Chain({{0, 0x0315}}), 7), 0U);
    const InBytes vpd = InBytes(flash).clamp(0x1000, 512);
    EXPECT_EQ(vpd.chars().substr(8, 27), "V3\x0A 8.02.01\0xV4\7 3.21\0\0V0\1x"sv);
    EXPECT_EQ(support::Sum8(vpd.first(kVpd.size() - 1)), 0);
    EXPECT_TRUE(support::SameBytes(InBytes(flash).clamp(0x2000, 512), vpd));
}

TEST_F(Versions, OlderChipsUpdateTheVpdThroughTheDriver) {
    std::string vpd(kVpd);
    on<Callback::ReadVpd>([&](auto& r) { r.data.len = support::CopyBytes(r.data.data, TextBytes(vpd)); });
    on<Callback::WriteVpd>([&](auto& r) {
        EXPECT_EQ(r.data.len, kVpd.size());
        EXPECT_TRUE(InBytes(r.data.data).matches(11, " 8.02.01"));
        vpd = InBytes(r.data.data).clamp(0, r.data.len).chars();
    });
    EXPECT_EQ(cvfcapi_update_vpd_versions(loadChip(0x2532), Firmware(8, 2, 1), 1), 0U);
    EXPECT_THAT(callsOf(Callback::WriteVpd), ElementsAre(40, 41));
}

TEST_F(Versions, TheVpdUpdateGivesUp) {
    const Bytes firmware = Firmware(8, 2, 1);
    EXPECT_EQ(cvfcapi_update_vpd_versions(loadChip(0x8031), firmware, 1), 1U);

    const cv_priv_db& port = loadChip(0x8001);
    setStatus(Callback::WriteFlash, kDriverBusy);
    const auto start = support::Clock::now();
    EXPECT_EQ(cvfcapi_update_vpd_versions(port, firmware, 1), 1U);
    EXPECT_EQ((support::Clock::now() - start) / 20s, 10);
    EXPECT_EQ(callsOf(Callback::WriteFlash), std::vector<uint64_t>(11, 40));

    flash[0x1000 + kVpd.size() - 1] = 0xFF;
    EXPECT_EQ(cvfcapi_update_vpd_versions(port, firmware, 1), 1U) << "no end tag";
    EXPECT_EQ(callsOf(Callback::WriteFlash).size(), 11U);
}

TEST_F(Versions, GoIntoTheFruEeprom) {
    const cv_priv_db& port = load();
    std::vector<std::string> writes;
    on<Callback::I2c>([&](auto& r) {
        EXPECT_EQ(r.data.option, 0x2000);
        if (r.sub_code == 2) return r.data.buffer.fill('Q');
        writes.push_back(support::Format("%X %X %d ", +r.data.device, +r.data.offset, +r.data.length) +
                         support::FieldText(InBytes(r.data.buffer)));
    });
    EXPECT_EQ(cvfcapi_fill_and_update_fru_versions(port, Firmware(8, 2, 1), 1), 0U);
    EXPECT_EQ(cvfcapi_fill_and_update_fru_versions(port, Chain({{3, 0x0A01}, {0, 0x0315}}), 7), 0U);
    EXPECT_EQ(cvfcapi_fill_and_update_fru_versions(port, Chain({{0, 1}}), 1), 1U);
    EXPECT_EQ(cvfcapi_pulse_fru_status(port), 0U);
    EXPECT_THAT(writes, ElementsAre("A0 406 36 V:8.02.01,D:00000000,A:Y,T:G", "A0 472 36 V:3.21,D:00000000,A:Y,T:B",
                                    "A0 42A 36 V:10.01,D:00000000,A:Y,T:E", "E0 1 1 A", "E0 1 1 Q"));
}

TEST_F(Versions, OfTheFlashFillTheNodeAndAConvergedAdapter) {
    put(0x20000, Chain({{0, 0x0305}, {3, 0x0702}}));
    put(0x100000, Bytes{3, 0, 0x40, 0x40, 9, 8, 7});
    put(0x30000 + 17, Bytes{1, 2, 3});
    put(0x40000 + 17, Bytes{4, 5, 6});  // without the cookie
    on<Callback::CnaVersions>([](auto& r) {
        r.data.region_version[0] = {.region = 64, .location = 1, .version_length = 900, .version = {1, 40}};
        r.data.region_version[1] = {.region = 69, .location = 2, .version_length = 3, .version = {1}};
    });
    const cv_priv_db& port = loadChip(0x8001);
    EXPECT_EQ(port.adapter().fcoe_valid, 0x55U);
    EXPECT_EQ(port.adapter().mpi_running_ver, (VersionBytes{1, 40}));
    EXPECT_EQ(port.adapter().mpi_flash_ver, (VersionBytes{1, 2, 3}));
    EXPECT_EQ(port.adapter().nic_efi_ver, (VersionBytes{7, 2}));

    cv_hba_node node{};
    cvfcapi_read_flash_versions(port, node);
    EXPECT_EQ(node.flash_versions_valid, 0x3U);
    EXPECT_STREQ(node.running_bootcode_version.data(), "3.05");
    EXPECT_THAT(node.flash_efi_version, ElementsAre(7, 2, 0, 0));
    EXPECT_THAT(node.flash_fw_version, ElementsAre(9, 8, 7, 0));
}

TEST_F(Versions, OfAConvergedAdapterWithoutRoomForTheFirmwareHeadAreLeftOut) {
    put(0x30000 + 17, Bytes{1, 2, 3});
    setenv("CV_FCAPI_DEBUG", "4", 1);
    cvfcapi_set_debug_level();
    testing::internal::CaptureStderr();
    const cv_priv_db* port = nullptr;
    {
        const harness::AllocationFailures refused([](size_t size) { return size == 0x10000; });
        port = &loadChip(0x8001);
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("):  pbuffer alloc failed."));
    EXPECT_EQ(port->adapter().mpi_flash_ver, VersionBytes{});
    EXPECT_EQ(port->adapter().fcoe_valid & 0xCU, 0U);
}

TEST_F(Versions, TheNewerValidImageSetIsActive) {
    constexpr int kInvalid = -1;
    constexpr int kUnchanged = 9;
    const std::array<int, 3> cases[] = {{5, 4, 0},
                                        {4, 5, 1},
                                        {5, 5, 1},
                                        {0xFFFF, 0, 0},
                                        {4, kInvalid, 0},
                                        {kInvalid, 0, 1},
                                        {kInvalid, kInvalid, kUnchanged}};
    const cv_priv_db& port = load();
    for (const auto& [primary, secondary, active] : cases) {
        putImageStatus(0x3000, primary);
        putImageStatus(0x4000, secondary);
        port.adapter().active_image = kUnchanged;
        cvfcapi_get_active_image_set(port);
        EXPECT_EQ(port.adapter().active_image, active) << primary << " " << secondary;
    }
}

TEST_F(Versions, OfMpiAndPepComeFromTheActiveSet) {
    put(0x6000 + 16, support::BytesOf(std::array<be32, 4>{1, 2, 3, 4}));
    put(0x7000 + 76, Bytes{8, 7, 6, 5});
    on<Callback::ActiveRegions>([](auto& r) { r.data.ActiveGlobalRegions = 2; });
    Octets<4> mpi{}, pep{};
    cvfcapi_get_flash_mpi_pep_versions(load(), mpi, pep);
    EXPECT_THAT(mpi, ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(pep, ElementsAre(5, 6, 7, 8));

    setStatus(Callback::ActiveRegions, kDriverBusy);
    cvfcapi_get_flash_mpi_pep_versions(load(), mpi, pep);
    EXPECT_THAT(mpi, testing::Each(0xFF));
    EXPECT_THAT(pep, ElementsAre(5, 6, 7, 8)) << "there is no primary PEP region";

    cv_active_regions regions{};
    EXPECT_EQ(cvfcapi_get_active_regions(loadChip(0x2031), regions), 27U);
}

TEST_F(Versions, OfMpiAndPepComeFromTheFirstSetWhereTheSetsShareThem) {
    setLayout({{149, 16, 0x3000}, {150, 16, 0x4000}, {211, 512, 0x5000}, {209, 512, 0x6000}});
    put(0x5000 + 16, support::BytesOf(std::array<be32, 4>{9, 8, 7, 6}));
    put(0x6000 + 76, Bytes{1, 2, 3, 4});
    putImageStatus(0x3000, 4);
    putImageStatus(0x4000, 5);
    const cv_priv_db& port = loadChip(0x2261);
    Octets<4> mpi{}, pep{};
    cvfcapi_get_flash_mpi_pep_versions(port, mpi, pep);
    ASSERT_EQ(port.adapter().active_image, 1) << "the second set starts";
    EXPECT_THAT(mpi, ElementsAre(9, 8, 7, 6));
    EXPECT_THAT(pep, ElementsAre(4, 3, 2, 1));
}

}  // namespace
}  // namespace cvsdm
