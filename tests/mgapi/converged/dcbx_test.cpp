// What a converged port has negotiated by DCBX, its FCoE information, and the K4K DCBX regions rewritten from a file.
#include <gtest/gtest.h>

#include <algorithm>

#include "cvsdm/driver/records_cna.hpp"
#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/cna/dcbx.hpp"
#include "mgapi/common/src/cna/dcbx_update.hpp"
#include "mgapi/common/src/cna/general_info.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/mgapi/fwconfig/areas.hpp"

namespace mgapi {
namespace {

using namespace harness;
using support::Bytes;

constexpr uint16_t kK4k = 0x8021, kTundra = 0x8031, kFibreChannel = 0x2532;
constexpr uint16_t kDcbx0 = 0x76, kDcbx1 = 0x85;
/// A region's table: a header with its checksum in the second word, then the settings of both ports.
constexpr size_t kDcbxTableSize = 1016, kDcbxChecksum = 4;

/// Runs a report in XML mode and parses what it wrote.
template <typename Report>
std::string XmlOf(Report report) {
    bXmlOutPut = 1;
    std::string text = harness::Printed(report);
    bXmlOutPut = 0;
    return text;
}

TEST(Dcbx, TheBlockIsDecodedThroughItsTable) {
    const Library library(kK4k);
    ConsoleCapture console;
    ASSERT_EQ(GetCnaDcbxParametersInfo(library.port(0), kDcbxDecoded, false, false), kSuccess);
    const std::string text = console.text();
    // The driver answers three agreeing sets per TLV, FCoE's priority 3 alone in group 1 with half of the link.
    EXPECT_TRUE(support::Contains(text, "DCBX Parameters Details for CNA Instance 0 - ")) << text;
    EXPECT_TRUE(support::Contains(text, "\nDCBX TLV (Type-Length-Value) Data\n=================================\n"));
    EXPECT_TRUE(support::Contains(
        text, "DCBX Parameter Type and Length\n\tDCBX Parameter Length: 48\n\tDCBX Parameter Type: 2\n"));
    EXPECT_TRUE(support::Contains(text,
                                  "DCBX Parameter Information\n\tParameter Type: Local\n\tPad Byte Present: No\n"
                                  "\tDCBX Parameter Valid: Yes\n\tReserved: 0\n"));
    EXPECT_TRUE(support::Contains(text, "\tParameter Type: Remote\n"));
    EXPECT_TRUE(support::Contains(text, "\tParameter Type: Current\n"));
    EXPECT_TRUE(
        support::Contains(text, "\tPriority Group ID of Priority 3: 1\n\tPriority Group ID of Priority 2: 0\n"));
    EXPECT_TRUE(support::Contains(text, "\tPriority Group 1 Percentage: 50\n"));
    EXPECT_TRUE(support::Contains(text, "\n\tNumber of Traffic Classes Supported: 2\n"));
    EXPECT_TRUE(support::Contains(text, "\tPFC Enabled on Priority 3: Yes\n\tPFC Enabled on Priority 4: No\n"));
    EXPECT_TRUE(support::Contains(text, "\tApplication Protocol ID: 35078\n"));
    EXPECT_TRUE(support::Contains(text, "\tBit 3 Protocol Traffic Enabled on Priority 3: 1\n"));
}

TEST(Dcbx, RawDataIsFifteenLinesOfEightBytes) {
    const Library library(kTundra);
    ConsoleCapture console;
    ASSERT_EQ(GetCnaDcbxParametersInfo(library.port(0), kDcbxRaw, false, false), kSuccess);
    const std::string text = console.diagnostics();
    const size_t dump = text.find("=================================\n");
    ASSERT_NE(dump, std::string::npos) << text;
    const std::vector<std::string_view> lines = support::Split(std::string_view(text).substr(dump + 34), '\n');
    ASSERT_EQ(lines.size(), 16U) << text;
    EXPECT_EQ(lines[0], "30 04 08 00 00 01 00 00 ");
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(lines[i].size(), 24U) << i;
}

TEST(Dcbx, DocumentsAreWellFormed) {
    const Library library(kK4k);
    for (const int form : {kDcbxDecoded, kDcbxRaw}) {
        const std::string document =
            XmlOf([&] { EXPECT_EQ(GetCnaDcbxParametersInfo(library.port(0), form, true, true), kSuccess); });
        EXPECT_EQ(harness::XmlDocumentFault(document), "");
        EXPECT_TRUE(
            support::Contains(document, form == kDcbxRaw ? "<DCBXParametersRawData>" : "<PriorityGroup1Percentage>50"));
    }
    EXPECT_EQ(harness::XmlDocumentFault(
                  XmlOf([&] { EXPECT_EQ(DisplayCNAGeneralInfo(library.port(0), true, true), kSuccess); })),
              "");
}

TEST(Dcbx, APortThatIsNotConvergedIsRefusedAsAFailure) {
    const Library library(kFibreChannel);
    ConsoleCapture console;
    EXPECT_EQ(GetCnaDcbxParametersInfo(library.port(0), kDcbxDecoded, false, false), kAdapterNotFound);
    EXPECT_EQ(DisplayCNAGeneralInfo(library.port(0), false, false), kAdapterNotFound);
    EXPECT_EQ(GetCnaDcbxParametersInfo(nullptr, kDcbxDecoded, false, false), kAdapterNotFound);
    const auto lines = console.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(support::Contains(lines[0], "Selected adapter is not a Converged Network adapter (Instance 0 - "))
        << lines[0];
}

TEST(FcoeGeneralInfo, InXmlAPortThatIsNotConvergedGivesOneDocument) {
    const Library library(kFibreChannel);
    struct Case {
        bool header, footer;
    };
    // The refusal comes after the HBA element is opened, so the footer flag must close it before the document ends.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        const std::string document =
            XmlOf([&] { EXPECT_EQ(DisplayCNAGeneralInfo(library.port(0), c.header, c.footer), kAdapterNotFound); });
        SCOPED_TRACE(document);
        EXPECT_TRUE(support::Contains(document, "Selected adapter is not a Converged Network adapter (Instance 0 - "));
        if (c.header && c.footer) {
            EXPECT_EQ(harness::XmlDocumentFault(document), "");
        }
        EXPECT_EQ(support::Contains(document, "</HBA>"), c.footer);
        EXPECT_EQ(support::Contains(document, "<HBA>"), c.header);
    }
}

TEST(Dcbx, AFailedReadIsReported) {
    const Library library(kK4k);
    FailChannel(Callback::CnaDcbxParam);
    ConsoleCapture console;
    EXPECT_EQ(GetCnaDcbxParametersInfo(library.port(0), kDcbxDecoded, false, false), kDcbxUnreadable);
    EXPECT_TRUE(support::Contains(console.text(), "Error getting DCBX parameters for CNA instance 0 - "))
        << console.text();
}

// ---- General information

std::vector<std::string> GeneralInfo(const SDMDevice* port) {
    ConsoleCapture console;
    DisplayCNAGeneralInfo(const_cast<SDMDevice*>(port), false, false);
    std::vector<std::string> fields;
    for (const std::string& line : console.lines()) {
        if (support::Contains(line, "                 : ") || support::Contains(line, "            : "))
            fields.push_back(line);
    }
    return fields;
}

TEST(FcoeGeneralInfo, AddressingModeFollowsTheFabricParameter) {
    const Library library(kK4k);
    struct Case {
        uint16_t fabricParam;
        const char* mode;
    };
    // The device library reports 0x8000 unless the driver says that the server provided the address.
    for (const Case& c : {Case{0, "FPMA"}, Case{0x0200, "SPMA"}, Case{0x8200, "SPMA"}}) {
        PatchAnswer(Callback::CnaPort, offsetof(cvsdm::cv_cna_port_cb, data.fabric_param),
                    support::BytesOf(support::le16(c.fabricParam)));
        const auto fields = GeneralInfo(library.port(0));
        EXPECT_NE(std::ranges::find(fields, std::string("Addressing Mode                : ") + c.mode), fields.end())
            << c.fabricParam;
        ClearFaults();
    }
}

TEST(FcoeGeneralInfo, AFailedPortReadShowsZeros) {
    const Library library(kTundra);
    FailChannel(Callback::CnaPort);
    const auto fields = GeneralInfo(library.port(0));
    const std::vector<std::string> expected = {
        "CNA FW Version                 : " + support::Format("%02d.%02d.%02d", 0, 0, 0),
        "VN Port MAC Address            : 00:00:00:00:00:00",
        "VLAN ID                        : 0",
        "Max Frame Size                 : 2500 (Baby Jumbo)",
        "Addressing Mode                : SPMA",
    };
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(fields[i], expected[i]);
    EXPECT_TRUE(fields[0].starts_with("CNA FW Version                 : ")) << fields[0];
}

TEST(FcoeGeneralInfo, TheDriversAnswerIsShown) {
    const Library library(kK4k);
    const auto fields = GeneralInfo(library.port(0));
    ASSERT_EQ(fields.size(), 4U);
    EXPECT_TRUE(fields[0].starts_with("VN Port MAC Address            : 0E:FC:00:")) << fields[0];
    EXPECT_EQ(fields[1], "VLAN ID                        : 1002");
}

// ---- The K4K regions

/// A file that holds both regions' images, each with `mac` as its source MAC address and a changed byte.
std::string DcbxFile(const Bytes& mac) {
    Bytes file(2048, 0);
    for (const uint16_t region : {kDcbx0, kDcbx1}) {
        Bytes image = ReadRegion(0, region);
        image.resize(1024);
        std::ranges::copy(mac, image.begin() + 36);
        support::SealSum32(support::MutableByteView(image).first(kDcbxTableSize), kDcbxChecksum);
        std::ranges::copy(image, file.begin() + (region == kDcbx0 ? 0 : 1024));
    }
    return DataFile(file, "/tmp/dcbx.dat");
}

Bytes SourceMac(uint16_t region) {
    const Bytes image = ReadRegion(0, region);
    return Bytes(image.begin() + 36, image.begin() + 44);
}

TEST(DcbxRegions, EachRegionKeepsItsOwnAddressAndASoundChecksum) {
    const Library library(kK4k);
    WriteRegion(0, kDcbx0, Bytes{1, 1, 1, 1, 1, 1, 1, 1}, 36);
    WriteRegion(0, kDcbx1, Bytes{2, 2, 2, 2, 2, 2, 2, 2}, 36);
    const std::string file = DcbxFile(Bytes(8, 0xAB));
    ConsoleCapture console;
    ASSERT_EQ(XMFGUpdateDCBXParametersFromFileToHBAPort(library.port(0), file.c_str(), 2), kSuccess) << console.text();
    EXPECT_EQ(console.lines().back(), "Success");
    EXPECT_EQ(SourceMac(kDcbx0), Bytes(8, 1));
    EXPECT_EQ(SourceMac(kDcbx1), Bytes(8, 2));
    for (const uint16_t region : {kDcbx0, kDcbx1}) {
        const Bytes image = ReadRegion(0, region);
        EXPECT_EQ(support::Sum32(support::ByteView(image).first(kDcbxTableSize)), 0U) << std::hex << region;
    }
}

TEST(DcbxRegions, TheFirstFailingRegionDecides) {
    const Library library(kK4k);
    const std::string file = DcbxFile(Bytes(8, 0));
    ConsoleCapture console;
    // Only the first region's write fails, also when it is sent once more.
    AnswerStatus(Callback::WriteFlash, 11, {.times = 2});
    EXPECT_EQ(XMFGUpdateDCBXParametersFromFileToK4KHBAPort(library.port(0), file.c_str(), 2), kEportConfigUpdateFailed);
    EXPECT_EQ(console.lines().back(), "Unable to update EPort config data of HBA instance 0");

    console.clear();
    EXPECT_EQ(XMFGUpdateDCBXParametersFromFileToAllK4KHBAs("/tmp/missing.dat", 2, 0xFFFF), kFileOpenFailed);
    EXPECT_EQ(console.lines().back(), "Unable to open file '/tmp/missing.dat' for reading!");
    EXPECT_EQ(XMFGUpdateDCBXParametersFromFileToAllK4KHBAs(file.c_str(), 2, 0xFFFF), kSuccess) << console.text();
    AnswerStatus(Callback::WriteFlash, 11);
    EXPECT_EQ(XMFGUpdateDCBXParametersFromFileToAllHBAs(file.c_str(), 2, 0xFFFF), kDcbxUpdateFailed);
}

TEST(DcbxRegions, InXmlAPortUpdateIsOneDocument) {
    const Library library(kK4k);
    const std::string file = DcbxFile(Bytes(8, 0));
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        if (fails) AnswerStatus(Callback::WriteFlash, 11);
        const std::string document = XmlOf([&] {
            EXPECT_EQ(XMFGUpdateDCBXParametersFromFileToK4KHBAPort(library.port(0), file.c_str(), 2),
                      fails ? kEportConfigUpdateFailed : kSuccess);
        });
        EXPECT_EQ(harness::XmlDocumentFault(document), "");
        EXPECT_EQ(document.find("<?xml"), document.rfind("<?xml")) << document;
        EXPECT_FALSE(support::Contains(document, "Updating Eport Parameters")) << document;
        EXPECT_TRUE(support::Contains(
            document, fails ? "Unable to update EPort config data of HBA instance 0" : "<Reboot> 1 </Reboot>"))
            << document;
    }
}

TEST(DcbxRegions, NoRoomForTheWorkBufferIsReportedAndWritesNothing) {
    const Library library(kK4k);
    const std::string file = DcbxFile(Bytes(8, 0xAB));
    const Bytes before = AdapterState();
    ConsoleCapture console;
    int status = -1;
    {
        const AllocationFailures refuse([](size_t size) { return size == kDcbxWorkBufferSize; });
        status = XMFGUpdateDCBXParametersFromFileToK4KHBAPort(library.port(0), file.c_str(), 2);
    }
    EXPECT_EQ(status, kOutOfMemory);
    ASSERT_FALSE(console.lines().empty());
    EXPECT_EQ(console.lines().back(), "Unable to allocate memory!");
    EXPECT_EQ(AdapterState(), before);
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
}

TEST(DcbxRegions, NoPortIsAFailure) {
    const Library library(kK4k);
    const std::string file = DcbxFile(Bytes(8, 0));
    Bytes work(kDcbxWorkBufferSize);
    ConsoleCapture console;
    EXPECT_EQ(XMFGUpdateDCBXParametersFromFileToHBAPort(nullptr, file.c_str(), 2), kAdapterNotFound);
    EXPECT_EQ(UpdateK4KDCBXParametersFromDatFile(nullptr, file.c_str(), work, kDcbx0), kAdapterNotFound);
    // Without a file name there is no file check whose status could stand for the missing port.
    EXPECT_EQ(UpdateK4KDCBXParametersFromDatFile(nullptr, nullptr, work, kDcbx0), kAdapterUnsupported);
    EXPECT_EQ(console.lines(), std::vector<std::string>(3, "Adapter not found!"));
    EXPECT_EQ(XMFGUpdateDCBXParametersFromFileToK4KHBAPort(library.port(0), file.c_str(), 3), kDcbxUpdateFailed);
}

}  // namespace
}  // namespace mgapi
