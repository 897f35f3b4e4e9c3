/*
 * Checks what the transceiver displays print, as text and as XML, and the codes they return.
 * Module images are built byte by byte or read from a file, handed to the printers, and the
 * captured console is compared with the expected lines. The form is chosen by the global
 * bXmlOutPut, which a test must set before the call because it keeps its value from one test to
 * the next.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <functional>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/monitor/dmi_display.hpp"
#include "mgapi/common/src/monitor/transceiver.hpp"
#include "mgapi/common/src/san/link_speed_requests.hpp"
#include "mgapi/common/src/san/target_selection.hpp"
#include "support/file.hpp"
#include "support/text.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

TEST(DmiDisplay, ShowsTheModuleAsTextAndAsXml) {
    const harness::Library library;
    const harness::ConsoleCapture console;
    // Both passes go to one capture, so the parts below are looked for in the text and the XML
    // output together.
    for (const int xml : {0, 1}) {
        bXmlOutPut = xml;
        EXPECT_EQ(DisplayDMIGenHBA(library.port(), true, true), 0);
        EXPECT_EQ(DisplayDMIDetailsAllHBAs(), 0);
    }
    for (const char* part : {"\nCorvan SFP Installed: No\n", "\n        Value      38.50         3.30        7.50",
                             "\n           Identifier: SFP\n", "<Value>0.6310</Value>\n\t<Status>Normal</Status>",
                             "<Identifier>SFP        </Identifier>", "<LOS> 0x0 </LOS>", "</Address_A2>"}) {
        EXPECT_TRUE(support::Contains(console.text(), part)) << part;
    }
}

TEST(DmiDisplay, TheMediaSummaryNamesTheModule) {
    // Two pages of 256 bytes, address A0 first and A2 after it.
    std::array<uint8_t, 512> image{};
    image[0] = 0x03;
    std::fill_n(image.begin() + 20, 16, ' ');  // a vendor name of blanks
    image[10] = 0x50;                          // 400 and 800 MBytes/s; the list loses its commas
    // The maker's name is looked for at this place, apart from the vendor field, and with regard
    // to case: replacing the C by a small c turns the answer to No.
    std::ranges::copy(std::string_view("Corvan"), image.begin() + 96);
    for (const auto& [maker, installed] : {std::pair{'C', "Yes"}, {'c', "No"}}) {
        image[96] = maker;
        const harness::ConsoleCapture console;
        PrintMediaInformation(image, true);
        // A vendor field of blanks is shown as 0, and the type has a dash for each group without a
        // code.
        EXPECT_THAT(console.lines(), testing::IsSupersetOf(std::vector<std::string>{
                                         "              Vendor: 0", "                Type: 800 ---",
                                         "               Speed: 400 MBytes/Sec 800 MBytes/Sec ",
                                         std::string("Corvan SFP Installed: ") + installed}));
    }

    // Half an image has no diagnostics page, only its title.
    const harness::ConsoleCapture console;
    PrintSFP(std::span(image).first(256));
    EXPECT_THAT(console.text(), testing::HasSubstr("\nAddress A2"));
    EXPECT_THAT(console.text(), testing::Not(testing::HasSubstr("Temp High Alarm")));
    // A title and a code each make one line, as every other row does: the console ends it.
    EXPECT_THAT(console.text(), testing::HasSubstr("\nAddress A0\n           Identifier: SFP\n  "));
}

// The type keeps the blank that ends each code, so that a code of one blank is no gap: only a module with no Fibre
// Channel codes is described by its Ethernet ones.
TEST(DmiDisplay, TheTypeIsEthernetOnlyWhereTheFibreChannelCodesLeaveAGap) {
    struct Case {
        uint8_t media, technology, length;
        const char* text;
        const char* xml;
    };
    // Technology 0x01 gives a code of one blank, so the text reads "-  -I" and stays with Fibre
    // Channel. Technology 0x00 gives no code, which leaves "--": the text form then falls back to
    // Ethernet, while the XML form does so only when media, technology and length are all zero.
    for (const auto& [media, technology, length, text, xml] :
         {Case{0x08, 0x40, 0x20, "800 -M6 -SN -I ", "800 -M6 -SN -I "},
          Case{0x08, 0x01, 0x20, "800 -M6 -  -I ", "800 -M6 -  -I "},
          Case{0x08, 0x00, 0x20, "10G Base-SR ", "800 -M6 --I "},
          Case{0x00, 0x00, 0x00, "10G Base-SR ", "10G Base-SR "}}) {
        std::array<uint8_t, 512> image{};
        image[3] = 0x10;  // 10G Base-SR
        image[10] = 0x40, image[9] = media, image[8] = technology, image[7] = length;
        const harness::ConsoleCapture console;
        bXmlOutPut = 0;
        PrintMediaInformation(image, false);
        // Writes XML whatever the global flag says, so one capture holds both forms.
        XML_PrintMediaInformation(image, false);
        EXPECT_THAT(console.lines(), testing::Contains(std::string("                Type: ") + text));
        EXPECT_THAT(console.lines(), testing::Contains(std::string("\t\t<Type>") + xml + "</Type>"));
    }
}

TEST(DmiDisplay, AByteCodeClosesItsElementOnlyInXml) {
    std::array<uint8_t, 256> image{};
    // The module refers to the image and does not copy it, so bytes written later are seen through
    // it.
    const formats::sff::Module module{image, formats::sff::kLibrary};
    const formats::sff::FieldTable* connector = formats::sff::GetFieldEntry(module, "Connector");
    ASSERT_NE(connector, nullptr);
    struct Case {
        uint8_t code;
        int xml;
        const char* text;
        const char* printed;
    };
    // The element name is the text with its blanks removed and each word capitalised, so "Optical
    // pigtail" closes as OpticalPigtail. In text mode nothing is printed and only the name is
    // returned.
    for (const auto& [code, xml, text, printed] :
         {Case{0x0B, 1, "Optical pigtail", "</OpticalPigtail>\n"}, Case{0x20, 1, "HSSDC II", "</HSSDCII>\n"},
          Case{0x21, 1, "Copper Pigtail", "</CopperPigtail>\n"},
          Case{0x7F, 1, "Reserved or Vendor specific", "</ReservedOrVendorSpecific>\n"}, Case{0x07, 0, "LC", ""}}) {
        // The place comes from the field table, so the test does not depend on the layout of the
        // page.
        image[connector->Offset] = code;
        bXmlOutPut = xml;
        const harness::ConsoleCapture console;
        EXPECT_EQ(PrintByteTableDataCode(*connector, module, *connector->table()), text);
        EXPECT_EQ(console.text(), printed) << text;
    }
}

// A raw read gives the field's bytes as one signed number, or prints them as the dump does and gives 0.
TEST(DmiDisplay, ARawReadPrintsTheBytesWhenAskedTo) {
    std::array<uint8_t, 512> image{};
    const formats::sff::Module module{image, formats::sff::kLibrary};
    const formats::sff::FieldTable* vendor = formats::sff::GetFieldEntry(module, "Vendor Specific");
    const formats::sff::FieldTable* term = formats::sff::GetFieldEntry(module, "Rx_PWR(4)");
    ASSERT_TRUE(vendor && term);
    // Four bytes of 0xFF read as one signed number are -1.
    std::fill_n(image.begin() + term->Offset, 4, 0xFF);
    image[vendor->Offset] = 0xAB, image[vendor->Offset + 8] = 0x01;
    const harness::ConsoleCapture console;
    EXPECT_EQ(GetRawData(term, module, 0), -1);
    // A null field gives 0 and prints nothing, even when printing is asked for.
    EXPECT_EQ(GetRawData(nullptr, module, 1), 0);
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(GetRawData(term, module, 1), 0);
    EXPECT_EQ(GetRawData(vendor, module, 1), 0);
    // A dump has eight bytes to a row, and further rows are indented by 23 blanks. The field has
    // 32 bytes, hence four rows, and the 0x01 at offset 8 opens the second. The whole dump counts
    // as one console line.
    const std::string rest = "0x00 0x00 0x00 0x00 0x00 0x00 0x00 ";
    const std::string gap = "\n" + std::string(23, ' ');
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"0xff 0xff 0xff 0xff ", "0xab " + rest + gap + "0x01 " + rest + gap + "0x00 " +
                                                                    rest + gap + "0x00 " + rest}));
}

TEST(DmiDisplay, ReportsWhatCannotBeShown) {
    // The setting removes the module from the first port, which is reported as 42, unlike a device
    // that has no such display, which gives 8.
    const harness::Library library("demo", {{"/adapters/0/ports/0/transceiver/present", "false"}});
    EXPECT_EQ(DisplayDMIDetailsHBA(library.port(), true, true), 42);
    const SDMDevice old = harness::DeviceWithIds(0x6322);
    EXPECT_EQ(DisplayDMIGenHBA(&old, true, true), 8);
    // Has to run before the loop writes the file, since it expects the file to be missing.
    EXPECT_EQ(DisplayOpticalTransDiagCurrentHBA(library.port(), "pages", 1, true, true), 1);
    // Only a file of exactly 512 bytes, both pages, is accepted; one byte less or some more gives
    // 13.
    for (const auto& [size, result] : {std::pair{511, 13}, {512, 0}, {600, 13}}) {
        support::WriteFile("pages", support::Bytes(size));
        EXPECT_EQ(DisplayOpticalTransDiagCurrentHBA(library.port(), "pages", 1, true, true), result);
    }
}

// With no port at all the all-ports displays say so, in XML as one whole document that reports a failure, and keep
// their results: 0 for the identity, 8 for the diagnostics.
TEST(DmiDisplay, AllPortsOfAnEmptyListAreNoneFound) {
    // No library is loaded here, so the displays meet an empty port list.
    harness::ConsoleCapture console;
    const std::string none = "No compatible HBA(s) found in current system !";
    for (const auto& [display, result] : {std::pair{&DisplayDMIDetailsAllHBAs, 0}, {&DisplayDMIGenAllHBAs, 8}}) {
        bXmlOutPut = 0;
        console.clear();
        EXPECT_EQ(display(), result);
        EXPECT_EQ(console.lines(), std::vector{none});
        bXmlOutPut = 1;
        console.clear();
        EXPECT_EQ(display(), result);
        EXPECT_EQ(harness::XmlDocumentFault(console.text()), "");
        EXPECT_THAT(console.text(),
                    testing::HasSubstr("<Status> 1 </Status>\n    <ErrorMsg> " + none + " </ErrorMsg>"));
    }
    // Back to text, because the flag would otherwise carry over into later tests.
    bXmlOutPut = 0;
}

TEST(DmiDisplay, EachRunIsOneWholeDocumentInXmlMode) {
    const harness::Library library;
    harness::ConsoleCapture console;
    SDMDevice* port = library.port(1);
    support::WriteFile("pages", support::Bytes(512, 1));
    bXmlOutPut = 1;
    // A request for every target.
    const auto requestAll = [] { AddTargetToBeaconTargetList(nullptr, support::Bytes(8), "8", 0, kAddByPortWwn); };
    // The two target runs add their request again just before the call, so neither depends on what
    // the other left behind.
    const std::pair<const char*, std::function<int()>> runs[] = {
        {"details", [&] { return DisplayDMIDetailsHBA(port, true, true); }},
        {"diagnostics", [&] { return DisplayDMIGenHBA(port, true, true); }},
        {"details of all", [] { return DisplayDMIDetailsAllHBAs(); }},
        {"diagnostics of all", [] { return DisplayDMIGenAllHBAs(); }},
        {"file", [&] { return DisplayOpticalTransDiagCurrentHBA(port, "pages", 0, true, true); }},
        {"all targets", [&] { return requestAll(), SetFCTargetLinkSpeedAllTargets(port); }},
        {"all adapters", [&] { return requestAll(), SetFCTargetLinkSpeedAllTargetsAllHBAs(); }},
        {"speeds", [] { return DisplayAllFCTargetLinkSpeedsAllHBAs(); }},
    };
    for (const auto& [name, run] : runs) {
        // Without this, two documents would follow each other in one text and the check would
        // fail. The return codes are not looked at here, only the form of the output.
        console.clear();
        run();
        EXPECT_EQ(harness::XmlDocumentFault(console.text()), "") << name;
    }
}

}  // namespace
}  // namespace mgapi
