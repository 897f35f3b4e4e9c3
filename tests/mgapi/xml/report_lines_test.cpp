// The lines of single reports, and the documents that are put together from them.
#include <gmock/gmock.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <pugixml.hpp>

#include "mgapi/common/src/cli/all_information.hpp"
#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/cna/cobalt_parameters.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/diag/state.hpp"
#include "mgapi/common/src/nvram/driver_parameters.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/common/src/xml/all_information.hpp"
#include "mgapi/common/src/xml/cobalt_reports.hpp"
#include "mgapi/common/src/xml/congestion_reports.hpp"
#include "mgapi/common/src/xml/settings_reports.hpp"
#include "mgapi/common/src/xml/statistics_reports.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/common/src/xml/test_reports.hpp"
#include "mgapi/common/src/xml/version_reports.hpp"
#include "mgapi/common/src/xml/vpd_reports.hpp"
#include "mgapi/foapi/records.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

using harness::Printed;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Parsing alone is not enough, because pugixml also accepts several root elements in a row. The
// last "<?xml" must therefore be the one at position 0, which rules out a second head, and the
// text must end with the closing root tag. On failure the whole text becomes the message.
testing::AssertionResult IsOneDocument(const std::string& text) {
    pugi::xml_document document;
    const bool parsed = document.load_buffer(text.data(), text.size());
    const bool oneHead = text.starts_with("<?xml") && text.rfind("<?xml") == 0;
    if (parsed && oneHead && text.ends_with("</Corvan>\n")) return testing::AssertionSuccess();
    return testing::AssertionFailure() << text;
}

// Each search starts where the previous part was found, not behind it, so two equal parts in a row
// would match the same place. The first missing part ends the function, but the calling test goes
// on.
void ExpectInOrder(const std::string& text, std::initializer_list<const char*> parts) {
    size_t at = 0;
    for (const char* part : parts) {
        at = text.find(part, at);
        ASSERT_NE(at, std::string::npos) << part << " in\n" << text;
    }
}

// Runs a test once per XML schema, with GetParam() true for the second one. The flags are set in
// the constructor, so they are in place before the test body prints anything.
class EachSchema : public testing::TestWithParam<bool> {
protected:
    EachSchema() {
        bXmlOutPut = 1;
        bXmlOutPut2 = GetParam();
    }
};
INSTANTIATE_TEST_SUITE_P(XmlReports, EachSchema, testing::Bool());

TEST_P(EachSchema, EveryReportIsOneDocument) {
    const harness::Library library;
    SDMDevice* port = library.port(0);
    SDMTarget* target = &port->TargetList[0];
    SDMLun* lun = &target->LunList[0];
    const auto entry = std::make_unique<FOEXTERNALLUNDATAENTRY>();
    const MGAPI_DiagnosticsDPortResult dport{};
    const MGAPI_LinkStat link{};
    const MGAPI_SANCONGMGMTV2 counters{.LoopID = 128};
    const uint8_t mac[6]{};
    const uint16_t version[3]{};
    MGAPI_LinkStat ethernet{};
    std::memcpy(ethernet.acDevType, "port", 4);
    // Each row pairs a text that must appear in the output with the call that prints it. Many rows
    // hand over empty or null data on purpose: the report then returns a code such as -1, 9, 700
    // or 1116 but must still write its document to the end. Functions that return a value can
    // stand here directly, because std::function<void()> discards the result.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"<HBAGeneralInfo>", [&] { XML_EmitHBAInformation(port, true, true); }},
        {"<PortAlias>", [&] { XML_EmitAliasInfo(port, true, 1); }},
        {"<Version>v2.4.1 Build 4 </Version>", [] { XML_EmitAppBuildInfo(true); }},
        {"</AppReturnCodes>", XML_DisplayAppExitCodes},
        {"AddressingMode=\"FPMA\"/>",
         [&] { XML_EmitPrintFCoEGenInfo(port, 1, 0x8000, mac, version, version, true, true); }},
        {"FrameSize=\"2048\"", DisplayAllHBAParamsInfo},
        {"<GeneralInfo ", DisplayAllHBAGeneralInfo},
        {"LUNID=\"Unsupported\" />", [&] { XML_PrintBootDeviceUnsupport(port, true, true, "a & b", true); }},
        {"FCoEPriorityCoS=\"0\"\niSCSIPriorityCoS=\"0\"/>", [&] { XML_EmitNicMpiParams(port, {}, true, true); }},
        {"<Statistics PortID=", [&] { EXPECT_EQ(XML_EmitHBAThermalTempInfo(port, nullptr, true, true), -1); }},
        {"<Statistics PortID=", [&] { EXPECT_EQ(XML_EmitHBAStatisticsResult(port, nullptr, true, true), -1); }},
        {"No compatible", [] { EXPECT_EQ(XML_DisplayFCFPrimaryVLanIdSettings(nullptr, 1, 1, true, true), 9); }},
        {"<PCI FunctionNum=\"1\"/>", XML_EmitAllAdaptersPCIFunction},
        {"<Status> 0 </Status>", [&] { XML_EmitTargetInfo(port, true, true, 1); }},
        {"DeviceStatus=\"Online\" />", [&] { XML_EmitDeviceTargetInfo(port, true, true, true, true, 1); }},
        {"<LUN ID=\"0\"", [&] { XML_EmitLunInfo(port, target, lun, true, true, true); }},
        {"Persistent_LUN_Name=", [&] { XML_EmitUdevLunInfo(port, target, lun, true, true, true); }},
        {"<Status> 0 </Status>", [&] { XML_EmitSelectiveLuns(port, target, true, true, true); }},
        {"ID=\"3\"", [&] { XML_EmitSelectiveSingleLunInfo(port, target, *entry, 3, true, true, true, true); }},
        {"     </HBA> ", [] { XML_EmitTargetPersistBinding(nullptr, true, true); }},
        {"DeviceStatus=\"Online\" />", [&] { XML_EmitSingleTargetInfo(port, target, true, true, true, 1); }},
        {"Type=", [&] { XML_EmitSpecificLunInfo(port, target, lun, true, true, true); }},
        {"<Status> 0 </Status>",
         [&] { XML_EmitUnSelectiveSingleLunInfo(port, target, *entry, 3, true, true, true, true); }},
        {"Unable to read serdes parameter!", [&] { EXPECT_EQ(XML_EmitReadAdaptersSerdesParams(port), 700); }},
        {"FCoEConfig=\"Pre-T11 Frame Format\"", [&] { XML_EmitCobaltParametersSettingInfo(port, {}, true, true); }},
        {"<SmartSAN>Enabled</SmartSAN>", [&] { XML_EmitGetSmartSANFCStatus(port, 1, true, true); }},
        {"<FFV>1.2.3</FFV>", [&] { XML_EmitDisplayHbaFFVVersion(port, "1.2.3", true, true); }},
        {"VirtLinkFailure=", [&] { XML_EmitFCoELinkStatusResult(port, &ethernet, true, true); }},
        {"<Port ID=", [&] { XML_EmitHBALoopbackTestResult(port, {}, true, true); }},
        {"<HBAOveralTestResult>0x0<", [&] { XML_EmitDiagnosticsDPortTestResult(port, &dport, true, true); }},
        {"SyncLoss=\"0\"", [&] { XML_EmitLinkStatusResult(port, &link, true, true); }},
        {"<Initiator>\n\t\t\t<PortName>", [&] { XML_EmitSANCongestionV2StatsResult(port, &counters, true, true); }},
        {"<FabricConnectionFlags>", [&] { EXPECT_EQ(XML_EmitSANCongestionHbaPortInfo(port, true, true, true), 0); }},
        {"OpticsSFPTransceiverStatus=", [] { XML_EmitCheckAllAdaptersSFPModule(true, true); }},
        {"PCIeSerdes=", XML_EmitAllHbasFlashComponentsVersion},
        {"<MBIVersion>0.00.00<", [] { XML_EmitDisplayImageMultibootVersion(nullptr, "", true); }},
        {"<GeneralInfo HostName=", [&] { XML_EmitCobaltGenInfo(port, true, true); }},
        {"No Data!", [&] { EXPECT_EQ(XML_EmitPrintSpecificLogData(port, {}, 8, true, true), 1116); }},
    };
    for (const auto& [shows, report] : cases) {
        // The report runs inside Printed, so the return codes checked in the rows are evaluated
        // here, once per schema.
        const std::string text = Printed(report);
        EXPECT_TRUE(IsOneDocument(text));
        // A document with nothing but a head and a status would pass the check above; this one
        // shows that the report's own content was written.
        EXPECT_THAT(text, HasSubstr(shows));
    }
}

TEST_P(EachSchema, AllInformationIsOneDocumentOnEveryFamily) {
    const harness::Library library("mixed");
    const std::string text = Printed([] { EXPECT_EQ(DisplayAllInformation(), 0); });
    EXPECT_TRUE(IsOneDocument(text));
    // The schemas name and group the same data differently: the second has Information, TargetList
    // and LUNList where the first has GeneralInfo, Target and LUN. The order matters as well,
    // since ExpectInOrder only searches forward.
    if (GetParam()) {
        ExpectInOrder(text, {"</Host>", "<Information>", "<Flash>", "<VPD>", "<Parameters>", "<TargetList>",
                             "<LUNList>", "<BootDeviceInfo>", "<DMI>", "<CongestionInfo>", "Feature not supported"});
    } else {
        ExpectInOrder(text, {"</Host>", "<GeneralInfo", "<Flash>", "<VPD>", "<Param ", "<Target>", "<LUN ",
                             "<BootParam", "<DMI>", "<CNAInfo>", "<MPI>"});
    }
}

TEST(XmlReports, AllInformationTurnsOnlyTheEchoBackOn) {
    const harness::Library library;
    int keyboard = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&keyboard, &terminal, nullptr, nullptr, nullptr), 0);
    const harness::StandardInput input(terminal);
    termios attributes{};
    tcgetattr(STDIN_FILENO, &attributes);
    // Echo and line mode are both switched off first, so that either of them coming back can be
    // seen after the report.
    attributes.c_lflag &= ~(ECHO | ICANON);
    tcsetattr(STDIN_FILENO, TCSANOW, &attributes);
    bXmlOutPut = 1;
    Printed([&] { XML_EmitAllInfoForThisOneDevice(library.port(0)); });
    tcgetattr(STDIN_FILENO, &attributes);
    // Only the echo may be on again. A report that put the terminal back into its full line mode
    // would set ICANON too and fail here.
    EXPECT_EQ(attributes.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO));
}

TEST_P(EachSchema, AnInboxDriverOfTheHostLeavesOutTheOptionalSections) {
    const harness::Library library;
    SDMDevice* port = library.port(0);
    // The sections disappear only when the version has both the k and the ioctl part, whether they
    // are joined by hyphens, a dot or blanks. With just one of the two, as in the last two rows,
    // they stay.
    const std::pair<const char*, bool> cases[] = {{"10.02.07.1-k-ioctl", false},
                                                  {"10.02.07.1.k ioctl vmw", false},
                                                  {"10.02.07.1-k", true},
                                                  {"10.02.07.1-ioctl", true}};
    for (const auto& [version, shown] : cases) {
        SCOPED_TRACE(version);
        auto& field = port->DeviceNodeProperty.DriverVersion;
        std::ranges::fill(field, 0);
        std::ranges::copy(std::string_view(version), std::begin(field));
        const std::string text = Printed([&] { XML_EmitAllInfo(port, true); });
        EXPECT_TRUE(IsOneDocument(text));
        EXPECT_EQ(text.find("<DriverSettings>") != std::string::npos, shown);
        // The sections for bindings and selective LUNs are looked for in the second schema only;
        // DriverSettings is checked in both.
        if (GetParam()) {
            EXPECT_EQ(text.find("<PersistentBinding>") != std::string::npos, shown);
            EXPECT_EQ(text.find("<SelectiveLUN>") != std::string::npos, shown);
        }
    }
}

TEST_P(EachSchema, AVirtualPortIsReportedFromItsEntry) {
    const harness::Library library;
    AdapterEntry entry;
    // The number ties the entry to a port in the device list. The model, the virtual port ID and
    // the bound function come from the entry itself, and the ampersand in the model shows that its
    // text is escaped.
    entry.Number = library.port(0)->DeviceNumber;
    entry.vPortId = 3;
    entry.Model = "Model & Co";
    entry.vSANBound = 2;
    std::string text = Printed([&] { EXPECT_EQ(XML_EmitVirtualPortInfo(&entry, true, true), 0); });
    EXPECT_TRUE(IsOneDocument(text));
    ExpectInOrder(text, {GetParam() ? "<GeneralInfo Instance=" : "<GeneralInfo Port=", "Model=\"Model &amp; Co\"",
                         "VirtualPort=\"3\"", "BoundVF=\"2\"/>", "<Status> 0 </Status>"});
    // No port has the number 99, so the report returns 8, but it still writes a complete document
    // around the message.
    entry.Number = 99;
    text = Printed([&] { EXPECT_EQ(XML_EmitVirtualPortInfo(&entry, true, true), 8); });
    EXPECT_TRUE(IsOneDocument(text));
    EXPECT_THAT(text, HasSubstr("No compatible HBA(s) found in current system !"));
}

TEST_P(EachSchema, SettingsKeepTheirValuesInsideAnElement) {
    const SDMDevice port = harness::DeviceWithIds(0x2031);
    const FeatureGetResult features{.entries = {{.Feature = 8, .Current = 1}, {.Feature = 1}}};
    // With both flags off the report is a fragment without head or status, so it can be placed
    // inside a larger document. The exact text also shows that the last attribute closes the Info
    // element.
    EXPECT_EQ(
        Printed([&] { XML_EmitHBAFeatureList(&port, &features, false, false); }),
        "<DriverSettings>\n\t\t<Info PersistentOnly=\"Disable\"\n\t\tBindbyPortID=\"Enable\"/>\n</DriverSettings>\n");
    HBAParameters parameters{};
    // 256 is the first value that does not fit in a byte; cut to eight bits it would be reported
    // as LUN 0.
    parameters.BootLunNumber = 256;
    EXPECT_THAT(Printed([&] { XML_PrintBootDeviceInfo(&port, parameters, false, false); }),
                HasSubstr("LUNID=\"256\" />"));
    const std::string text = Printed([&] { XML_EmitHbaParametersSettingInfo(&port, parameters, false, false); });
    // The schemas differ in content here: ExecutionThrottle belongs to the second one only and
    // OperationMode to the first one only.
    EXPECT_EQ(text.find("ExecutionThrottle") != std::string::npos, GetParam());
    EXPECT_EQ(text.find("OperationMode") != std::string::npos, !GetParam());
}

TEST(XmlReports, OfflineTargetAndLunSizes) {
    SDMDevice port = harness::DeviceWithIds(0x2532);
    SDMTarget target;
    target.DiscTargetProperty.TargetID = 300;
    target.TargetMultipathControl = 0x40;
    ExpectInOrder(Printed([&] { XML_2_EmitPrintSingleTargetInfo(&port, &target, 1); }),
                  {"\t\t<Info Path=\"0x0\"\n\t\tID=\"0\"\n",
                   "CongestionCurrentState=\"Unknown\"\n\t\tDeviceStatus=\"Unconfigured\" />\n"});
    // 1500 * 2048 blocks of 512 bytes are 1500 MB, and 1500 / 1024 = 1.4648, which is printed as
    // 1.46 GB.
    SDMLun lun{.LunMaxLogicalBlockAddress = 1500 * 2048, .LunBytesPerBlock = 512};
    EXPECT_THAT(Printed([&] { XML_EmitOnlyThisLunInfo(lun); }),
                HasSubstr("Revision=\"\"\n\t\tSize= \"Unknown\"\n\t\tType="));
    // Nothing but the length of the WWULN changes between the two reports. While it is zero the
    // size is given as Unknown, although the block count and block size are already set; with two
    // bytes the name reads 00-00 and the size is calculated.
    lun.LunWWULNSize = 2;
    EXPECT_THAT(Printed([&] { XML_EmitOnlyThisLunInfo(lun); }),
                AllOf(HasSubstr("WWULN=\"00-00\""), HasSubstr("Size=\"1.46 GB\"")));
}

TEST(XmlReports, CongestionOfATargetAndOfAPort) {
    SDMTarget target;
    target.DiscTargetProperty.ScmCurrentEvents = 0xA;
    // The wording of reason 15 depends on the report: it is Reserved for a target here, but Device
    // Specific for a port in the details below.
    target.DiscTargetProperty.ScmDeliveryReason = 15;
    ExpectInOrder(Printed([&] { XML_EmitSANCongestionTargetInfo(nullptr, &target); }),
                  {">Slow<", ">Delivery<", ">Link Integrity<", "<DeliveryReasonCode>Reserved<"});
    // The details are read by position: the link event type comes first, the threshold second and
    // the delivery reason third. Inserting a row in front of them would shift what these checks
    // look at.
    const auto details = PortCongestionDetails({.ScmLinkEventThreshold = 7, .ScmDeliveryReason = 15});
    const auto worded = PortCongestionDetails({.ScmLinkEventType = 2, .ScmDeliveryReason = 2});
    EXPECT_EQ(worded[0].value, "Loss-of-Synchronization");
    EXPECT_EQ(worded[2].value, "Unable to Route");
    EXPECT_EQ(details[1].value, "7");
    EXPECT_EQ(details[2].value, "Device Specific");
}

// The fields of a congested target are shared with the all-information report, but their log lines are the target
// report's own.
TEST(XmlReports, OnlyTheTargetCongestionReportLogsItsValues) {
    const harness::Library library;
    SDMDevice* port = library.port(0);
    SDMTarget& target = port->TargetList[0];
    target.DiscTargetProperty.ScmCurrentEvents = 0x8;
    target.DiscTargetProperty.ScmCurrentState = 1;
    harness::StartLibraryLog();
    // This report has to run first. Both write to the same log, so the lines of the target report
    // would otherwise already be there when their absence is checked.
    EXPECT_THAT(Printed([&] { XmlCongestedTargets(*port); }), HasSubstr("<CongestedTarget"));
    EXPECT_THAT(harness::LibraryLog(), Not(HasSubstr("SANCongestionTargetInfo:")));

    // The printed text is dropped, since only the log lines matter. They are expected even for
    // values that are zero.
    Printed([&] { XML_EmitSANCongestionTargetInfo(port, &target); });
    ExpectInOrder(
        harness::LibraryLog(),
        {"SANCongestionTargetInfo: Current Event 0x8", "SANCongestionTargetInfo: Link Event Type 0x0",
         "SANCongestionTargetInfo: Delivery Reason 0x0", "SANCongestionTargetInfo: Peer Congestion Event Type 0x0"});
}

TEST(XmlReports, APortOfTheFirstCongestionInterfaceShowsItsThreshold) {
    constexpr uint32_t kDriverManagesCongestion = 1U << 23;  // of the driver's attributes
    constexpr uint16_t kCongestionAwareChip = 0x2081;
    SDMDevice port = harness::DeviceWithIds(kCongestionAwareChip);
    port.DeviceDriverProperty.Attributes = kDriverManagesCongestion;
    port.DevicePortProperty.ScmLinkEventThreshold = 7;
    // The same threshold is an attribute in the general information and an element of its own in
    // the congestion report below.
    EXPECT_THAT(Printed([&] { XML_2_EmitHBAGenInfo(&port, false, false); }),
                HasSubstr("\t\tLinkIntegrityThreshold=\"7\"\n"));

    std::string text = Printed([&] { EXPECT_EQ(XML_EmitSANCongestionHbaPortInfo(&port, true, true, true), 0); });
    EXPECT_THAT(text, AllOf(HasSubstr("<LinkIntegrityThreshold>7<"), HasSubstr("<Status> 0 </Status>")));
    SDMDevice unsupported = harness::DeviceWithIds(0x2532);
    // This chip has no congestion report, so the call returns 8 and prints the reason instead of a
    // threshold.
    text = Printed([&] { EXPECT_EQ(XML_EmitSANCongestionHbaPortInfo(&unsupported, true, true, true), 8); });
    EXPECT_THAT(text, HasSubstr("Command not supported with current HBA"));
}

TEST_P(EachSchema, WithoutRoomForTheStoredLunsTheSelectiveLunReportsGoOnWithoutTheirLines) {
    const harness::Library library;
    SDMDevice* port = library.port(0);
    SDMTarget* target = &port->TargetList[0];
    // Only requests of exactly this size fail, so the strings and streams of the reports still get
    // their memory. The object lives to the end of the test, so all three reports below run under
    // the refusal.
    const harness::AllocationFailures refused([](size_t size) { return size == sizeof(FOLUNDATALIST); });
    // The report on a single target is only a part of a document, so without its data it prints
    // nothing at all, not even an empty group.
    EXPECT_EQ(Printed([&] { XML_EmitSelectiveLunsThisOneTarget(port, target); }), "");
    // Null for port and target is accepted here, and the walk still ends with status 0: the
    // missing lists cost their lines, not the result.
    const std::string walk = Printed([] { XML_EmitSelectiveLuns(nullptr, nullptr, true, true, true); });
    EXPECT_TRUE(IsOneDocument(walk));
    EXPECT_THAT(walk, AllOf(HasSubstr("<Status> 0 </Status>"), Not(HasSubstr("LUNWWPN="))));
    const std::string all = Printed([] { DisplayAllInformation(); });
    EXPECT_TRUE(IsOneDocument(all));
}

TEST(XmlReports, ASingleLunWithoutItsHbaGroupHasNoHbaFooter) {
    const harness::Library library;
    bXmlOutPut = 1;
    // The HBA group was not asked for, so a closing HBA tag would have no opening one. The target
    // group is opened and closed even though target and LUN are null.
    EXPECT_EQ(Printed([&] { XML_EmitSpecificLunInfo(library.port(0), nullptr, nullptr, false, false, true); }),
              "\t<Target>\n\t</Target>\n");
}

TEST(XmlReports, AnUnreadableStoreOfBindingsStillClosesTheHbaGroup) {
    const harness::Library library;
    SDMDevice* port = library.port(0);
    // A handle of -1 makes reading the stored bindings fail. The real handle is kept and put back
    // before the checks, so the library has it again whatever they find.
    const int handle = std::exchange(port->DeviceHandle, -1);
    const std::string text = Printed([&] { XML_3_EmitJustOneHBATargetPersistBinding(port, true); });
    port->DeviceHandle = handle;
    EXPECT_THAT(text, AllOf(HasSubstr("<HBA "), Not(HasSubstr("<TargetBinding"))));
    // The group was opened before the bindings were read, so its closing tag has to follow on the
    // failing path too, or the surrounding document would not parse.
    EXPECT_TRUE(text.ends_with("     </HBA> \n")) << text;
}

TEST(XmlReports, AdaptersAreCountedByTheirSerialNumbers) {
    bXmlOutPut = 1;
    // The library has two ports. With a common serial number they count as one adapter; with an
    // empty one they cannot be matched and count as two.
    for (const auto& [serial, adapters] : {std::pair{"cfd2318a40117", "1"}, {"", "2"}}) {
        const harness::Library library(0x2532, {{"/adapters/0/serial", serial}});
        EXPECT_THAT(Printed(XML_EmitDisplayCorvanAdapters),
                    HasSubstr(std::string("<NumOfHBA>") + adapters + "</NumOfHBA>"))
            << "serial " << serial;
    }
}

TEST(XmlReports, ExitCodesAreReadFromTheirFile) {
    harness::PutFile("/tmp/app/adapters_adapter_provider.properties", "");
    SetAppPath("/tmp/app");
    // The file name is asked for after the application path is set. The content covers the line
    // forms: the comment and the lone hyphen are skipped, blanks around the number and the name
    // are trimmed, the text after the last comma is the description, a carriage return is dropped,
    // and a missing description becomes an empty attribute.
    harness::PutFile(TCLIGetExitCodesFileName(),
                     "# number=name,description\n-\n 7 = SEVEN , old text , Seven\r\n12=TWELVE\n");
    bXmlOutPut = 1;
    const std::string text = Printed([] { EXPECT_EQ(XML_DisplayAppExitCodes(), 0); });
    EXPECT_TRUE(IsOneDocument(text));
    ExpectInOrder(text,
                  {"\t<AppReturnCodes>\n", "\t\t<ReturnCode Number=\"7\" Name=\"SEVEN\"  Description=\"Seven\"/>\n",
                   "\t\t<ReturnCode Number=\"12\" Name=\"TWELVE\"  Description=\"\"/>\n\t</AppReturnCodes>"});
    // A skipped line that was parsed after all would show up as number 0, because neither the
    // heading nor the hyphen starts with a digit.
    EXPECT_THAT(text, Not(HasSubstr("Number=\"0\"")));
}

TEST(XmlReports, AFailedTargetFailsTheBufferTest) {
    SDMDevice port = harness::DeviceWithIds(0x2532);
    MGAPI_ReadWriteBufferTestResult entry{};
    EXPECT_EQ(XML_EmitHBAReadWriteBufferTestResult(&port, &entry, 1, false, false), 0);
    // The status field is unsigned, so the negative code is stored as its 32-bit pattern and has
    // to be recognized as a failure in that form.
    entry.iReadWriteBufferTestStatus = static_cast<uint32_t>(-12);
    EXPECT_EQ(XML_EmitHBAReadWriteBufferTestResult(&port, &entry, 1, false, false), -1);
    // The counter is global and grows with the failed entry only: the passing run before it added
    // nothing.
    EXPECT_EQ(g_iDiagTotalErrors, 1);
}

TEST_P(EachSchema, AnEarlierPortsUnreadableVpdFailsTheWholeReport) {
    const harness::Library library;
    // Only the first port becomes unreadable. The report goes on to the second, whose part number
    // is still printed, and must remember the earlier failure for its result of 160.
    const int handle = std::exchange(library.port(0)->DeviceHandle, -1);
    EXPECT_THAT(Printed([] { EXPECT_EQ(XML_EmitAllHBAsVPDData(), 160); }),
                AllOf(HasSubstr("PartNumber="), HasSubstr("Unable to get VPD data for all HBAs!")));
    // The handle goes back before the library is destroyed at the end of the test.
    library.port(0)->DeviceHandle = handle;
}

TEST(XmlReports, CobaltPriorities) {
    const SDMDevice port = harness::DeviceWithIds(0x8432);
    EXPECT_THAT(
        Printed([&] {
            // 0x18 is 8 + 16, so bits 3 and 4 are set and exactly the priorities 3 and 4 are
            // marked with an x.
            XML_EmitCobaltParametersSettingInfo(&port, {.PauseType = 2, .PrioriryPauseMask = 0x18}, false, false);
        }),
        HasSubstr("PriorityPauseMask=\"0x18\"\nPriorityPauseBitMask=\"0[ ] 1[ ] 2[ ] 3[x] 4[x] 5[ ] 6[ ] 7[ ] \"\n"));
}

TEST(TextReports, AllInformationHasItsSectionsInOrder) {
    const harness::Library library;
    const std::string text =
        Printed([&] { EXPECT_EQ(DisplayAllInformationByDevNum(library.port(0)->DeviceNumber), 0); });
    // These texts follow the order of the sections, from the adapter count to the closing time
    // line. LUN 0 is matched with its line breaks so that it has to be a heading of its own.
    ExpectInOrder(text, {"Total Corvan HBA(s) : 2", "Time and date:", "HBA General Information", "Flash Conponent",
                         "HBA VPD Information", "HBA Parameters Settings", "Devices/LUNs Information", "\nLUN 0\n",
                         "Fabric Conection Flags", "Finish in "});
    // The library's adapter is not a converged one, so the section with the FCoE data must be left
    // out.
    EXPECT_THAT(text, Not(HasSubstr("CNA FCoE")));
    // An unknown instance ends the report before any section: the message is the whole output and
    // 8 is returned.
    EXPECT_EQ(Printed([] { EXPECT_EQ(DisplayAllInformationByDevNum(99), 8); }),
              "Unable to locate the specified HBA (Instance 99)!\n");
}

}  // namespace

}  // namespace mgapi
