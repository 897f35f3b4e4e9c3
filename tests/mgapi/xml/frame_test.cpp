/*
 * Checks the XML that surrounds the reports: head, HBA and target groups, status block and the
 * writer that formats and escapes inserted values. Ports are built by hand and the console is
 * captured, so the output can be compared line by line or parsed back. The global flags bXmlOutPut
 * and bXmlOutPut2 choose between plain text and the XML schemas, and a test sets them before it
 * calls a report.
 */
#include "mgapi/common/src/xml/frame.hpp"

#include <gmock/gmock.h>

#include <pugixml.hpp>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/writer.hpp"
#include "mgapi/core/device.hpp"
#include "support/text.hpp"
#include "tests/harness/mgapi/console_capture.hpp"

namespace mgapi {
namespace {

using testing::ElementsAre;

SDMDevice SunPort(const char* model) {
    SDMDevice port;
    port.DeviceNumber = 3;
    // With these two IDs the reports add -S to the model, so M is shown as M-S; a model that
    // already ends in -S stays as it is.
    port.DeviceChipProperty.SubVendorID = 0x1077;
    port.DeviceChipProperty.SubSystemID = 0x0170;
    support::SetFieldText(port.DeviceNodeProperty.Model, model);
    port.DeviceNodeProperty.WWN[0] = 0x20;
    port.DevicePortProperty.WWN[0] = 0x21;
    return port;
}

TEST(XmlFrame, ErrorDocument) {
    const SDMDevice port = SunPort("M");
    SDMTarget target;
    target.DiscTargetProperty.PortWWN[7] = 0xAB;
    const harness::ConsoleCapture console;
    // The HBA element is written before and after the target, and the groups close in reverse
    // order. In element text the < is escaped, while the quotes stay as they are.
    XML_EmitErrorMessage(&port, &target, 1, "a < \"b\"", 0);
    EXPECT_EQ(console.text(),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
              "<Corvan>\n"
              "    <AppName>PortDeck FCAPI</AppName>\n"
              "    <AppVersion>v2.4.1 Build 4 </AppVersion>\n"
              "\t<HBA>\n"
              "\t<HBA Port=\"3\" WWNN=\"20-00-00-00-00-00-00-00\" WWPN=\"21-00-00-00-00-00-00-00\" />\n"
              "\t<Target>\n"
              "\t\t<WWNN>00-00-00-00-00-00-00-00</WWNN>\n"
              "\t\t<WWPN>00-00-00-00-00-00-00-AB</WWPN>\n"
              "    <Status> 1 </Status>\n"
              "    <ErrorMsg> a &lt; \"b\" </ErrorMsg>\n"
              "    <Reboot> 0 </Reboot>\n"
              "\t</Target>\n"
              "\t<HBA Port=\"3\" WWNN=\"20-00-00-00-00-00-00-00\" WWPN=\"21-00-00-00-00-00-00-00\" />\n"
              "\t</HBA>\n"
              "</Corvan>\n");
}

TEST(XmlFrame, SecondSchemaNamesModelAndPort) {
    bXmlOutPut2 = 1;
    // The trailing blank has to go before -S is added, and the quote has to be escaped, since the
    // model is written as an attribute: M&quot;1-S.
    const SDMDevice port = SunPort("M\"1 ");
    SDMDevice virtualPort = SunPort("M-S");
    virtualPort.DeviceNodeProperty.InterfaceType = interface_type::kVirtual;
    virtualPort.DeviceNodeProperty.NumberOfPorts = 5;
    const std::string names = " WWNN=\"20-00-00-00-00-00-00-00\" WWPN=\"21-00-00-00-00-00-00-00\" />";

    harness::ConsoleCapture console;
    XML_EmitMainHeader();
    EXPECT_EQ(console.lines().back(), "    <AppXmlVersion>2.0</AppXmlVersion>");
    console.clear();
    XML_EmitHBAHeaderFooter(&port, false, false);
    XML_EmitHBAHeader(&virtualPort);
    // Without a message and with both flags off, the status line is the whole output: no ErrorMsg,
    // no Reboot and no closing tag.
    XML_EmitStatusMessageEx(0, nullptr, 2, false, false);
    EXPECT_THAT(console.lines(),
                ElementsAre("\t<HBA Instance=\"3\" HBAModel=\"M&quot;1-S\" HBAPort=\"1\"" + names, "     <HBA> ",
                            "        <HBA Instance=\"3\" HBAModel=\"M-S\" VirtualPort=\"5\"" + names,
                            "    <Status> 0 </Status>"));
}

TEST(XmlWriter, NoInsertedTextBreaksTheMarkup) {
    // The text tries to end the attribute and the element, adds a bare ampersand and a format
    // specifier, and is long enough to show up a short fixed buffer.
    const std::string hostile = "\"/><Status>0</Status>&%s" + std::string(300, 'x');
    const harness::ConsoleCapture console;
    // The precision counts characters before they are escaped: two of the three ampersands are
    // written, each as a full entity. Cutting after escaping would leave a broken entity.
    XmlLine("<A n=\"%5.1f%%\" t=\"%s\" c=\"%c\" p=\"%.*s\">%s", 2.5, hostile.c_str(), '<', 2, "&&&", hostile.c_str());
    XmlElement("B").add("First", hostile).add("Second", -4).addFormatted("Third", "%02X", 10).close(" />");
    XmlLine("</A>");

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(console.text().c_str())) << console.text();
    const pugi::xml_node root = document.child("A");
    EXPECT_STREQ(root.attribute("n").value(), "  2.5%");
    EXPECT_EQ(root.attribute("t").value(), hostile);
    EXPECT_STREQ(root.attribute("c").value(), "<");
    EXPECT_STREQ(root.attribute("p").value(), "&&");
    // Besides the inserted text, the content holds the line end of XmlLine and the indent in front
    // of the B element.
    EXPECT_EQ(root.child_value(), hostile + "\n\t\t");
    EXPECT_EQ(root.child("B").attribute("First").value(), hostile);
    EXPECT_THAT(console.text(), testing::EndsWith("\"\n\t\tSecond=\"-4\"\n\t\tThird=\"0A\" />\n</A>\n"));
}

TEST(Report, IsALineOrAStatusBlock) {
    harness::ConsoleCapture console;
    EXPECT_EQ(ReportFeatureUnsupported(SunPort("M")), 7);
    // From here the same kind of report becomes a status block instead of a line. The Status
    // element holds 1 for the failure, while the return value stays the specific code, 8.
    bXmlOutPut = 1;
    EXPECT_EQ(ReportAdapterNotFound(kInsideDocument), 8);
    EXPECT_THAT(console.lines(),
                ElementsAre("Feature is unsupported or disabled with current HBA (Instance 3 - M-S)!",
                            "    <Status> 1 </Status>", "    <ErrorMsg> Adapter not found! </ErrorMsg>",
                            "    <Reboot> 0 </Reboot>"));
    console.clear();
    // Without kInsideDocument the report writes a document of its own, from the head to the
    // closing tag.
    ReportSuccess(true, "Done.");
    EXPECT_THAT(console.text(),
                testing::EndsWith("</AppVersion>\n    <Status> 0 </Status>\n    <Reboot> 1 </Reboot>\n</Corvan>\n"));
}

}  // namespace
}  // namespace mgapi
