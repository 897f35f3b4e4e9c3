// The monitors, logs, panic log, firmware update and general information of the Cobalt management processor, read
// through the console as a user would see them.
#include <gmock/gmock.h>
#include <pugixml.hpp>

#include <sys/resource.h>

#include <cstring>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/cna/cobalt_channel.hpp"
#include "mgapi/common/src/cna/cobalt_firmware.hpp"
#include "mgapi/common/src/cna/cobalt_logs.hpp"
#include "mgapi/common/src/cna/cobalt_statistics.hpp"
#include "mgapi/common/src/xml/cobalt_reports.hpp"
#include "support/endian.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"
#include "tests/mgapi/cobalt/fake_processor.hpp"

namespace mgapi {
namespace {

using cobalt_test::AddEngine;
using cobalt_test::Call;
using cobalt_test::TheProcessor;
using harness::UseConfiguration;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Converts `value` to `Field`, whose own layout fixes the byte order, and copies its bytes in at
// offset `at`. Copying avoids any alignment demand on the offset. There is no bounds check, so the
// caller must have sized the vector to at least `at + sizeof(Field)`.
template <typename Field, typename Value>
void Put(std::vector<uint8_t>& bytes, size_t at, Value value) {
    const Field field(value);
    std::memcpy(bytes.data() + at, &field, sizeof(field));
}

/// Counters 1, 2, 3 ... in `size` bytes.
std::vector<uint8_t> Counters(size_t size) {
    std::vector<uint8_t> block(size);
    // Only the lowest byte of a little-endian counter is set, so the values are right up to 255;
    // the largest block used here, 1528 bytes, ends at 1520 / 8 + 1 = 191. A tail shorter than
    // eight bytes stays zero: 12 bytes give one counter and four zero bytes.
    for (size_t at = 0; at + 8 <= size; at += 8) block[at] = static_cast<uint8_t>(at / 8 + 1);
    return block;
}

/// The size that WithoutMemoryEachStepFailsAsItOwes refuses at the moment.
size_t g_refusedSize = 0;

// Parses captured output and fails the running test, without stopping it, if the text is not
// well-formed XML.
pugi::xml_document Document(const std::string& text) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    EXPECT_TRUE(parsed) << parsed.description() << "\n" << text;
    // Searching from the back also catches a second declaration: its position would be greater
    // than 0, so output made of two documents fails here.
    EXPECT_EQ(text.rfind("<?xml"), 0U) << text;
    return document;
}

// ---- Statistics

struct MonitorCase {
    const char* name;
    std::function<int32_t(SDMDevice*)> run;
    // Data type and context under which the processor is given the block; they are the
    // InfoDataType and InfoContext of a request.
    std::pair<uint32_t, uint32_t> block;
    // Bytes in the full block, eight to a counter.
    size_t size;
    // Element directly below HBA that holds the counters.
    const char* section;
    const char* element;  ///< of the second counter
};

// In the Ethernet and FC calls the first number after the device picks the LIF (1) or the port
// (0), and the second picks the port. The FC port row asks for port 2 and gets context 5, the same
// context that port 1 leads to in PortsAreSelectedAsTheyAreAskedFor.
const MonitorCase kMonitors[] = {
    {"ASIC", GetCobaltStatisticsASIC, {5, 0}, 1528, "ASICPortStatistics", "CPU_TX_0_Drop_ACL"},
    {"CPU", GetCobaltStatisticsCPU, {4, 6}, 64, "NumberOfErrors", "NumberOfPackets_Ingress"},
    {"Ethernet LIF",
     [](SDMDevice* d) { return GetCobaltStatisticsEthernet(d, 1, 0); },
     {4, 0},
     64,
     "EthernetLIFPortStatistics",
     "NumberOfPackets_Ingress"},
    {"Ethernet port",
     [](SDMDevice* d) { return GetCobaltStatisticsEthernet(d, 0, 0); },
     {3, 0},
     408,
     "EthernePortStatistics",
     "NumberOfPackets_Ingress"},
    {"FC LIF",
     [](SDMDevice* d) { return GetCobaltStatisticsFC(d, 1, 0); },
     {4, 2},
     64,
     "FCLIFStatistics",
     "NumberOfPackets_Ingress"},
    {"FC port",
     [](SDMDevice* d) { return GetCobaltStatisticsFC(d, 0, 2); },
     {3, 5},
     192,
     "FCPortStatistics",
     "NumberOfPackets_Ingress"},
    {"NSL",
     [](SDMDevice* d) { return GetCobaltStatisticsNSL(d, 0); },
     {3, 2},
     408,
     "NSLPortStatistics",
     "NumberofTransmittedPacketsEqual64bytes"},
};

// Runs each monitor twice against a processor that holds just that monitor's block, first in full
// and then cut off inside the second counter. Both runs must succeed and give a document that
// parses.
TEST(CobaltStatistics, EveryMonitorWritesOneDocument) {
    SDMDevice& engine = AddEngine(4);
    bXmlOutPut = 1;
    for (const MonitorCase& monitor : kMonitors) {
        TheProcessor().blocks = {{monitor.block, Counters(monitor.size)}};
        harness::ConsoleCapture console;
        EXPECT_EQ(monitor.run(&engine), 0) << monitor.name;
        // The nodes below are handles into this document, so it has to stay alive as long as they
        // are used.
        const pugi::xml_document document = Document(console.text());
        const pugi::xml_node hba = document.child("Corvan").child("HBA");
        EXPECT_STREQ(document.child("Corvan").child_value("Status"), " 0 ") << monitor.name;
        const pugi::xml_node section = hba.child(monitor.section);
        ASSERT_TRUE(section) << monitor.name << "\n" << console.text();
        // Searches all levels below HBA, since the counter may sit deeper than the section itself.
        // If the element is missing, the null node gives an empty string and the check fails. The
        // second counter has the value 8 / 8 + 1 = 2.
        EXPECT_THAT(hba.find_node([&](pugi::xml_node node) { return std::strcmp(node.name(), monitor.element) == 0; })
                        .child_value(),
                    HasSubstr("2"))
            << monitor.name;

        // A block that ends early still closes its section.
        TheProcessor().blocks = {{monitor.block, Counters(12)}};
        // Without this the second document would follow the first in the captured text, and
        // Document would find a declaration that is not at the start.
        console.clear();
        EXPECT_EQ(monitor.run(&engine), 0) << monitor.name;
        EXPECT_TRUE(Document(console.text()).child("Corvan").child("HBA")) << monitor.name;
    }
}

// Checks the ASIC section from end to end, where the table test looks at one counter of it.
TEST(CobaltStatistics, TheAsicBlockIsNamedThroughout) {
    SDMDevice& engine = AddEngine(4);
    bXmlOutPut = 1;
    TheProcessor().blocks = {{{5, 0}, Counters(1528)}};
    harness::ConsoleCapture console;
    ASSERT_EQ(GetCobaltStatisticsASIC(&engine), 0);
    const pugi::xml_document document = Document(console.text());
    const pugi::xml_node section = document.child("Corvan").child("HBA").child("ASICPortStatistics");
    // The number of elements is not the number of counters: 1528 bytes hold 1528 / 8 = 191
    // counters, and the section has 192 children.
    EXPECT_EQ(std::distance(section.begin(), section.end()), 192);
    // A missing child also reads as an empty string, so this proves both that the element exists
    // and that it has a value.
    EXPECT_STRNE(section.child_value("EgressQueuePacketBuffer_Correctable_Errors"), "");
    EXPECT_THAT(section.last_child().child_value(), HasSubstr("191"));  // the last row reads offset 1520
}

TEST(CobaltStatistics, TextShowsTheHeadingAndTheCounters) {
    SDMDevice& engine = AddEngine(4);
    std::vector<uint8_t> block = Counters(64);
    // Replaces the 1 that Counters put there, so that the egress line cannot match by its position
    // in the sequence.
    block[0] = 0x05;
    // Byte 3 of the second counter weighs 2^24, which shows that more than the lowest byte is
    // read.
    block[8 + 3] = 0x01;  // 16777216 + 2
    TheProcessor().blocks = {{{4, 6}, block}};
    harness::ConsoleCapture console;
    ASSERT_EQ(GetCobaltStatisticsCPU(&engine), 0);
    const std::string text = console.text();
    EXPECT_THAT(text, HasSubstr(std::string(54, '-') + "\nCPU Monitoring Details\n" + std::string(54, '-') + "\n"));
    EXPECT_THAT(text, HasSubstr("\nNumber of Packets\n"));
    EXPECT_THAT(text, HasSubstr("Number of Packets (Egress): 5\n"));
    EXPECT_THAT(text, HasSubstr("Number of Packets (Ingress): 16777218\n"));
    // This is the counter at offset 40, untouched since Counters: 40 / 8 + 1 = 6.
    EXPECT_THAT(text, HasSubstr("Number of Errors (Ingress: 6\n"));

    TheProcessor().blocks = {{{4, 2}, Counters(64)}};
    console.clear();
    ASSERT_EQ(GetCobaltStatisticsFC(&engine, 1, 0), 0);
    EXPECT_THAT(console.lines(), Contains("FCt LIF Statistics Details (Port 0)"));
    console.clear();
    // Prints a block that is already at hand, without a request. The arguments run the other way
    // round from GetCobaltStatisticsFC: here the port comes first and the LIF flag second.
    CobaltPrintFCStats(Counters(64), 0, 1);
    EXPECT_THAT(console.lines(), Contains("FC LIF Statistics Details (Port 0)"));
}

// First a lone engine, where a request for the second port has nowhere to go, then two engines,
// where the recorded requests show which handle, data type and context each call leads to.
TEST(CobaltStatistics, PortsAreSelectedAsTheyAreAskedFor) {
    SDMDevice& engine = AddEngine(4);
    harness::ConsoleCapture console;
    // The refusal is silent: status 8 with no text, unlike a null device, which gives the same
    // status together with a message.
    EXPECT_EQ(GetCobaltStatisticsEthernet(&engine, 0, 1), 8);  // no partner port
    EXPECT_EQ(GetCobaltStatisticsNSL(&engine, 1), 8);
    EXPECT_THAT(console.text(), IsEmpty());
    EXPECT_TRUE(TheProcessor().calls.empty());

    // `engine` is used again after this call, so adding an engine must leave references to earlier
    // ones valid.
    AddEngine(5);
    // The results of these four calls are ignored because no block has been provided; what counts
    // is the request that each one leaves in `calls`.
    GetCobaltStatisticsEthernet(&engine, 0, 2);
    GetCobaltStatisticsEthernet(&engine, 1, 1);
    GetCobaltStatisticsFC(&engine, 0, 1);
    GetCobaltStatisticsNSL(&engine, 1);
    std::vector<std::array<uint32_t, 3>> asked;
    for (const Call& call : TheProcessor().calls) {
        const auto& info = call.manage().Parameters.ap.CobaltInfo;
        // The handle is cast so that it fits in one array with the two request fields, which lets
        // a whole request be compared at once.
        asked.push_back({static_cast<uint32_t>(call.handle), info.InfoDataType, info.InfoContext});
    }
    // Only the network interface goes through the partner port.
    EXPECT_THAT(asked, ElementsAre(std::array<uint32_t, 3>{5, 3, 1}, std::array<uint32_t, 3>{5, 4, 1},
                                   std::array<uint32_t, 3>{5, 3, 5}, std::array<uint32_t, 3>{6, 3, 3}));
}

// The statuses differ between monitors, and so does the text. ASIC and CPU share 1112, but only
// the CPU monitor prints a line for it.
TEST(CobaltStatistics, FailuresAreReportedAsEachMonitorDoes) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().refuse = [](const Call&) { return cobalt_test::kBusy; };
    harness::ConsoleCapture console;
    EXPECT_EQ(GetCobaltStatisticsASIC(&engine), 1112);
    EXPECT_EQ(GetCobaltStatisticsEthernet(&engine, 0, 0), 1113);
    EXPECT_EQ(GetCobaltStatisticsFC(&engine, 0, 0), 1114);
    // Checked before the talkative monitors run, so the list at the end holds just the lines of
    // the last three calls.
    EXPECT_THAT(console.lines(), IsEmpty());
    EXPECT_EQ(GetCobaltStatisticsCPU(&engine), 1112);
    EXPECT_EQ(GetCobaltStatisticsNSL(&engine, 0), 1115);
    // The null check answers with 8 although the processor is still refusing, so it comes before
    // the request.
    EXPECT_EQ(GetCobaltStatisticsASIC(nullptr), 8);
    EXPECT_THAT(console.lines(),
                ElementsAre("Error getting CPU statistics of selected FCoE engine (Instance 4 - CV8432)!",
                            "Error getting Network Interface statistics (NSL) of selected FCoE engine (Instance 4 - "
                            "CV8432)!",
                            "Unable to find the specified FCoE engine!"));
}

// The processor answers with 8000 bytes, more than the span takes, and the copy has to stop at the
// end of the span.
TEST(CobaltStatistics, TheMacCountersFillNoMoreThanTheBuffer) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().blocks = {{{3, 0}, std::vector<uint8_t>(8000, 0x77)}};
    // One byte longer than the span handed over; the last byte is a guard that must still be 0
    // afterwards.
    std::vector<uint8_t> buffer(4097, 0);
    EXPECT_EQ(GetLinuxXGMACStats(&engine, std::span(buffer).first(4096)), 0);
    EXPECT_EQ(buffer[4095], 0x77);
    EXPECT_EQ(buffer[4096], 0);
    TheProcessor().refuse = [](const Call&) { return cobalt_test::kBusy; };
    EXPECT_EQ(GetLinuxXGMACStats(&engine, buffer), 480);
    EXPECT_EQ(GetLinuxXGMACStats(nullptr, buffer), 8);
}

// ---- Logs

void PutLog(std::vector<uint8_t>& layout, size_t index, uint16_t id, uint16_t entries, uint16_t size,
            const char* name) {
    // A four-byte head precedes records of 28 bytes, so the records start at 4, 32, 60 and so on.
    const size_t at = 4 + 28 * index;
    Put<support::le16>(layout, at, id);
    Put<support::le16>(layout, at + 2, entries);
    Put<support::le16>(layout, at + 4, size);
    // At most 15 bytes are copied into a layout that starts zeroed, so the name stays terminated.
    // "Eth ACL Ingress" uses exactly 15.
    std::memcpy(layout.data() + at + 8, name, std::min<size_t>(std::strlen(name), 15));
}

// Builds the answer to a layout request: the number of logs in the first two bytes, then one
// record for each tuple of id, entries, entry size and name.
std::vector<uint8_t> Layout(std::initializer_list<std::tuple<uint16_t, uint16_t, uint16_t, const char*>> logs) {
    std::vector<uint8_t> layout(4 + 28 * logs.size());
    Put<support::le16>(layout, 0, static_cast<uint16_t>(logs.size()));
    size_t index = 0;
    for (const auto& [id, entries, size, name] : logs) PutLog(layout, index++, id, entries, size, name);
    return layout;
}

// Works on the log table directly, without a device. The table is shared by all the log routines,
// so it has to be freed between one build and the next.
TEST(CobaltLogs, TheLayoutNamesEachLog) {
    BuildLogTableEntryList(Layout({{8, 4, 16, " Link Events   "}, {9, 2, 8, "DCX"}, {1, 0, 0, "\tLearn"}}));
    const auto& logs = GetCobaltLogTableList();
    ASSERT_EQ(logs.size(), 3U);
    // Offset is where the record starts in the layout, not where the log's data lie.
    EXPECT_EQ(logs[0].Offset, 4);
    EXPECT_EQ(logs[1].Offset, 32);
    EXPECT_EQ(logs[2].Offset, 60);
    // Blanks and tabs at either end of the name are dropped; blanks inside it stay.
    EXPECT_EQ(logs[0].LogName, "Link Events");
    EXPECT_EQ(logs[2].LogName, "Learn");
    EXPECT_EQ(FindLogEntryInCobaltLogTableList(9)->EntrySize, 8);
    EXPECT_EQ(FindLogEntryInCobaltLogTableList(7), nullptr);

    FreeCobaltLogTableList();
    std::vector<uint8_t> many(4 + 28 * 300);
    // 0x2C and 0x01 are the little-endian count 0x012C = 300, which does not fit in one byte. The
    // records are all zero, so 300 entries also means that equal ids and empty names are kept.
    many[0] = 0x2C;
    many[1] = 0x01;
    BuildLogTableEntryList(many);
    EXPECT_EQ(GetTotalEntriesInCobaltLogTableList(), 300);
    FreeCobaltLogTableList();
    // The count still says 300, but 4 + 28 * 10 = 284 bytes hold ten records.
    many.resize(4 + 28 * 10);  // a layout that claims more than it holds
    BuildLogTableEntryList(many);
    EXPECT_EQ(GetTotalEntriesInCobaltLogTableList(), 10);
}

// Builds one log's data: a four-byte head with the index of the oldest entry, then slots of `size`
// bytes. An entry must not be longer than `size`, or it runs into the next slot or, for the last
// one, past the buffer. An entry that fills its slot has no terminator.
std::vector<uint8_t> LogData(uint16_t head, std::initializer_list<const char*> entries, size_t size) {
    std::vector<uint8_t> data(4 + size * entries.size());
    Put<support::le16>(data, 0, head);
    size_t at = 4;
    for (const char* entry : entries) {
        std::memcpy(data.data() + at, entry, std::strlen(entry));
        at += size;
    }
    return data;
}

// The slots form a ring that is read from the head on and wraps at the end.
TEST(CobaltLogs, EntriesAreShownOldestFirst) {
    SDMDevice& engine = AddEngine(4);
    UseConfiguration("node.cobalt.logs.linkevents.enable=1\nnode.cobalt.logs.dcx.enable=1\n");
    // The layout is served under {1, 0}, and each log's data under {2, log id}.
    TheProcessor().blocks = {{{1, 0}, Layout({{8, 4, 16, "Link Events"}, {9, 2, 8, "DCX"}})},
                             {{2, 8}, LogData(2, {"link up", "  ", "link down", "speed 10G"}, 16)},
                             {{2, 9}, LogData(0, {"", " "}, 8)}};
    harness::ConsoleCapture console;
    EXPECT_EQ(DisplayCobaltLogDataPerLogID(&engine, 8), 0);
    EXPECT_EQ(DisplayCobaltLogDataPerLogID(&engine, 9), 0);
    const std::string rule(39, '-');
    // With the head at 2 the slots are read in the order 2, 3, 0, 1: "link down", "speed 10G",
    // "link up", and the blank one is left out. Log 9 has nothing but blank slots, which gives the
    // single line "No data".
    EXPECT_THAT(console.lines(), ElementsAre(rule, "LogID=8 LogName=Link Events", rule, "link down", "speed 10G",
                                             "link up", rule, "LogID=9 LogName=DCX", rule, "No data"));
    EXPECT_EQ(GetTotalEntriesInCobaltLogTableList(), 0);  // each display frees what it built
}

// A log that its setting turns off is treated like one the processor does not have: it is missing
// from the listing, and asking for it gives the message for an unknown id.
TEST(CobaltLogs, OnlyEnabledLogsAreShown) {
    SDMDevice& engine = AddEngine(4);
    // The key for log 4 is not formed from the name in the layout: the processor calls it "Eth ACL
    // Ingress", the setting ethernetingress.
    UseConfiguration("node.cobalt.logs.ethernetingress.enable=0\nnode.cobalt.logs.dcx.enable=1\n");
    TheProcessor().blocks = {{{1, 0}, Layout({{4, 1, 8, "Eth ACL Ingress"}, {9, 3, 8, "DCX"}})}};
    harness::ConsoleCapture console;
    EXPECT_EQ(DisplayCobaltLogDataPerLogID(&engine, 4), 1117);
    EXPECT_THAT(console.lines(), ElementsAre("Unable to find matching Log ID (Log id=4) in database of selected FCoE "
                                             "engine (Instance 4 - CV8432)!"));
    EXPECT_EQ(TheProcessor().calls.size(), 1U);  // the layout only

    console.clear();
    EXPECT_EQ(ListCobaltLogEntryLayOut(&engine), 0);
    const auto lines = console.lines();
    EXPECT_THAT(lines, Contains("Log ID                           : 9"));
    EXPECT_THAT(lines, Contains("Log Name                         : DCX"));
    EXPECT_THAT(lines, Contains("Number of Entries                : 3"));
    EXPECT_THAT(lines, Not(Contains("Log ID                           : 4")));
    // With no device the listing gives 1120, the status of a refused layout, and not the 8 that
    // DisplayCobaltLogDataPerLogID gives for a null device.
    EXPECT_EQ(ListCobaltLogEntryLayOut(nullptr), 1120);

    TheProcessor().refuse = [](const Call&) { return cobalt_test::kBusy; };
    console.clear();
    // The layout is the first thing requested, so its failure ends the display before any log data
    // are asked for.
    EXPECT_EQ(DisplayCobaltLogDataPerLogID(&engine, 9), 1120);
    EXPECT_THAT(console.lines(),
                ElementsAre("Error getting log entry layout of selected FCoE engine (Instance 4 - CV8432)!"));
}

TEST(CobaltLogs, TheEntriesAreOneDocumentInXml) {
    SDMDevice& engine = AddEngine(4);
    UseConfiguration("node.cobalt.logs.dcx.enable=1\n");
    TheProcessor().blocks = {{{1, 0}, Layout({{9, 2, 8, "DCX"}})}, {{2, 9}, LogData(0, {"dcx on", "dcx off"}, 8)}};
    bXmlOutPut = 1;
    harness::ConsoleCapture console;
    EXPECT_EQ(DisplayCobaltLogDataPerLogID(&engine, 9), 0);
    const pugi::xml_document document = Document(console.text());
    EXPECT_STREQ(document.child("Corvan").child("FCoELogs").child("LogID").attribute("LogName").value(), "DCX");
}

// Compares the XML fragment character by character, so a change in tabs or line breaks fails here
// too.
TEST(CobaltLogs, EachEntryIsNumberedAndABlankOneHasNoData) {
    SDMDevice& engine = AddEngine(4);
    bXmlOutPut = 1;
    // The log's name and its number of entries come from this table and not from the data, so it
    // must be built before the entries are written.
    BuildLogTableEntryList(Layout({{8, 3, 8, "Link"}}));
    std::vector<uint8_t> data = LogData(0, {" up\t", " \t  ", "down"}, 8);
    int result = -1;
    // A blank slot keeps its number and says "No Data", whereas the text display leaves it out.
    EXPECT_EQ(harness::Printed([&] { result = XML_EmitPrintSpecificLogData(&engine, data, 8, false, false); }),
              "<FCoELogs>\n\t\t<LogID ID=\"8\"\n\t\tLogName=\"Link\"/>\n"
              "\t\t<Entry  No=\"0\"\n\t\tInfo=\"up\"/>\n"
              "\t\t<Entry  No=\"1\"\n\t\tInfo=\"No Data\"/>\n"
              "\t\t<Entry  No=\"2\"\n\t\tInfo=\"down\"/>\n</FCoELogs>\n");
    EXPECT_EQ(result, 0);
    // A buffer that holds fewer entries than the table claims shows only those.
    data.resize(4 + 8);
    const std::string shorter = harness::Printed([&] { XML_EmitPrintSpecificLogData(&engine, data, 8, false, false); });
    EXPECT_THAT(shorter, AllOf(HasSubstr("No=\"0\""), Not(HasSubstr("No=\"1\""))));
    // XML_EmitPrintSpecificLogData leaves the shared table as it was, so the test that built it
    // frees it.
    FreeCobaltLogTableList();
}

/// A panic block with `count` entries of 16 bytes and the head at 1.
std::vector<uint8_t> PanicBlock(uint32_t type, uint32_t cause, uint32_t count) {
    // The block is 168 bytes of header, the entries, and 5592 bytes of statistics. With three
    // entries the statistics start at 168 + 48 = 216 and the whole block is 5808 bytes.
    const size_t snapshots = 168 + count * 16;
    std::vector<uint8_t> block(snapshots + 5592);
    const auto put = [&](size_t at, uint32_t value) { Put<support::le32>(block, at, value); };
    put(0, 1);
    put(4, type);
    put(8, 0x80001234);
    put(12, cause);
    put(16, 0x10000003);
    // 32 register words at offsets 20 to 144. Each holds 0x100 plus its number, so a printed value
    // tells which register it was read from: register 29, sp, shows 0x11d.
    for (uint32_t number = 0; number < 32; ++number) put(20 + 4 * number, 0x100 + number);
    put(152, count);
    put(156, 16);
    // The head makes slot 1 the oldest, so three entries come out as "second", "third", "first".
    put(160, 1);
    const char* entries[] = {"first", "second", "third"};
    // There are three texts; with a higher count the further slots would stay blank.
    for (uint32_t index = 0; index < count && index < 3; ++index) {
        std::memcpy(block.data() + 168 + 16 * index, entries[index], std::strlen(entries[index]));
    }
    block[snapshots] = 9;  // the first ASIC counter
    return block;
}

// Covers the decoding of type and cause, the order of the entries, the registers and statistics,
// and then counts that are too large or zero.
TEST(CobaltLogs, ThePanicLogIsDecoded) {
    SDMDevice& engine = AddEngine(4);
    struct Case {
        uint32_t type, cause;
        const char* line;
    };
    // The exception code is in bits 2 to 6 of the cause: 12 >> 2 = 3 is TLBS and 0x7C >> 2 = 31 is
    // Res. Types 3 and 4 are not described as CPU exceptions, although they carry the same cause
    // 12.
    const Case cases[] = {
        {2, 12, "Type is CPU Exception(TLBS)"},
        {3, 12, "Type is Solicited Panic(0x3)"},
        {4, 12, "Type is Unknown Exception"},
        {2, 0x7C, "Type is CPU Exception(Res)"},
    };
    for (const Case& test : cases) {
        TheProcessor().blocks = {{{7, 0}, PanicBlock(test.type, test.cause, 3)}};
        // A new capture for each case, so a line from an earlier case cannot satisfy this one.
        harness::ConsoleCapture console;
        EXPECT_EQ(GetCobaltPanicLog(&engine), 0);
        EXPECT_THAT(console.lines(), Contains(test.line));
    }

    TheProcessor().blocks = {{{7, 0}, PanicBlock(2, 12, 3)}};
    harness::ConsoleCapture console;
    EXPECT_EQ(DisplayCobaltPanicLogData(&engine), 0);
    const auto lines = console.lines();
    const auto details = std::ranges::find(lines, "Panic Log Details:");
    // Fatal, because the next line steps on from `details` and must not start from the end of the
    // list.
    ASSERT_NE(details, lines.end());
    EXPECT_THAT(std::vector(details + 1, details + 4), ElementsAre("second", "third", "first"));
    EXPECT_THAT(lines, Contains("EPC   :  0x80001234"));
    EXPECT_THAT(lines, Contains("sp = 0x11d"));
    EXPECT_THAT(lines, Contains("ASIC Statistics Details"));
    EXPECT_THAT(lines, Contains("NSL LIF Statistics Details (Port 1)"));
    // The 9 that PanicBlock puts in the first byte of the statistics, so they are found right
    // behind the last entry.
    EXPECT_THAT(console.text(), HasSubstr("CPU TX 0, Correctable Error: 9\n"));
    EXPECT_EQ(GetTotalEntriesInCobaltPanicLogList(), 0);

    // Counts beyond the block show what there is and read nothing more.
    std::vector<uint8_t> lying = PanicBlock(1, 0, 3);
    // 0x10000000 entries of 16 bytes are 2^32 bytes, which is 0 in 32-bit arithmetic, so a size
    // check made in 32 bits would let this count through.
    Put<support::le32>(lying, 152, 0x10000000);
    TheProcessor().blocks = {{{7, 0}, lying}};
    EXPECT_EQ(GetCobaltPanicLog(&engine), 0);

    // A panic block without entries is a failure for the display, with its own status and message.
    TheProcessor().blocks = {{{7, 0}, PanicBlock(1, 0, 0)}};
    console.clear();
    EXPECT_EQ(DisplayCobaltPanicLogData(&engine), 1128);
    EXPECT_THAT(console.lines(), Contains("No panic log data found!"));
}

// The count word is the processor's; one of all ones is walked only as far as the block goes. The limit on the
// process's data makes a walk over every counted entry fail rather than take the machine's memory.
TEST(CobaltLogs, APanicCountOutOfAllReasonIsNotWalked) {
#ifndef __SANITIZE_ADDRESS__
    // One GiB. The limit is left out under AddressSanitizer, whose shadow memory takes a large
    // mapping of its own.
    constexpr rlim_t kDataLimit = rlim_t{1} << 30;
    // The hard limit is lowered along with the soft one, and an unprivileged process cannot raise
    // it again, so the limit holds for the rest of the process.
    const rlimit limit{kDataLimit, kDataLimit};
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &limit), 0);
#endif
    SDMDevice& engine = AddEngine(4);
    std::vector<uint8_t> lying = PanicBlock(1, 0, 3);
    // The count claims 4294967295 entries, while the 5640 bytes after the header have room for 352
    // slots of 16 bytes.
    Put<support::le32>(lying, 152, 0xFFFFFFFF);
    lying[168 + 3 * 16] = 0;  // what is left of the entries after the three is empty
    TheProcessor().blocks = {{{7, 0}, lying}};
    harness::ConsoleCapture console;
    EXPECT_EQ(GetCobaltPanicLog(&engine), 0);
    const auto lines = console.lines();
    const auto details = std::ranges::find(lines, "Panic Log Details:");
    ASSERT_NE(details, lines.end());
    // The walk starts at slot 1, passes the blank slots after the third entry without a line for
    // them, and comes round to "first".
    EXPECT_THAT(std::vector(details + 1, details + 4), ElementsAre("second", "third", "first"));
}

// Only the request that cannot be had says so; a copy of an answer, a list node or an entry's buffer that cannot be
// had fails with 115 alone, as the caller's own step owes, and a node list keeps what it had.
TEST(CobaltLogs, WithoutMemoryEachStepFailsAsItOwes) {
    SDMDevice& engine = AddEngine(4);
    UseConfiguration("node.cobalt.logs.linkevents.enable=1\n");
    std::vector<uint8_t> layout = Layout({{8, 4, 16, "Link Events"}});
    // As built, the layout has 32 bytes; padding it to 1000 gives its copy a size that no other
    // step of the call is expected to ask for. The added bytes are not read as records, since the
    // count is 1.
    layout.resize(1000);
    TheProcessor().blocks = {{{5, 0}, Counters(1528)},
                             {{1, 0}, layout},
                             {{2, 8}, LogData(0, {"sixteen letters!"}, 16)},
                             {{7, 0}, PanicBlock(1, 0, 3)}};
    const char* const kNoBuffer = "Unable to allocate memory for temporary buffer!";
    struct Case {
        const char* name;
        std::function<int32_t()> run;
        // Size in bytes of the allocation that is refused.
        size_t refused;
        // The complete console output expected, empty where the step fails without a word.
        std::vector<std::string> lines;
    };
    // The last two rows refuse the same node: GetCobaltPanicLog returns 115 silently, and
    // DisplayCobaltPanicLogData adds the message about the buffer.
    const Case cases[] = {
        {"monitor request", [&] { return GetCobaltStatisticsASIC(&engine); }, sizeof(S_COBALT_MGT), {kNoBuffer}},
        {"monitor copy", [&] { return GetCobaltStatisticsASIC(&engine); }, 1528, {}},
        {"layout request", [&] { return GetCobaltLogEntryLayout(&engine); }, sizeof(S_COBALT_MGT), {kNoBuffer}},
        {"layout copy", [&] { return GetCobaltLogEntryLayout(&engine); }, 1000, {}},
        {"layout node", [&] { return GetCobaltLogEntryLayout(&engine); }, sizeof(sCobaltLog), {}},
        {"panic copy", [&] { return DisplayCobaltPanicLogData(&engine); }, 168 + 3 * 16 + 5592, {}},
        {"panic node", [&] { return DisplayCobaltPanicLogData(&engine); }, sizeof(sCobaltPanicLog), {kNoBuffer}},
        {"panic node, fetched", [&] { return GetCobaltPanicLog(&engine); }, sizeof(sCobaltPanicLog), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        harness::ConsoleCapture console;
        {
            g_refusedSize = test.refused;
            // The predicate captures nothing and reads the size from g_refusedSize, which is
            // therefore set first. The scope ends the refusal before the checks below, which
            // allocate memory themselves.
            const harness::AllocationFailures refused([](size_t size) { return size == g_refusedSize; });
            EXPECT_EQ(test.run(), 115);
        }
        EXPECT_EQ(console.lines(), test.lines);
        // A failed step leaves both shared lists empty, so the next case starts afresh without
        // freeing anything.
        EXPECT_EQ(GetTotalEntriesInCobaltLogTableList(), 0);
        EXPECT_EQ(GetTotalEntriesInCobaltPanicLogList(), 0);
    }

    // An entry of 16 letters needs a buffer of 17 bytes.
    BuildLogTableEntryList(layout);
    harness::ConsoleCapture console;
    {
        const harness::AllocationFailures refused([](size_t size) { return size == 17; });
        EXPECT_EQ(PrintCobaltLogDataPerLogID(&engine, 8), 115);
    }
    EXPECT_THAT(console.lines(), Contains(kNoBuffer));
    // The entry is not printed at all when its buffer cannot be had, not even in part.
    EXPECT_THAT(console.lines(), Not(Contains("sixteen letters!")));
    // PrintCobaltLogDataPerLogID leaves the table in place; it has to be empty before the next
    // build, which expects to end with exactly two nodes.
    FreeCobaltLogTableList();

    // The third node of three: the list's storage grows from two nodes to four, and the first two stay.
    {
        const harness::AllocationFailures refused([](size_t size) { return size == 4 * sizeof(sCobaltLog); });
        EXPECT_EQ(BuildLogTableEntryList(Layout({{1, 1, 8, "a"}, {2, 1, 8, "b"}, {3, 1, 8, "c"}})), 115);
    }
    EXPECT_EQ(GetTotalEntriesInCobaltLogTableList(), 2);
}

// Each routine has to notice the missing device itself, before it touches the processor.
TEST(CobaltLogs, NoDeviceIsRefusedBeforeAnyRequest) {
    harness::ConsoleCapture console;
    const std::function<int32_t()> routines[] = {
        [] { return PrintCobaltLogDataPerLogID(nullptr, 8); }, [] { return DisplayCobaltLogDataPerLogID(nullptr, 8); },
        [] { return GetCobaltLogEntryLayout(nullptr); },       [] { return GetCobaltPanicLog(nullptr); },
        [] { return DisplayCobaltPanicLogData(nullptr); },
    };
    for (const auto& routine : routines) EXPECT_EQ(routine(), 8);
    EXPECT_THAT(console.lines(), testing::Each(std::string("Unable to find the specified FCoE engine!")));
    // Each also holds for an empty list, so it takes this count to prove that every routine
    // printed its line.
    EXPECT_EQ(console.lines().size(), std::size(routines));
    EXPECT_TRUE(TheProcessor().calls.empty());
}

// ---- Firmware

/// An image that the processor takes: the firmware word early, the family marker at 82, the version at 8.
std::string Image(size_t size) {
    // The three replacements below put in as many bytes as they take out, so the image keeps its
    // size, provided that `size` is at least 82 + 5 = 87.
    std::string image(size, '\x5A');
    image.replace(16, 8, "Firmware");
    image.replace(82, 5, "COBLT");
    // The version is stored lowest part first: the bytes 5, 1, 2 are reported as 2.1.5.
    image.replace(8, 3, std::string{'\x05', '\x01', '\x02'});
    return image;
}

TEST(CobaltFirmware, AnImageIsSentWholeAndTheUpdateReported) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().linkStates = {0x4};
    // 65537 is one more than 16 bits can count, and 393216 is the largest size accepted, as the
    // refusal of 393217 below shows.
    for (const size_t size : {size_t{65537}, size_t{393216}}) {
        const std::string image = Image(size);
        const std::string path = harness::PutFile("/tmp/cobalt.bin", image);
        harness::ConsoleCapture console;
        EXPECT_EQ(CobaltFirmwareUpdate(&engine, path), 0);
        EXPECT_THAT(console.lines(), ElementsAre("Updating to firmware version 2.1.5, please wait...",
                                                 "Firmware update completed successfully (Instance 4 - CV8432)"));
        // The last request alone carries the complete image, so it is not sent in pieces.
        EXPECT_EQ(TheProcessor().calls.back().data, std::vector<uint8_t>(image.begin(), image.end()));
    }
    // Kept to prove that none of the refused files below leads to a request.
    const size_t updates = TheProcessor().calls.size();

    struct Case {
        std::string content;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {Image(393217), 6,
         "/tmp/cobalt.bin is not an acceptable flash FW file, wrong size and wrong file for this specific adapter!"},
        {std::string(100, 'x'), 27, nullptr},
    };
    for (const Case& test : cases) {
        harness::PutFile("/tmp/cobalt.bin", test.content);
        harness::ConsoleCapture console;
        EXPECT_EQ(CobaltFirmwareUpdate(&engine, "/tmp/cobalt.bin"), test.status);
        // A null message means that only the status is checked for this case.
        if (test.message != nullptr) {
            EXPECT_THAT(console.lines(), ElementsAre(test.message));
        }
    }
    EXPECT_EQ(CobaltFirmwareUpdate(&engine, "/tmp/none.bin"), 33);
    EXPECT_EQ(TheProcessor().calls.size(), updates);

    // In XML every end closes the document, also the image check's, which has no text of its own.
    bXmlOutPut = 1;
    harness::ConsoleCapture console;
    // The file still has the content of the last case above, 100 letters without any marker, hence
    // 27 again.
    EXPECT_EQ(CobaltFirmwareUpdate(&engine, "/tmp/cobalt.bin"), 27);
    EXPECT_STREQ(Document(console.text()).child("Corvan").child_value("Status"), " 27 ");

    TheProcessor().refuse = [](const Call&) { return cobalt_test::kBusy; };
    harness::PutFile("/tmp/cobalt.bin", Image(1000));
    // Drops the document of the previous update, since Document accepts a single one.
    console.clear();
    EXPECT_EQ(CobaltFirmwareUpdate(&engine, "/tmp/cobalt.bin"), 1103);
    const pugi::xml_document document = Document(console.text());
    EXPECT_STREQ(document.child("Corvan").child_value("Status"), " 1103 ");
    EXPECT_THAT(document.child("Corvan").child_value("ErrorMsg"),
                HasSubstr("Failed to update firmware on selected FCoE engine (Instance 4 - CV8432)!"));
}

// The file is read into memory before anything is sent, so a failure there leaves the adapter
// untouched.
TEST(CobaltFirmware, AnImageThatFindsNoMemoryIsNotSent) {
    SDMDevice& engine = AddEngine(4);
    harness::PutFile("/tmp/cobalt.bin", Image(300000));
    harness::ConsoleCapture console;
    {
        // Refuses everything from the image size upwards, so the buffer fails even if it is made
        // somewhat larger than the file. The file itself was written before the refusal began.
        const harness::AllocationFailures refused([](size_t size) { return size >= 300000; });
        EXPECT_EQ(CobaltFirmwareUpdate(&engine, "/tmp/cobalt.bin"), 115);
    }
    EXPECT_THAT(console.lines(), ElementsAre("Unable to allocate memory for read buffer!"));

    // Nor does an empty file have a buffer.
    harness::PutFile("/tmp/cobalt.bin", "");
    console.clear();
    // No allocation is refused here; a length of zero leads to the same status and message by
    // itself.
    EXPECT_EQ(CobaltFirmwareUpdate(&engine, "/tmp/cobalt.bin"), 115);
    EXPECT_THAT(console.lines(), ElementsAre("Unable to allocate memory for read buffer!"));
    EXPECT_TRUE(TheProcessor().calls.empty());
}

// Within a run over all adapters each update writes only its adapter's group and status, without a reboot element:
// the run holds the document and says whether a reboot is due.
TEST(CobaltFirmware, WithinARunOverAllAdaptersTheRunOwnsTheDocument) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().linkStates = {0x4};
    bXmlOutPut = 1;
    bAllHBA = 1;
    struct Case {
        std::string image;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {Image(1000), 0, " Firmware update completed successfully (Instance 4 - CV8432) "},
        {Image(393217), 6,
         " /tmp/cobalt.bin is not an acceptable flash FW file, wrong size and wrong file for this specific adapter! "},
        {std::string(100, 'x'), 27, ""},  // refused by the image check, which says why
    };
    for (const Case& test : cases) {
        harness::PutFile("/tmp/cobalt.bin", test.image);
        harness::ConsoleCapture console;
        EXPECT_EQ(CobaltFirmwareUpdate(&engine, "/tmp/cobalt.bin"), test.status);
        // The output is a row of sibling elements without a common root or a declaration, so the
        // test adds a root and parses the text directly instead of through Document.
        const std::string text = "<Run>" + console.text() + "</Run>";
        EXPECT_THAT(text, Not(HasSubstr("<?xml")));
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str())) << text;
        const pugi::xml_node run = document.child("Run");
        EXPECT_STREQ(run.child("HBA").child("HBA").attribute("Port").value(), "4");
        EXPECT_EQ(run.child_value("Status"), " " + std::to_string(test.status) + " ");
        // ErrorMsg carries the success text as well. An absent element and an empty one both read
        // as "", which is what the image check's case expects.
        EXPECT_STREQ(run.child_value("ErrorMsg"), test.message);
        EXPECT_FALSE(run.child("Reboot"));
    }
}

TEST(CobaltFirmware, GeneralInformationInXmlFailsWithoutRoomForItsRequest) {
    SDMDevice& engine = AddEngine(4);
    // The highest byte is the major number: 0x02, 0x01, 0x05 are shown as 2.1.5.
    TheProcessor().version = 0x020105;
    TheProcessor().linkStates = {0x8};
    bXmlOutPut = 1;
    int result = -1;
    const std::string shown = harness::Printed([&] { result = XML_EmitCobaltGenInfo(&engine, true, true); });
    EXPECT_EQ(result, 0);
    // The parsed document is a temporary and value() points into it, so the comparison has to be
    // part of the same statement.
    EXPECT_STREQ(Document(shown)
                     .child("Corvan")
                     .child("HBA")
                     .child("Cobalt")
                     .child("GeneralInfo")
                     .attribute("FirmwareVersion")
                     .value(),
                 "2.1.5 (Operational)");

    std::string failed;
    {
        // Refuses just the request to the processor; the rest of the document can still be
        // written.
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(S_COBALT_MGT); });
        failed = harness::Printed([&] { result = XML_EmitCobaltGenInfo(&engine, true, true); });
    }
    EXPECT_EQ(result, 115);
    const pugi::xml_document document = Document(failed);
    const pugi::xml_node root = document.child("Corvan");
    // The model is written before the request is made and the version after it, so the failed
    // document has the one without the other and is still closed properly.
    EXPECT_TRUE(root.child("HBA").child("Cobalt").child("GeneralInfo").attribute("Model"));
    EXPECT_FALSE(root.child("HBA").child("Cobalt").child("GeneralInfo").attribute("FirmwareVersion"));
    // The document says 1 while the function returns 115, so a caller that needs the cause must
    // use the return value or the message.
    EXPECT_STREQ(root.child("Status").text().get(), " 1 ");
    EXPECT_STREQ(root.child("ErrorMsg").text().get(), " Unable to allocate memory for temporary buffer! ");
    EXPECT_EQ(std::distance(root.children("Status").begin(), root.children("Status").end()), 1);
}

TEST(CobaltFirmware, GeneralInformationMarksTheGoldenImage) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().version = 0x020105;
    // Shows the general information for one link state and returns the line with the running
    // version, or an empty string if there is none. The status must be 0 either way.
    const auto versionLine = [&](std::optional<uint16_t> state) {
        TheProcessor().linkStates = {state};
        harness::ConsoleCapture console;
        EXPECT_EQ(DisplayCobaltGeneralInfo(&engine), 0);
        const auto lines = console.lines();
        const auto line = std::ranges::find_if(lines, [](const std::string& l) { return l.starts_with("Running"); });
        return line == lines.end() ? std::string() : *line;
    };
    EXPECT_EQ(versionLine(0x8), "Running Firmware Version       : 2.1.5 (Operational)");
    // The two states differ only in bit 0x4, and that bit turns "Operational" into "Golden".
    EXPECT_EQ(versionLine(0xC), "Running Firmware Version       : 2.1.5 (Golden)");
    TheProcessor().refuse = [](const Call&) { return cobalt_test::kBusy; };
    // A processor that refuses costs the version line, but the display as a whole still succeeds.
    EXPECT_EQ(versionLine(0xC), "");

    harness::ConsoleCapture console;
    // The refusal set for the version line is still in force here.
    EXPECT_EQ(ResetCobaltChip(&engine), 1101);
    EXPECT_THAT(console.lines(), ElementsAre("Unable to reset FCoE engine (Instance 4 - CV8432)!"));
    // Without a refusal function the processor takes requests again, and the same reset succeeds.
    TheProcessor().refuse = nullptr;
    console.clear();
    EXPECT_EQ(ResetCobaltChip(&engine), 0);
    EXPECT_THAT(console.lines(), ElementsAre("Cobalt reset completed successfully (Instance 4 - CV8432)"));
}

}  // namespace
}  // namespace mgapi
