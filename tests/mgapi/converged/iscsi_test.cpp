// The iSCSI flash areas of converged adapters: their images, the names from the board, the boot mode and the updates
// from data files.
#include <gtest/gtest.h>

#include <functional>

#include "formats/iscsi_boot.hpp"
#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/cna/dcbx_update.hpp"
#include "mgapi/common/src/cna/iscsi_areas.hpp"
#include "mgapi/common/src/cna/iscsi_updates.hpp"
#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/converged_board.hpp"
#include "mgapi/common/src/fwconfig/update_type.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"
#include "tests/mgapi/fwconfig/areas.hpp"

namespace mgapi {
namespace {

using namespace harness;
using support::Bytes;
using support::le16;
using support::le32;

constexpr uint16_t kK4k = 0x8021, kTundra = 0x8031, kSteppe = 0x8044;
constexpr uint16_t kParameters = 0x65, kControlBlock = 0x69, kDriverUse = 0x6E, kFactoryDefaults = 0x6F;
constexpr uint16_t kBoard = 0x71;
constexpr uint32_t kAnySubsystem = 0xFFFF;

const ConvergedBoardLayout& BoardLayout(uint16_t chip) { return chip == kK4k ? Brd_Cfg_t : Tundra_Brd_Cfg_t; }

/// The board configuration of adapter 0, cut to its layout.
Bytes Board(uint16_t chip) {
    Bytes board = ReadRegion(0, kBoard);
    board.resize(BoardLayout(chip).size);
    return board;
}

/// A board whose function-4 ids and fifth and sixth MAC addresses are given.
Bytes MadeBoard(const ConvergedBoardLayout& layout, uint32_t ids, const Bytes& mac4, const Bytes& mac5) {
    Bytes board(layout.size);
    const support::MutableByteView view = board;
    view.write(layout.function4Ids, le32(ids));
    view.writeBytes(layout.firstMac + 4 * ConvergedBoardLayout::kMacStride, mac4);
    view.writeBytes(layout.firstMac + 5 * ConvergedBoardLayout::kMacStride, mac5);
    return board;
}

/// A factory-defaults image with the signature and ids given, and a sound checksum.
Bytes FactoryDefaults(uint32_t signature, uint16_t vendor, uint16_t device) {
    Bytes image(kIscsiFactoryDefaultsSize);
    const support::MutableByteView view = image;
    view.write(0, le32(signature));
    view.write(offsetof(iSCSI_Factory_Defaults, SSVID), le16(vendor));
    view.write(offsetof(iSCSI_Factory_Defaults, SSDID), le16(device));
    ComputeIscsiFactoryDefaultsChecksum(image);
    return image;
}

std::string IqnOf(const Bytes& image, size_t set) {
    return support::FieldText(support::ByteView(image).subspan(
        offsetof(iSCSI_Factory_Defaults, sets) + set * sizeof(IscsiSet) + offsetof(IscsiSet, IQN_name), 224));
}

TEST(IscsiImages, ChecksumsSealAndJudgeTheWholeImage) {
    Bytes parameters(kIscsiParametersSize, 0x5A);
    EXPECT_NE(ValidateIscsiParametersChecksum(parameters), 0);
    const uint16_t checksum = ComputeIscsiParametersChecksum(parameters);
    EXPECT_EQ(*support::ByteView(parameters).read<le16>(kIscsiParametersChecksum), checksum);
    EXPECT_EQ(ValidateIscsiParametersChecksum(parameters), 0);

    // Words that sum to 0 make a sound image, whatever the checksum field holds.
    Bytes balanced(kIscsiParametersSize, 0);
    balanced[0] = 0x34, balanced[1] = 0x12, balanced[kIscsiParametersChecksum] = 0xCC, balanced[2047] = 0xED;
    EXPECT_EQ(ValidateIscsiParametersChecksum(balanced), 0);
    EXPECT_EQ(uint16_t(0x1234 + 0xEDCC), 0);

    Bytes defaults = FactoryDefaults(kIscsiFactoryDefaultsSignature, 1, 2);
    EXPECT_EQ(ValidateIscsiFactoryDefaultsChecksum(defaults), 0U);
    EXPECT_EQ(support::Sum32(defaults), 0U);
    defaults[100] ^= 1;
    EXPECT_NE(ValidateTundraIscsiFactoryDefaultsChecksum(defaults), 0U);
}

TEST(IscsiImages, FactoryDefaultsMatchTheBoardsFunctionFourIds) {
    struct Case {
        uint32_t signature;
        uint16_t vendor, device;
        int valid;
    };
    const Case cases[] = {
        {kIscsiFactoryDefaultsSignature, 0x1077, 0x0246, 1},
        {0x5555AAAB, 0x1077, 0x0246, 0},
        {kIscsiFactoryDefaultsSignature, 0x1078, 0x0246, 0},
        {kIscsiFactoryDefaultsSignature, 0x1077, 0x0247, 0},
    };
    for (const ConvergedBoardLayout* layout : {&Brd_Cfg_t, &Tundra_Brd_Cfg_t}) {
        const Bytes board = MadeBoard(*layout, 0x0246'1077, Bytes(6), Bytes(6));
        for (const Case& c : cases) {
            const Bytes image = FactoryDefaults(c.signature, c.vendor, c.device);
            const auto valid = layout == &Brd_Cfg_t ? IsIscsiFactoryDefaultsValid : IsTundraIscsiFactoryDefaultsValid;
            EXPECT_EQ(valid(image, board), c.valid) << std::hex << c.signature << " " << c.vendor << " " << c.device;
        }
        EXPECT_EQ(IsIscsiFactoryDefaultsValid({}, board), 0);
    }
}

TEST(IscsiImages, OnlyTheTundraParametersCheckRefusesAMissingImage) {
    const Bytes parameters(kIscsiParametersSize), board(Tundra_Brd_Cfg_t.size);
    struct Case {
        int (*check)(support::ByteView, support::ByteView);
        Bytes image, board;
        int valid;
    };
    const Case cases[] = {
        {IsTundraIscsiParametersValid, parameters, board, 1},
        {IsTundraIscsiParametersValid, parameters, {}, 0},
        {IsTundraIscsiParametersValid, {}, board, 0},
        {IsIscsiParametersValid, parameters, {}, 1},
        {IsIscsiParametersValid, {}, {}, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].check(cases[i].image, cases[i].board), cases[i].valid) << i;
}

TEST(IscsiImages, NamesAndAddressesComeFromTheBoardsFifthAndSixthMacs) {
    const Bytes mac4{0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    const Bytes mac5{0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    for (const ConvergedBoardLayout* layout : {&Brd_Cfg_t, &Tundra_Brd_Cfg_t}) {
        const Bytes board = MadeBoard(*layout, 0, mac4, mac5);
        Bytes parameters(kIscsiParametersSize);
        (layout == &Brd_Cfg_t ? DeriveMacIscsiMacAddressesFromBrdConfig
                              : DeriveTundraMacIscsiMacAddressesFromBrdConfig)(parameters, board);
        EXPECT_EQ(support::HexText(support::ByteView(parameters).subspan(kIscsiParametersMac0, 6), ":"),
                  "11:22:33:44:55:66");
        EXPECT_EQ(support::HexText(support::ByteView(parameters).subspan(kIscsiParametersMac1, 6), ":"),
                  "01:02:03:04:05:06");

        Bytes defaults(kIscsiFactoryDefaultsSize, 0xEE);
        (layout == &Brd_Cfg_t ? DeriveIqnInfoFromBrdConfig : DeriveIqnInfoFromTundraBrdConfig)(defaults, board);
        EXPECT_EQ(IqnOf(defaults, 0), "iqn.2006-03.com.corvan:hcp8214.112233445566.4");
        EXPECT_EQ(IqnOf(defaults, 1), "iqn.2006-03.com.corvan:hcp8214.112233445566.4s");
        EXPECT_EQ(IqnOf(defaults, 2), "iqn.2006-03.com.corvan:hcp8214.010203040506.5");
        EXPECT_EQ(IqnOf(defaults, 3), "iqn.2006-03.com.corvan:hcp8214.010203040506.5s");
        EXPECT_EQ(defaults[offsetof(iSCSI_Factory_Defaults, sets) + 4 * sizeof(IscsiSet) + 256], 0xEE)
            << "ports 3 and 4 stay as they were";
        // The name's field is cleared behind the text.
        EXPECT_EQ(defaults[offsetof(iSCSI_Factory_Defaults, sets) + 256 + 223], 0);
    }
}

TEST(IscsiImages, TheNamingAuthorityIsASetting) {
    PutFile("/tmp/app/tfcli.properties", "node.iscsi.naming.authority=2024-01.org.example\n");
    PutFile("/tmp/app/adapters_adapter_provider.properties", "");
    SetAppPath("/tmp/app");
    Bytes defaults(kIscsiFactoryDefaultsSize);
    DeriveIqnInfoFromBrdConfig(defaults, MadeBoard(Brd_Cfg_t, 0, Bytes(6, 1), Bytes(6, 2)));
    EXPECT_EQ(IqnOf(defaults, 0), "iqn.2024-01.org.example:hcp8214.010101010101.4");
}

TEST(IscsiImages, TheControlBlockStaysErased) {
    EXPECT_EQ(GetFCBSizeFromISCSIFactoryDefault({}), 0x600U);
    const Bytes defaults = FactoryDefaults(kIscsiFactoryDefaultsSignature, 1, 2);
    Bytes block(0x10000, 0xFF);
    EXPECT_EQ(PopulateTundraIFCBfromIscsiFactoryDefaults(defaults, block), kFailure);
    PopulateIFCBfromIscsiFactoryDefaults(defaults, block, static_cast<uint32_t>(block.size()));
    EXPECT_EQ(block, Bytes(0x10000, 0xFF));
}

TEST(IscsiBootMode, IsTheHighByteOfThePortsFlags) {
    const Library library(kK4k);
    uint8_t mode = 9;
    ASSERT_EQ(GetiSCSIBootConfigInfo(library.port(1), mode), kSuccess);
    EXPECT_EQ(mode, 0) << "a fresh adapter boots from no iSCSI target";
    struct Case {
        uint16_t flags;
        uint8_t mode;
    };
    for (const Case& c : {Case{0x0300, 3}, Case{0x0700, 4}, Case{0xFF12, 4}, Case{0x0412, 4}}) {
        WriteRegion(0, kParameters, support::BytesOf(le16(c.flags)), 1968);
        ASSERT_EQ(GetiSCSIBootConfigInfo(library.port(1), mode), kSuccess);
        EXPECT_EQ(mode, c.mode) << std::hex << c.flags;
    }
    mode = 9;
    EXPECT_EQ(GetiSCSIBootConfigInfo(library.port(0), mode), kSuccess);
    EXPECT_EQ(mode, 0) << "port 1's word lies elsewhere";
    EXPECT_EQ(GetiSCSIBootConfigInfo(nullptr, mode), kAdapterNotFound);
}

TEST(IscsiBootMode, APortBeyondTheFourOrAWordBeyondTheRegionHasNoMode) {
    Bytes region(4096, 0);
    support::MutableByteView(region).write(2992, le16(0x0200));
    support::MutableByteView(region).write(4016, le16(0x0100));
    struct Case {
        size_t port, size;
        uint16_t flags;
        uint8_t mode;
        bool known;
    };
    const Case cases[] = {
        {2, 4096, 0x0200, 2, true},
        {3, 4096, 0x0100, 1, true},
        {3, 2048, 0, 0, true},
        {4, 4096, 0xFF00, 4, false},
    };
    for (const Case& c : cases) {
        const formats::IscsiBootFlags boot =
            formats::DecodeIscsiBootFlags(support::ByteView(region).first(c.size), c.port);
        EXPECT_EQ(boot.flags, c.flags) << c.port << " " << c.size;
        EXPECT_EQ(boot.mode, c.mode) << c.port << " " << c.size;
        EXPECT_EQ(boot.portKnown, c.known) << c.port;
    }
}

TEST(IscsiBootMode, RefusesAnAdapterBeforeTheConvergedFamilies) {
    const Library library(0x8001);
    uint8_t mode = 9;
    EXPECT_EQ(GetiSCSIBootConfigInfo(library.port(0), mode), kAdapterUnsupported);
    EXPECT_EQ(mode, 9);
}

// ---- Updates

/// A data file for a whole parameter region, with port 1 set to boot in `mode`.
std::string ParametersFile(uint8_t mode) {
    Bytes area(FlashRegion(0, kParameters).size, 0x11);
    area[945] = mode;
    return DataFile(area, "/tmp/parameters.dat");
}

std::string FactoryDefaultsFile(uint16_t chip, int vendorStep = 0) {
    const Bytes board = Board(chip);
    const uint32_t ids = *support::ByteView(board).read<le32>(BoardLayout(chip).function4Ids);
    return DataFile(FactoryDefaults(kIscsiFactoryDefaultsSignature, static_cast<uint16_t>((ids & 0xFFFF) + vendorStep),
                                    static_cast<uint16_t>(ids >> 16)),
                    "/tmp/defaults.dat");
}

TEST(IscsiUpdates, ParametersAreWrittenWithTheBoardsAddressesAndASoundChecksum) {
    for (const uint16_t chip : {kK4k, kTundra, kSteppe}) {
        SCOPED_TRACE(chip);
        const Library library(chip);
        const std::string file = ParametersFile(3);
        ConsoleCapture console;
        const auto update =
            chip == kK4k ? UpdateAdapterIscsiParametersFromDatFile : UpdateTundraAdapterIscsiParametersFromDatFile;
        ASSERT_EQ(update(library.port(0), file.c_str()), kSuccess) << console.text();
        EXPECT_NE(console.text().find("Successful, please reboot for the change to take effect."), std::string::npos);

        const Bytes region = ReadRegion(0, kParameters);
        EXPECT_EQ(ValidateIscsiParametersChecksum(region), 0);
        const MacAddress mac4 = BoardLayout(chip).macAddress(Board(chip), 4);
        EXPECT_TRUE(std::equal(mac4.begin(), mac4.end(), region.begin() + kIscsiParametersMac0));
        uint8_t mode = 0;
        ASSERT_EQ(GetiSCSIBootConfigInfo(library.port(0), mode), kSuccess);
        EXPECT_EQ(mode, 3);
    }
}

TEST(IscsiUpdates, FactoryDefaultsGetTheirNamesAndAnErasedControlBlock) {
    for (const uint16_t chip : {kK4k, kTundra}) {
        SCOPED_TRACE(chip);
        const Library library(chip);
        WriteRegion(0, kControlBlock, Bytes(64, 0));
        const std::string file = FactoryDefaultsFile(chip);
        ConsoleCapture console;
        const auto update = chip == kK4k ? XMFGUpdateiSCSIFactoryDefaultsFromFileToK4KHBAPort
                                         : XMFGUpdateiSCSIFactoryDefaultsFromFileToTundraHBAPort;
        ASSERT_EQ(update(library.port(0), file.c_str(), chip == kK4k ? kUpdateTypeK4K : kUpdateTypeTundra), kSuccess)
            << console.text();
        const Bytes defaults = ReadRegion(0, kFactoryDefaults);
        EXPECT_EQ(ValidateIscsiFactoryDefaultsChecksum(support::ByteView(defaults).first(kIscsiFactoryDefaultsSize)),
                  0U);
        const std::string mac = support::HexText(BoardLayout(chip).macAddress(Board(chip), 5));
        EXPECT_EQ(IqnOf(defaults, 3), "iqn.2006-03.com.corvan:hcp8214." + mac + ".5s");
        EXPECT_EQ(ReadRegion(0, kControlBlock), Bytes(FlashRegion(0, kControlBlock).size, 0xFF));
    }
}

TEST(IscsiUpdates, FactoryDefaultsWriteTheControlBlockOnlyAfterThemselves) {
    struct Case {
        const char* name;
        uint16_t chip;
        bool firstFails;  ///< else the control block's write fails
        int result;
        bool successTold;  ///< the factory defaults were written and said so before the failure
    };
    const Case cases[] = {
        {"K4K defaults", kK4k, true, kIscsiDefaultsWriteFailed, false},
        {"K4K control block", kK4k, false, kIscsiDefaultsWriteFailed, false},
        {"Tundra defaults", kTundra, true, kIscsiDefaultsWriteFailed, false},
        {"Tundra control block", kTundra, false, kIscsiControlBlockWriteFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Library library(c.chip);
        const std::string file = FactoryDefaultsFile(c.chip);
        // How many driver calls the write of the factory defaults takes.
        ResetCallCounts();
        WriteRegion(0, kControlBlock, Bytes(64, 0));
        const Bytes before = ReadRegion(0, kFactoryDefaults);
        ASSERT_EQ(AppUpdateOptionRomEx2(library.port(0), before, kFactoryDefaults, 0), SD_OK);
        const auto defaultsWrites = static_cast<uint32_t>(CallCount(Callback::WriteFlash));

        AnswerStatus(Callback::WriteFlash, 11, {.call = c.firstFails ? 1 : defaultsWrites + 1});
        ResetCallCounts();
        ConsoleCapture console;
        const auto update = c.chip == kK4k ? UpdateAdapterIscsiFactoryDefaultsFromDatFile
                                           : UpdateTundraAdapterIscsiFactoryDefaultsFromDatFile;
        EXPECT_EQ(update(library.port(0), file.c_str()), c.result);
        const std::string text = console.text();
        EXPECT_NE(text.find("Unable to update iSCSI Facotry Defaults of HBA 0. Error 0x"), std::string::npos) << text;
        EXPECT_EQ(text.find("Successful, please reboot") != std::string::npos, c.successTold) << text;
        if (c.firstFails) {
            // The refused write of the defaults is sent once more, and nothing after it.
            EXPECT_EQ(CallCount(Callback::WriteFlash), 2U) << "no control block after failed defaults";
            EXPECT_EQ(ReadRegion(0, kFactoryDefaults), before);
        }
        EXPECT_NE(ReadRegion(0, kControlBlock), Bytes(FlashRegion(0, kControlBlock).size, 0xFF));
        ClearFaults();
    }
}

TEST(IscsiUpdates, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        uint16_t chip;
        std::vector<Setting> settings;
        std::function<int(SDMDevice*)> run;
        int result;
        const char* message;
    };
    const std::string missing = "/tmp/missing.dat";
    const Case cases[] = {
        {"wrong vendor",
         kK4k,
         {},
         [](SDMDevice* port) {
             return UpdateAdapterIscsiFactoryDefaultsFromDatFile(port, FactoryDefaultsFile(kK4k, 1).c_str());
         },
         kFileCorrupted,
         "Selected file (/tmp/defaults.dat) appears to be corrupted!"},
        {"disabled K4K",
         kK4k,
         {{"/adapters/0/subsystem_id", "0x0999"}},
         [&](SDMDevice* port) { return UpdateAdapterIscsiParametersFromDatFile(port, missing.c_str()); },
         kFeatureUnsupported,
         "Operation is not supported with current HBA"},
        {"missing file",
         kTundra,
         {},
         [&](SDMDevice* port) { return UpdateTundraAdapterIscsiParametersFromDatFile(port, missing.c_str()); },
         kFileOpenFailed,
         "Unable to open file '/tmp/missing.dat' for reading!"},
        {"erase on Tundra",
         kTundra,
         {},
         EraseiSCSIDriverUseRegion,
         kAdapterUnsupported,
         "Feature is unsupported or disabled with current HBA"},
        {"K4K procedure on Tundra",
         kTundra,
         {},
         [&](SDMDevice* port) { return UpdateAdapterIscsiParametersFromDatFile(port, missing.c_str()); },
         kAdapterUnsupported,
         "Feature is unsupported"},
        {"family mismatch",
         kSteppe,
         {},
         [&](SDMDevice* port) {
             return XMFGUpdateiSCSIParametersFromFileToTundraHBAPort(port, missing.c_str(), kUpdateTypeTundra);
         },
         kIscsiParametersWriteFailed,
         ""},
        {"rebuild of erased defaults",
         kTundra,
         {},
         PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults,
         kIscsiDefaultsSignatureInvalid,
         "Invalid iSCSI factory default signature of HBA"},
        {"rebuild whose step refuses its size",
         kTundra,
         {},
         [](SDMDevice* port) {
             WriteRegion(0, kFactoryDefaults, FactoryDefaults(kIscsiFactoryDefaultsSignature, 1, 2));
             return PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults(port);
         },
         kIscsiControlBlockWriteFailed,
         "Unable to update iSCSI Facotry Defaults of HBA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Library library(c.chip, c.settings);
        ResetCallCounts();
        ConsoleCapture console;
        EXPECT_EQ(c.run(library.port(0)), c.result);
        EXPECT_NE(console.text().find(c.message), std::string::npos) << console.text();
        EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
    }
}

TEST(IscsiUpdates, InXmlEachOutcomeIsOneDocument) {
    struct Case {
        const char* name;
        uint16_t chip;
        std::function<int(SDMDevice*)> run;
        int result;
        const char* message;  ///< the status block's text, or null for a success
    };
    const Case cases[] = {
        {"Tundra defaults and control block", kTundra,
         [](SDMDevice* port) {
             return UpdateTundraAdapterIscsiFactoryDefaultsFromDatFile(port, FactoryDefaultsFile(kTundra).c_str());
         },
         kSuccess, nullptr},
        {"K4K parameters", kK4k,
         [](SDMDevice* port) { return UpdateAdapterIscsiParametersFromDatFile(port, ParametersFile(1).c_str()); },
         kSuccess, nullptr},
        {"missing file", kSteppe,
         [](SDMDevice* port) { return UpdateTundraAdapterIscsiParametersFromDatFile(port, "/tmp/missing.dat"); },
         kFileOpenFailed, "Unable to open file '/tmp/missing.dat' for reading!"},
        {"wrong vendor", kK4k,
         [](SDMDevice* port) {
             return UpdateAdapterIscsiFactoryDefaultsFromDatFile(port, FactoryDefaultsFile(kK4k, 1).c_str());
         },
         kFileCorrupted, "Selected file (/tmp/defaults.dat) appears to be corrupted!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Library library(c.chip);
        bXmlOutPut = 1;
        ConsoleCapture console;
        const int result = c.run(library.port(0));
        bXmlOutPut = 0;
        EXPECT_EQ(result, c.result);
        const std::string document = console.text();
        EXPECT_EQ(harness::XmlDocumentFault(document), "");
        EXPECT_EQ(document.find("Updating "), std::string::npos) << document;
        // A success asks for the reboot; a failure gives its text.
        EXPECT_NE(document.find(c.message ? "<Status> 1 </Status>" : "<Status> 0 </Status>"), std::string::npos);
        EXPECT_NE(document.find(c.message ? c.message : "<Reboot> 1 </Reboot>"), std::string::npos) << document;
    }
}

TEST(IscsiUpdates, ATundraBoardThatCannotBeSizedIsAnUnretrievedRegion) {
    struct Case {
        const char* name;
        int (*update)(SDMDevice*, const char*);
        int result;
    };
    // The parameters pass the sizing status on; the factory defaults say 36.
    for (const Case& c :
         {Case{"parameters", UpdateTundraAdapterIscsiParametersFromDatFile, kRegionInvalid},
          Case{"factory defaults", UpdateTundraAdapterIscsiFactoryDefaultsFromDatFile, kRegionUnreadable}}) {
        SCOPED_TRACE(c.name);
        const Library library(kTundra, {{"/adapters/0/omit_regions", "[113]"}});
        const std::string file = ParametersFile(0);
        ResetCallCounts();
        ConsoleCapture console;
        EXPECT_EQ(c.update(library.port(0), file.c_str()), c.result);
        EXPECT_NE(console.text().find("Unable to retrieve specified flash region area of this HBA (Instance 0 - "),
                  std::string::npos)
            << console.text();
        EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
    }
}

// Tundra and Steppe tell a factory-defaults or control-block region that cannot be sized as one not retrieved, 36;
// K4K passes the sizing status of the control block through its message table. Nothing is written either way.
TEST(IscsiUpdates, AnIscsiRegionThatCannotBeSizedIsAnUnretrievedRegion) {
    struct Case {
        const char* name;
        uint16_t chip;
        uint16_t omitted;
        bool rebuild;  ///< else the update from a data file
        int result;
    };
    const Case cases[] = {
        {"Tundra defaults", kTundra, kFactoryDefaults, false, kRegionUnreadable},
        {"Tundra control block", kTundra, kControlBlock, false, kRegionUnreadable},
        {"Steppe defaults", kSteppe, kFactoryDefaults, false, kRegionUnreadable},
        {"Steppe control block", kSteppe, kControlBlock, false, kRegionUnreadable},
        {"K4K control block", kK4k, kControlBlock, false, kRegionInvalid},
        {"rebuild without defaults", kTundra, kFactoryDefaults, true, kRegionUnreadable},
        {"rebuild without control block", kTundra, kControlBlock, true, kRegionUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Library library(c.chip, {{"/adapters/0/omit_regions", "[" + std::to_string(c.omitted) + "]"}});
        const std::string file = FactoryDefaultsFile(c.chip);
        if (c.rebuild && c.omitted != kFactoryDefaults) {
            WriteRegion(0, kFactoryDefaults, FactoryDefaults(kIscsiFactoryDefaultsSignature, 1, 2));
        }
        const Bytes before = ReadWholeFlash(0);
        ResetCallCounts();
        ConsoleCapture console;
        const auto update = c.chip == kK4k ? UpdateAdapterIscsiFactoryDefaultsFromDatFile
                                           : UpdateTundraAdapterIscsiFactoryDefaultsFromDatFile;
        EXPECT_EQ(c.rebuild ? PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults(library.port(0))
                            : update(library.port(0), file.c_str()),
                  c.result);
        const std::string text = console.text();
        if (c.result == kRegionUnreadable) {
            EXPECT_NE(text.find("Unable to retrieve specified flash region area of this HBA (Instance 0 - "),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
        EXPECT_EQ(ChangedRegions(0, before), std::vector<uint16_t>{});
    }
}

TEST(IscsiUpdates, DispatchersWithoutAPortReturnTheirFamiliesFailure) {
    const Library library(kK4k);
    const std::string file = ParametersFile(0);
    ConsoleCapture console;
    EXPECT_EQ(XMFGUpdateiSCSIParametersFromFileToHBAPort(nullptr, file.c_str(), kUpdateTypeK4K),
              kIscsiParametersWriteFailed);
    EXPECT_EQ(XMFGUpdateiSCSIFactoryDefaultsFromFileToHBAPort(nullptr, file.c_str(), kUpdateTypeK4K),
              kIscsiDefaultsWriteFailed);
    EXPECT_EQ(XMFGEraseiSCSIDriverRegionHBAPort(nullptr, kUpdateTypeK4K), kIscsiParametersWriteFailed);
    EXPECT_EQ(console.lines(), std::vector<std::string>(3, "Adapter not found!"));
    EXPECT_EQ(XMFGUpdateiSCSIParametersFromFileToHBAPort(library.port(0), file.c_str(), 9), kSuccess);
}

TEST(IscsiUpdates, LoopsTakeEveryMatchingPort) {
    const Library library(kK4k);
    const std::string file = ParametersFile(2);
    ConsoleCapture console;
    ResetCallCounts();
    EXPECT_EQ(XMFGUpdateiSCSIParametersFromFileToAllHBAs(file.c_str(), kUpdateTypeK4K, 0x1234), kSuccess);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U) << "no port has that subsystem";
    EXPECT_EQ(XMFGUpdateiSCSIParametersFromFileToAllTundraHBAs(file.c_str(), kUpdateTypeTundra, kAnySubsystem),
              kSuccess);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U) << "no Tundra port";

    EXPECT_EQ(XMFGUpdateiSCSIParametersFromFileToAllK4KHBAs(file.c_str(), kUpdateTypeK4K, kAnySubsystem), kSuccess)
        << console.text();
    uint8_t mode = 0;
    ASSERT_EQ(GetiSCSIBootConfigInfo(library.port(0), mode), kSuccess);
    EXPECT_EQ(mode, 2);

    AnswerStatus(Callback::WriteFlash, 11);
    EXPECT_EQ(XMFGUpdateiSCSIParametersFromFileToAllK4KHBAs(file.c_str(), kUpdateTypeK4K, kAnySubsystem),
              kIscsiUpdateFailed);
    EXPECT_EQ(XMFGEraseiSCSIDriverRegionAllHBAs(kUpdateTypeK4K, kAnySubsystem), kIscsiEraseFailed);
}

TEST(IscsiUpdates, ALoopLogsThePortsOfOtherBoardsUnderItsOwnName) {
    const Library library(kK4k);
    const std::string file = ParametersFile(0);
    const std::pair<const char*, std::function<int()>> loops[] = {
        {"XMFGUpdateiSCSIParametersFromFileToAllK4KHBAs",
         [&] { return XMFGUpdateiSCSIParametersFromFileToAllHBAs(file.c_str(), kUpdateTypeK4K, 0x1234); }},
        {"XMFGUpdateiSCSIFactoryDefaultsFromFileToAllK4KHBAs",
         [&] { return XMFGUpdateiSCSIFactoryDefaultsFromFileToAllHBAs(file.c_str(), kUpdateTypeK4K, 0x1234); }},
        {"XMFGEraseiSCSIDriverRegionAllK4KHBAs",
         [] { return XMFGEraseiSCSIDriverRegionAllHBAs(kUpdateTypeK4K, 0x1234); }},
        {"XMFGUpdateDCBXParametersFromFileToAllK4KHBAs",
         [&] { return XMFGUpdateDCBXParametersFromFileToAllHBAs(file.c_str(), kUpdateTypeK4K, 0x1234); }},
    };
    StartLibraryLog();
    for (const auto& [routine, loop] : loops) {
        const size_t before = LibraryLog().size();
        loop();
        EXPECT_TRUE(support::Contains(
            LibraryLog().substr(before),
            support::Format("%s: Skipping HBA 0x%4X 0x1234", routine, library.port(0)->DeviceChipProperty.SubVendorID)))
            << LibraryLog().substr(before);
    }
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
}

TEST(IscsiUpdates, TheDriverUseRegionIsErased) {
    const Library library(kK4k);
    WriteRegion(0, kDriverUse, Bytes(16, 0));
    ConsoleCapture console;
    EXPECT_EQ(XMFGEraseiSCSIDriverRegionK4KHBAPort(library.port(0), kUpdateTypeK4K), kSuccess);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Success"});
    EXPECT_EQ(ReadRegion(0, kDriverUse), Bytes(FlashRegion(0, kDriverUse).size, 0xFF));
}

}  // namespace
}  // namespace mgapi
