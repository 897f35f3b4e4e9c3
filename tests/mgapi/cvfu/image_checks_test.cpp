#include <gmock/gmock.h>

#include "mgapi/core/status.hpp"
#include "mgapi/cvfu/boot_code.hpp"
#include "mgapi/cvfu/boot_images.hpp"
#include "mgapi/cvfu/component_checks.hpp"
#include "mgapi/cvfu/image_layout.hpp"
#include "mgapi/cvfu/pci_headers.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "mgapi/cvfu/vpd.hpp"
#include "support/checksum.hpp"
#include "tests/harness/images.hpp"

namespace mgapi {
namespace {

using namespace harness;
using namespace std::string_literals;
using cvsim::FlashImage;
using support::Bytes;
using testing::Contains;

FlashImage Plan(uint16_t deviceId, uint16_t revision = 0x58) {
    return cvsim::PlanImage(ImageAdapter(deviceId, revision));
}

std::vector<std::string>& CapturedLog() {
    static std::vector<std::string> lines;
    g_cvfuLogMsg = [](int, char* line) { lines.emplace_back(line); };
    return lines;
}

TEST(EngineLog, CutsLongLinesAndDropsLevelFive) {
    cvfuDebug("before there is a callback");
    const auto& log = CapturedLog();
    cvfuLogMessage(5, "hidden");
    cvfuLogMessage(3, "%s", std::string(300, 'x').c_str());
    EXPECT_THAT(log, testing::ElementsAre(std::string(255, 'x')));
}

TEST(EngineImages, EveryFamilyAcceptsItsOwnAndNoOther) {
    for (const auto& [deviceId, rows] : {std::pair<uint16_t, int>{0x8001, 6}, {0x8021, 7}, {0x8031, 10}, {0x8044, 9}}) {
        SCOPED_TRACE(deviceId);
        const Bytes image = Plan(deviceId).assemble();
        MultibootVersions versions{};
        EXPECT_TRUE(cvfuILT_ValidateILTHeader(image));
        EXPECT_EQ(cvfuValidateILTImageHeader({deviceId, kImageSubsystemId, 0x1077}, image), 0);
        EXPECT_EQ(cvfuValidateILTImageHeader({deviceId, 1, 0x1077}, image), 5);
        EXPECT_EQ(cvfuValidateILTImageHeader({deviceId ^ 0x20U}, image), 5);
        EXPECT_EQ(cvfuHowManyImagesForCardType(image, -1, 0x58), rows);
        EXPECT_EQ(cvfuValidateImageComponents(deviceId, 0x58, image, 0, versions).result(), rows);
        EXPECT_EQ(cvfuValidateImageComponents(0x2281, 0x58, image, 0, versions).result(), 255);
        EXPECT_EQ(versions.NewFCoEBiosVersionMinor, 0);

        versions = {};
        EXPECT_EQ(cvfuGetImageFWVersions(image, versions), deviceId == 0x8001 ? 2 : 0);
        EXPECT_EQ(versions.NewMpiFwVersionSubMinor, deviceId == 0x8001 ? 8 : 0);
        EXPECT_EQ(versions.NewBiosVersionMinor, deviceId == 0x8021 || deviceId == 0x8031 ? 62 : 0);
        EXPECT_EQ(versions.NewFCoEBiosVersionMinor, deviceId == 0x8031 || deviceId == 0x8044 ? 62 : 0);
    }
}

TEST(EngineImages, ADamagedComponentGivesItsCodeAndTheOtherVersionsAreStillRead) {
    const struct {
        uint16_t deviceId, code;
        size_t offset;
        decltype(cvfuValidateImages)& check;
        int fault;
    } cases[] = {
        {0x8001, 0x01, 35, cvfuValidateImages, 247},      {0x8021, 0x07, 6144, cvfuValidateK4KImages, 248},
        {0x8021, 0x2E, 4102, cvfuValidateK4KImages, 251}, {0x8031, 0x01, 35, cvfuValidateTundraImages, 243},
        {0x8031, 0x07, 0, cvfuValidateTundraImages, 248}, {0x8044, 0x72, 9, cvfuValidateSteppeImages, 246},
    };
    for (const auto& each : cases) {
        FlashImage plan = Plan(each.deviceId);
        plan.component(each.code).bytes.at(each.offset) ^= 1;
        const Bytes image = plan.assemble();
        MultibootVersions versions{};
        EXPECT_EQ(each.check(*formats::ImageLayout(image).firstRowOf(each.code), image, versions), each.fault);
        if (each.deviceId == 0x8001) continue;
        EXPECT_EQ(cvfuGetImageFWVersions(image, versions), 9);
        EXPECT_EQ(versions.NewK4KFirmwareVersionMajor, 9);
    }
    MultibootVersions versions{};
    EXPECT_EQ(cvfuValidateImages({.regionType = 0x55}, {}, versions), 254);
    EXPECT_EQ(cvfuValidateK4KImages({.regionType = 0x55}, {}, versions), 0);
}

// A table that lists more rows than its buffer holds fails, though every row that can be read passes.
TEST(EngineImages, ARowThatTheBufferDoesNotHoldFailsTheImage) {
    Bytes image(3 * sizeof(ILT_Region_t));
    support::MutableByteView(image).writeBytes(0, support::TextBytes("HLTI"));
    image[10] = 3;
    support::MutableByteView(image).write(sizeof(ILT_Region_t), ILT_Region_t{.regionType = 0x81});
    support::MutableByteView(image).write(2 * sizeof(ILT_Region_t), ILT_Region_t{.regionType = 0x71});
    MultibootVersions versions{};
    EXPECT_EQ(cvfuValidateImageComponents(0x8021, 0x58, image, 0, versions).result(), 2);
    image[10] = 4;
    const ComponentTally tally = cvfuValidateImageComponents(0x8021, 0x58, image, 0, versions);
    EXPECT_EQ(tally.result(), 255);
    EXPECT_EQ(tally.passed, 2);
}

TEST(EngineLayout, SaysWhatIsMissing) {
    const Bytes image = Plan(0x8021).assemble();
    const std::pair<size_t, std::string> cuts[] = {
        {31, "no ILT_Header_t"},
        {255, "missing ILT_Region_t"},
        {287, "no ILT_Timestamp_t"},
        {295, "no ILT_CardTypeHeader_t"},
        {303, "no ILT_CardTypeList_t header"},
        {311, "missing ILT_CardTypeList_Entry_t"},
    };
    const auto& log = CapturedLog();
    for (const auto& [size, text] : cuts) {
        EXPECT_FALSE(cvfuILT_ValidateILTHeader(support::ByteView(image).first(size)));
        EXPECT_EQ(log.back(), "cvfuILT_ValidateILTHeader buffer is too small - " + text);
    }
    EXPECT_FALSE(cvfuILT_ValidateILTHeader(Patched(image, 10, {1, 1})));
    EXPECT_EQ(cvfuValidateILTImageHeader({0x8020}, Patched(image, 0, {0})), 6);
    EXPECT_EQ(cvfuValidateILTImageHeader({0x8020}, Patched(image, 4, {3})), 25);
    EXPECT_EQ(cvfuValidateILTImageHeader({0x8020}, Patched(image, 30, {3})), 0);
    EXPECT_THAT(log, Contains("cvfuValidateILTImageHeader: ILT Buffer Checksum is 3, instead of zero"));
}

TEST(EngineLayout, FindsCardTypeAndChipRevision) {
    FlashImage plan = Plan(0x8021);
    plan.cardLists.push_back({3, {{0x1077, 0x8020, 0xFFFF, 0xFFFF}}});
    const CardIdentity card{0x8021, kImageSubsystemId, 0x1077};
    EXPECT_EQ(cvfuILT_CardTypeList_GetMyCardTypeFromCardList(plan.assemble(), card), 3);
    EXPECT_EQ(cvfuILT_K4KCardTypeList_GetMyCardTypeFromCardList(plan.assemble(), card), 0);

    EXPECT_EQ(cvfuValidateILTChipVersion(0x54, Plan(0x8021, 0x54).assemble()), 0);
    EXPECT_EQ(cvfuValidateILTChipVersion(0x54, plan.assemble()), 26);
    EXPECT_EQ(cvfuValidateILTChipVersion(0, plan.assemble()), 26);
    plan.component(0x70).chipRevision = 0x58;
    EXPECT_EQ(cvfuValidateILTChipVersion(0x58, plan.assemble()), 0);
    EXPECT_EQ(cvfuValidateILTChipVersion(0x5C, plan.assemble()), 26);
}

TEST(EngineBootCode, IsStampedByTheEnginesOwnRules) {
    Bytes chain = BootChain(0x2532);
    ASSERT_EQ(cvfuUpdateAllPciHeaders(chain, 0x103C, 1, 0x8031, "Twenty characters...."), 0);
    EXPECT_EQ(TextAt(chain, 0x44, 22), "Twenty characters    \0"s);
    EXPECT_EQ(chain[0x14], 0x2F);
    EXPECT_EQ(WordAt(chain, kEfiImage + kRomDeviceId), 0x8031);
    EXPECT_EQ(cvfuValidate(chain, "8031", 0), 0);
    EXPECT_EQ(cvfuValidate(chain, "8021", 0), 10);
    // The refusal by the K4K rule names itself for every hardware type that rule takes.
    auto& log = CapturedLog();
    log.clear();
    EXPECT_EQ(cvfuValidate(chain, "8021S", 0), 10);
    EXPECT_THAT(log, Contains("Validate: ERROR_INVALID_SSID 8021S ADAPTER_TYPE_CODE_OFFSET 0X2F"));
    EXPECT_EQ(cvfuUpdateAllPciHeaders(chain, 1, 1, 0x2281, "M"), 9);
    EXPECT_EQ(cvfuUpdateiSCSIPciHeaders(chain, 1, 1, 0x8001, "M"), 9);
    EXPECT_EQ(cvfuUpdateImageEFI(chain, "HCP2300", 0), 1);
    EXPECT_EQ(cvfuValidateEFI(chain, "8031", 1), 7);

    const Bytes foreign = BootChain(0x2432);
    EXPECT_TRUE(cvfuValidateFCoEPciHeaders(foreign, 0x8021));
    EXPECT_FALSE(cvfuValidateNICPciHeaders(foreign, 0x8020));
    MultibootVersions versions{};
    EXPECT_EQ(cvfuGetImageBootVersions(Patched(foreign, kRomCodeType, {2}), versions, 0x8000), 2);
    EXPECT_EQ(cvfuGetTundraImageBootVersions(foreign, versions, 0x8040), 4);
}

// The PXE and device tests need only "PCIR"; the header is handed out once the ROM signature is there.
TEST(EngineBootCode, ImageTestsAskForTheSignaturesTheirCallersLeaveThem) {
    const Bytes chain = BootChain(0x8021);
    const Bytes unsigned_ = Patched(chain, 0, {0, 0});
    EXPECT_TRUE(cvfuIsThisPXEImage(unsigned_));
    EXPECT_TRUE(ValidateBIOS(unsigned_, 0x8021));
    EXPECT_FALSE(ValidateBIOS(unsigned_, 0x8022));
    EXPECT_FALSE(cvfuIsThisPXEImage(Patched(chain, 0x24, {'X'})));
    EXPECT_FALSE(cvfuIsThisPXEImage(Patched(chain, kRomCodeType, {1})));

    Pci_Header_t header{};
    Pci_Data_t data{};
    EXPECT_FALSE(cvfuGetHeaderAndData(Patched(chain, 0x24, {'X'}), header, data));
    EXPECT_EQ(header.signature[0], 0x55);
    EXPECT_EQ(data.signature[0], 'X');
    header = {};
    EXPECT_FALSE(cvfuGetHeaderAndData(unsigned_, header, data));
    EXPECT_EQ(header.signature[0], 0);
    EXPECT_TRUE(cvfuGetHeaderAndData(chain, header, data));
    EXPECT_EQ(data.did, 0x8021);
    EXPECT_FALSE(cvfuGetHeaderAndData(Patched(chain, kRomCodeType, {4}), header, data));
}

TEST(EngineBootCode, BrokenChainsEndEveryWalk) {
    const Bytes whole = BootChain(0x8021);
    for (Bytes chain :
         {Patched(whole, kFCodeImage + kRomLength, {0}), Patched(whole, kEfiImage + kRomIndicator, {0})}) {
        MultibootVersions versions{};
        EXPECT_EQ(cvfuUpdateiSCSIPciHeaders(chain, 1, 1, 0x8022, "M"), 22);
        EXPECT_FALSE(cvfuValidateNICPartitionPciHeaders(chain, 0x8023));
        EXPECT_FALSE(cvfuGetBootCodeEnd(chain));
        EXPECT_EQ(cvfuGetK4KImageBootVersions(chain, versions, 0x8021), 3);
        EXPECT_EQ(cvfuPreserveHCPDefaults(whole, chain), kFailure);
    }
    const auto& log = CapturedLog();
    Bytes empty = Patched(whole, 2, {0});
    EXPECT_EQ(cvfuPreserveHCPDefaults(whole, empty), kFailure);
    EXPECT_EQ(log.back(), "Skipping initial image with length 0.\n");
    // Stamped, the same BIOS image has nowhere to keep its checksum: the rewrite stops at it as one whose sum is wrong.
    for (const auto& [deviceId, routine] :
         {std::pair<uint16_t, std::string>{0x8021, "UpdateAllPciHeaders"}, {0x8022, "UpdateiSCSIPciHeaders"}}) {
        Bytes stamped = Patched(whole, 2, {0});
        CapturedLog().clear();
        const auto rewrite = deviceId == 0x8021 ? cvfuUpdateAllPciHeaders : cvfuUpdateiSCSIPciHeaders;
        EXPECT_EQ(rewrite(stamped, 1, 1, deviceId, "M"), 12) << routine;
        EXPECT_THAT(log, Contains(routine + ": Unable to Compute Checksum for BIOS"));
    }

    // A defaults block that runs on from the x86 image into the FCode image behind it cannot be carried.
    const auto markedAt = [&](size_t at) {
        return Patched(Patched(whole, 0x1FE, {'X'}), at, {'M', 'E', 'H', 'C', 'P', ' '});
    };
    Bytes crossing = markedAt(kFCodeImage - 256);
    const Bytes before = crossing;
    EXPECT_EQ(cvfuPreserveHCPDefaults(Patched(markedAt(kFCodeImage - 256), kFCodeImage - 200, {0x5A}), crossing),
              kFailure);
    EXPECT_EQ(crossing, before);

    Bytes update = whole;
    EXPECT_EQ(cvfuPreserveHCPDefaults(Patched(Patched(whole, 0x20, {0x28}), 0x1FE, {0}), update), kSuccess);
    EXPECT_EQ(update[0x20], 0x28);
    EXPECT_EQ(cvfuValidate(update, "8021", 0), 0) << "the subsystem id alone renews the checksum";
}

Bytes Vpd(const std::string& keywords) {
    const std::string text = "\x82\x02\0ID\x90"s + char(keywords.size()) + '\0' + keywords + "\x78";
    return {text.begin(), text.end()};
}

TEST(EngineVpd, AKeywordIsReplacedOnlyAtItsOwnLength) {
    const Bytes original = Vpd("SN\3abcRV\1?");
    Bytes vpd = original;
    EXPECT_EQ(cvfuUpdateVpdField(vpd, "SN", "de"), 16);
    EXPECT_EQ(vpd, original);
    EXPECT_EQ(cvfuUpdateVpdField(vpd, "SN", "def"), 0);
    EXPECT_EQ(TextAt(vpd, 11, 3), "def");
    EXPECT_EQ(support::Sum8(vpd), 0x78);

    const std::pair<Bytes, int> failures[] = {
        {Vpd("SN\3abc"), 13}, {Vpd("SN\3ab"), 15}, {Patched(original, 6, {11}), 15}, {Bytes(9), 15}};
    for (auto [bytes, status] : failures) EXPECT_EQ(cvfuUpdateVpdField(bytes, "SN", "def"), status);
}

TEST(EngineVpd, TheListingDerivesTheImageVersionAndStaysInItsRecord) {
    CVFU_VPD_INFO info;
    ASSERT_EQ(cvfuGetVPDInfoFromBuf(Vpd("PN\2p1VA\13FFV08.55.21"), info), 0);
    ASSERT_EQ(info.NumEntries, 4);
    EXPECT_STREQ(info.Entries[0].FieldData, "ID");
    EXPECT_STREQ(info.Entries[1].Description, "Part Number");
    EXPECT_STREQ(info.Entries[3].Tag, "RM");
    EXPECT_STREQ(info.Entries[3].FieldData, "085521");
    cvfuGetVPDInfoFromBuf(Vpd("V9\1aVA\13FFV08.55.21"), info);
    EXPECT_EQ(info.NumEntries, 3);

    std::string keyword;
    EXPECT_EQ(cvfuFindEmbeddedFFVTag(Vpd("Vb\3FFVV6\3FFV"), keyword), 0);
    EXPECT_EQ(keyword, "V6");
    EXPECT_EQ(cvfuFindEmbeddedFFVTag(Vpd("V.\3FFVVB\2FFV"), keyword), 15);

    std::string many;
    for (int i = 0; i < 40; ++i) many += "YA\1a";
    EXPECT_EQ(cvfuGetVPDInfoFromBuf(Patched(Vpd(many), 7, {0xFF}), info), 0);
    EXPECT_EQ(info.NumEntries, 30);
    EXPECT_EQ(cvfuGetVPDInfoFromBuf(Bytes(9, 0xFF), info), 13);
}

}  // namespace
}  // namespace mgapi
