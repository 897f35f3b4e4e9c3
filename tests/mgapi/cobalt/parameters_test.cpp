/*
 * Follows the Cobalt parameters from the raw block to the saved settings, and tests the memory
 * diagnostics as well. A block is decoded into COBALT_PARAMS, the user's values are checked and
 * merged into it, and the result goes out as configuration writes. The option tables, the pause
 * mask, the user's FC-MAP and the memory buffer are globals, so a value given earlier in a test
 * holds until it is replaced or its table is initialised again. The fake processor does not apply
 * configuration writes, so reading back returns the block that the test put there.
 */
#include "mgapi/common/src/cna/cobalt_parameters.hpp"

#include <gmock/gmock.h>

#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/cli/user_parameters.hpp"
#include "mgapi/common/src/cna/cobalt_channel.hpp"
#include "mgapi/common/src/cna/cobalt_diagnostics.hpp"
#include "mgapi/common/src/cna/cobalt_parameter_save.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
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
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Not;

// The type and context under which the parameter functions ask for their block.
constexpr std::pair<uint32_t, uint32_t> kParameterBlock{6, 0};

/// A parameter block of `size` bytes: port 0 with priority flow control, port 1 with standard pause.
std::vector<uint8_t> ParameterBlock(size_t size = 168) {
    std::vector<uint8_t> block(size);
    const std::pair<size_t, uint8_t> values[] = {
        {4, 3},      {5, 6},                                        // class of service, port 0 and port 1
        {6, 2},      {7, 1},                                        // pause type
        {8, 0x18},   {9, 0x81},                                     // pause mask
        {12, 1},     {16, 0},                                       // port type: trunk, access
        {148, 0x14}, {152, 0x3C}, {156, 7},                         // time-outs 20 and 60, retries
        {157, 0x01}, {158, 0xFC}, {159, 0x0E}, {160, 1}, {161, 1},  // FC-MAP in reverse order; FCoE configuration
    };
    for (const auto& [offset, value] : values) {
        // Places beyond a short block are dropped. With 150 bytes the time-out at 148 remains,
        // while the one at 152, the retry count, the FC-MAP and the FCoE configuration are
        // missing.
        if (offset < size) block[offset] = value;
    }
    return block;
}

TEST(CobaltParameters, DecodeEachPortFromItsOwnPlaces) {
    COBALT_PARAMS port0{};
    UpdateCobaltLocalParams(ParameterBlock(), &port0, 0);
    EXPECT_EQ(port0.PortSelection, 0U);
    EXPECT_EQ(port0.FCoECOS, 3U);
    EXPECT_EQ(port0.PauseType, 2U);
    EXPECT_EQ(port0.PrioriryPauseMask, 0x18U);
    // Decoding also sets the global list of chosen priorities, one entry for each bit: 0x18 has
    // bits 3 and 4.
    EXPECT_THAT(iUserMask, ElementsAre(0, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(port0.PortType, 1U);
    EXPECT_EQ(port0.CobaltTimeOut, 20U);
    EXPECT_EQ(port0.FirmwareUpdateTimeOut, 60U);
    EXPECT_EQ(port0.RetryCount, 7U);
    // The block holds the map as 01 FC 0E from offset 157 on, and the record has it the other way
    // round.
    EXPECT_THAT(port0.FC_Map, ElementsAre(0x0E, 0xFC, 0x01));
    EXPECT_EQ(port0.FCoEConfigEnable, 1U);

    // Port 1 reads its mask whatever its pause type; port 0 only for priority flow control.
    COBALT_PARAMS port1{};
    UpdateCobaltLocalParams(ParameterBlock(), &port1, 1);
    EXPECT_EQ(port1.FCoECOS, 6U);
    EXPECT_EQ(port1.PrioriryPauseMask, 0x81U);
    EXPECT_EQ(port1.PortType, 0U);

    std::vector<uint8_t> standard = ParameterBlock(150);
    // Standard pause on port 0, so its mask in the block has to be ignored.
    standard[6] = 1;
    // A value that the block does not contain, to show that the field is left alone and not
    // cleared.
    COBALT_PARAMS kept{.PrioriryPauseMask = 0x55};
    UpdateCobaltLocalParams(standard, &kept, 0);
    EXPECT_EQ(kept.PrioriryPauseMask, 0x55U);
    // The global mask is still the 0x81 from decoding port 1, so a skipped mask leaves it alone as
    // well.
    EXPECT_EQ(getBitMask(), 0x81);
    EXPECT_THAT(kept.FC_Map, ElementsAre(0x0E, 0xFF, 0x00));  // the default for an empty map
    // The enable flag at offset 161 lies past the end of the short block and counts as off.
    EXPECT_EQ(kept.FCoEConfigEnable, 0U);
}

TEST(CobaltParameters, PriorityListsSelectPriorities) {
    // A comma and an equals sign both separate, and the line end is ignored. Priorities 1, 3 and 5
    // give 2 + 8 + 32 = 0x2A.
    EXPECT_EQ(GetCobaltPauseBitMask("1,3=5\n"), 0);
    EXPECT_EQ(getBitMask(), 0x2A);
    // Priorities run from 0 to 7. The 8 refuses the whole list, so the 2 before it is not applied
    // and the old mask stays.
    EXPECT_EQ(GetCobaltPauseBitMask("2,8"), -1);
    EXPECT_EQ(getBitMask(), 0x2A);
    // An empty list is valid and clears the mask.
    EXPECT_EQ(GetCobaltPauseBitMask("\n"), 0);
    EXPECT_EQ(getBitMask(), 0);
    EXPECT_EQ(setBitMask(0x90), 0x90);
    EXPECT_THAT(iUserMask, ElementsAre(0, 0, 0, 0, 1, 0, 0, 1));
}

TEST(CobaltParameters, PortOneIsReadThroughThePartnerPort) {
    SDMDevice& engine = AddEngine(4);
    COBALT_PARAMS parameters{};
    // No second port has been added yet, so there is no partner to read through and the call ends
    // before any request.
    EXPECT_EQ(GetCobaltParams(&engine, &parameters, 1), 8);
    EXPECT_TRUE(TheProcessor().calls.empty());
    EXPECT_EQ(GetCobaltParams(nullptr, &parameters, 0), 8);
    TheProcessor().refuse = [](const Call&) { return cobalt_test::kBusy; };
    EXPECT_EQ(GetCobaltParams(&engine, &parameters, 0), 1105);
    TheProcessor().refuse = nullptr;

    // Gives the first port its partner, with the same default serial number. The block is set only
    // now because the reads above were meant to fail.
    AddEngine(5);
    TheProcessor().blocks[kParameterBlock] = ParameterBlock();
    EXPECT_EQ(GetCobaltParams(&engine, &parameters, 1), 0);
    EXPECT_EQ(parameters.PortSelection, 1U);
    EXPECT_EQ(parameters.FCoECOS, 6U);
    // Ports other than 0 and 1 end with the same status as a failed read.
    EXPECT_EQ(GetCobaltParams(&engine, &parameters, 2), 1105);
}

/// The configuration writes that a save sends, by ConfigParamID.
std::map<uint32_t, std::pair<uint32_t, uint32_t>> SavedWrites() {
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> writes;
    for (const Call& call : TheProcessor().manageCalls()) {
        // A save also reads the block, so only operation 2 is kept. The map loses the order, and a
        // second write with the same ConfigParamID would replace the first.
        if (call.manage().Operation == 2) writes[call.word(0)] = {call.word(1), call.word(2)};
    }
    return writes;
}

TEST(CobaltParameters, ASaveWritesTheRecordAndReadsBack) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().blocks[kParameterBlock] = ParameterBlock();
    // FCoEConfigEnable is left out on purpose: the save has to take it from the block that it
    // reads first.
    COBALT_PARAMS parameters{.PortType = 1,
                             .PauseType = 2,
                             .FCoECOS = 4,
                             .FirmwareUpdateTimeOut = 70,
                             .CobaltTimeOut = 30,
                             .RetryCount = 9,
                             .PrioriryPauseMask = 0x08,
                             .FCoEConfig = 1,
                             .FC_Map = {0x0E, 0xFC, 0x02}};
    EXPECT_EQ(UpdateCobaltParams(&engine, &parameters, 0), 0);
    EXPECT_EQ(parameters.FCoEConfigEnable, 1U);
    // Mask 0x08 above pause type 2 gives 0x0802, and the map 0E-FC-02 above FCoE configuration 1
    // gives 0x0EFC0201. Number 5 carries the retries, then the firmware time-out in the high half
    // and the Cobalt time-out in the low half.
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> expected = {
        {2, {1, 0}}, {4, {1, 0x0802}}, {6, {0x0EFC0201, 0}}, {3, {0, 4}}, {5, {9, 70 << 16 | 30}}};
    EXPECT_EQ(SavedWrites(), expected);
    const auto calls = TheProcessor().manageCalls();
    EXPECT_EQ(calls.front().manage().Operation, 3);  // read before
    EXPECT_EQ(calls.back().manage().Operation, 3);   // and after

    // An older processor knows no FCoE configuration; it gets no such write.
    TheProcessor().calls.clear();
    // The record still has the enable flag from the save before. A block without that byte has to
    // clear it, or write 6 would go out again.
    TheProcessor().blocks[kParameterBlock] = ParameterBlock(150);
    EXPECT_EQ(UpdateCobaltParams(&engine, &parameters, 0), 0);
    EXPECT_EQ(parameters.FCoEConfigEnable, 0U);
    EXPECT_EQ(SavedWrites().count(6), 0U);

    // Refusing only operation 2 lets the read before the save succeed, so 1106 stands for the
    // failed write alone.
    TheProcessor().refuse = [](const Call& call) { return call.manage().Operation == 2 ? cobalt_test::kBusy : 0; };
    EXPECT_EQ(UpdateCobaltParams(&engine, &parameters, 0), 1106);
    // An empty block is answered as a success, yet the save must treat it as a failed read and
    // give 1105. Writes are still refused here, so 1105 also shows that the read is judged first.
    TheProcessor().blocks[kParameterBlock] = {};
    EXPECT_EQ(UpdateCobaltParams(&engine, &parameters, 0), 1105);
    // With no partner port, port 1 fails before anything is read.
    EXPECT_EQ(UpdateCobaltParams(&engine, &parameters, 1), 8);
}

TEST(CobaltParameters, TheTextShowsWhatTheConfigurationAllows) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().blocks[kParameterBlock] = ParameterBlock();
    // Each of these keys allows one optional part of the text. The key for the retry count is left
    // out, so its line must be missing although the block holds a 7.
    UseConfiguration("node.cobalt.params.fcmap.enable=1\nnode.cobalt.params.timeout.enable=1\n");
    harness::ConsoleCapture console;
    EXPECT_EQ(DisplayCobaltParameters(&engine, 0), 0);
    const auto lines = console.lines();
    EXPECT_THAT(lines, Contains("FCoE Parameters Port 0"));
    EXPECT_THAT(lines, Contains("HBA Instance                   : 4"));
    EXPECT_THAT(lines, Contains("HBA Model                      : CV8432"));
    EXPECT_THAT(lines, Contains("Port Type                      : Trunk"));
    EXPECT_THAT(lines, Contains("Pause Type                     : Priority Flow Control"));
    // The text ends with a space, which belongs to the expected line. Priorities 3 and 4 come from
    // the mask 0x18.
    EXPECT_THAT(lines, Contains("Priority Pause Mask            : 0[ ] 1[ ] 2[ ] 3[x] 4[x] 5[ ] 6[ ] 7[ ] "));
    EXPECT_THAT(lines, Contains("FCoE Config                    : T11 Rev 0 Frame Format"));
    EXPECT_THAT(lines, Contains("FC MAP                         : 0E-FC-01"));
    EXPECT_THAT(lines, Contains("FCoE COS                       : 3"));
    // The value is shown as the block has it, in units of 100 ms, without conversion.
    EXPECT_THAT(lines, Contains("FCoE Engine Timeout (100ms)    : 20"));
    EXPECT_THAT(lines, Not(Contains(testing::StartsWith("Retry Count"))));

    SDMDevice& plain = AddEngine(6, "OTHER");
    // Any interface type but FCoE would do; the port must be turned away before its parameters are
    // read.
    plain.DeviceNodeProperty.InterfaceType = interface_type::kPhysical;
    console.clear();
    EXPECT_EQ(DisplayCobaltParameters(&plain, 0), 8);
    EXPECT_THAT(console.lines(), ElementsAre("Selected port is not a FCoE engine  (HBA Instance 6 - CV8432)!"));

    console.clear();
    {
        // Only allocations of exactly this size fail, so the rest of the function can still work.
        // The block ends the refusal before the console lines are collected.
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(COBALT_PARAMS); });
        EXPECT_EQ(DisplayCobaltParameters(&engine, 0), 115);
    }
    EXPECT_THAT(console.lines(), ElementsAre("Unable to allocate memory for temporary buffer!"));
}

// ---- Saving the user's values

void Give(const char* name, int32_t value) { AddUserCobaltParamConfig(name, value); }

TEST(CobaltParameterSave, TheUsersValuesAreCheckedAndMerged) {
    SDMDevice& engine = AddEngine(4);
    struct Case {
        const char* name;
        int32_t value;
        const char* configuration;
        int status;
        const char* message;
    };
    // An optional value is first checked for being enabled, giving 1130, and then for its range,
    // giving 1129. The retry count 3 fails without its key and passes with it, while 256 fails in
    // spite of it. The class of service ends at 7, and a pause type of 0 is out of range.
    const Case cases[] = {
        {"RetryCount", 3, "", 1130, "Unsupported FCoE parameter settings (RetryCount=3) (Instance 4 - CV8432)!"},
        {"RetryCount", 256, "node.cobalt.params.retrycount.enable=1\n", 1129,
         "Invalid FCoE parameter settings (RetryCount=256) (Instance 4 - CV8432)!"},
        {"COS", 8, "", 1129, "Invalid FCoE parameter settings (COS=8) (Instance 4 - CV8432)!"},
        {"PauseType", 0, "", 1129, "Invalid FCoE parameter settings (PauseType=0) (Instance 4 - CV8432)!"},
        {"RetryCount", 3, "node.cobalt.params.retrycount.enable=1\n", 0, nullptr},
        {"CobaltTimeOut", 65535, "node.cobalt.params.timeout.enable=1\n", 0, nullptr},
    };
    for (const Case& test : cases) {
        // Drops the value of the case before, which would otherwise be checked again in this one.
        InitializeCobaltParamTable();
        UseConfiguration(test.configuration);
        Give(test.name, test.value);
        COBALT_PARAMS parameters{};
        harness::ConsoleCapture console;
        EXPECT_EQ(UpdateUserCobaltParamsConfig(&engine, &parameters, 13), test.status) << test.name << test.value;
        if (test.message != nullptr) {
            EXPECT_THAT(console.lines(), ElementsAre(test.message));
        }
    }

    InitializeCobaltParamTable();
    Give("PortType", 1);
    // The 1 only says that a map was given. Its bytes come from g_CobaltFCMap, since a table value
    // is a single number.
    Give("FCMap", 1);
    g_CobaltFCMap = {0x0E, 0xFC, 0x07};
    COBALT_PARAMS parameters{};
    EXPECT_EQ(UpdateUserCobaltParamsConfig(&engine, &parameters, 13), 0);
    EXPECT_EQ(parameters.PortType, 1U);
    EXPECT_THAT(parameters.FC_Map, ElementsAre(0x0E, 0xFC, 0x07));
    // Zero as the last argument and a missing device are both a success with nothing to do.
    EXPECT_EQ(UpdateUserCobaltParamsConfig(&engine, &parameters, 0), 0);
    EXPECT_EQ(UpdateUserCobaltParamsConfig(nullptr, &parameters, 13), 0);
}

TEST(CobaltParameterSave, AGivenFcMapAlwaysCountsAsAChange) {
    SDMDevice& engine = AddEngine(4);
    // Holds exactly the port type and the map that are given below, so a plain comparison would
    // find no difference.
    COBALT_PARAMS record{.PortType = 1, .FC_Map = {0x0E, 0xFC, 0x07}};
    Give("PortType", 1);
    // The record has port 0 here, so this would count as a change if it were compared.
    Give("PortSelection", 1);  // not compared
    EXPECT_EQ(IsCobaltConfigChanged(&engine, &record), 0U);
    Give("FCMap", 1);
    g_CobaltFCMap = {0x0E, 0xFC, 0x07};
    EXPECT_EQ(IsCobaltConfigChanged(&engine, &record), 1U);
    // Takes the map out of the table again. Otherwise it alone would give the 1 expected below,
    // and the class of service would prove nothing.
    InitializeCobaltParamTable();
    Give("COS", 2);
    EXPECT_EQ(IsCobaltConfigChanged(&engine, &record), 1U);
    // The class of service still differs, but without a device no change is reported.
    EXPECT_EQ(IsCobaltConfigChanged(nullptr, &record), 0U);
}

TEST(CobaltParameterSave, NothingGivenSavesTheRecordAsRead) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().blocks[kParameterBlock] = ParameterBlock();
    harness::ConsoleCapture console;
    EXPECT_EQ(SetCobaltParameters(nullptr, 0), 1109);
    // A hand-made port has no adapter entry, so it is not supported.
    EXPECT_EQ(SetCobaltParameters(&engine, 0), 1110);
    EXPECT_THAT(console.lines(), ElementsAre("Unable to find the specified FCoE engine!",
                                             "Selected FCoE engine is unsupported (Instance 4 - CV8432)!"));

    COBALT_PARAMS parameters{};
    // The save is refused for this port, so its steps are run one by one: read the record, merge
    // the user's values, write the result. The merge has to come after the read, which fills in
    // the whole record.
    ASSERT_EQ(GetCobaltParams(&engine, &parameters, 0), 0);
    ASSERT_EQ(UpdateUserCobaltParamsConfig(&engine, &parameters, 13), 0);
    ASSERT_EQ(UpdateCobaltParams(&engine, &parameters, 0), 0);
    // These are the block's own values: mask 0x18 and pause type 2 as 0x1802, seven retries, and
    // the time-outs 60 and 20.
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> asRead = {
        {2, {1, 0}}, {4, {1, 0x1802}}, {6, {0x0EFC0101, 0}}, {3, {0, 3}}, {5, {7, 60 << 16 | 20}}};
    EXPECT_EQ(SavedWrites(), asRead);
}

TEST(CobaltParameterSave, ASupportedEngineSavesTheUsersValues) {
    SDMDevice& engine = AddEngine(4);
    // The number and both names are taken from the port and the entry is enabled, which makes the
    // engine count as supported.
    AdapterEntry entry;
    entry.Number = engine.DeviceNumber;
    entry.WWNN = engine.nodeWwn();
    entry.WWPN = engine.portWwn();
    entry.EnableStatus = 1;
    AddNewAdapterToAdapterList(entry);
    TheProcessor().blocks[kParameterBlock] = ParameterBlock();
    struct Case {
        bool refused;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {false, 0, "Parameter settings have been saved to the FCoE device (Instance 4 - CV8432)."},
        {true, 1106, "Unable to save new settings on selected FCoE engine (Instance 4 - CV8432)!"},
    };
    for (const Case& test : cases) {
        TheProcessor().calls.clear();
        // The hook refers to the case of the running round, so it is set anew each time. Reads
        // pass in both rounds, and only the writes of the second fail.
        TheProcessor().refuse = [&](const Call& call) -> SD_UINT32 {
            return test.refused && call.manage().Operation == 2 ? cobalt_test::kBusy : 0;
        };
        InitializeCobaltParamTable();
        // The block has port type 1, so a given zero must replace it and not be taken for a value
        // that was left out.
        Give("PortType", 0);
        Give("COS", 5);
        harness::ConsoleCapture console;
        // The writes compared below are the same in both rounds, because the processor logs a call
        // before it refuses it.
        EXPECT_EQ(SetCobaltParameters(&engine, 0), test.status);
        EXPECT_THAT(console.lines(), ElementsAre(test.message));
        // The record as read, with the two values of the user's.
        EXPECT_EQ(SavedWrites(),
                  (std::map<uint32_t, std::pair<uint32_t, uint32_t>>{
                      {2, {0, 0}}, {4, {0, 0x1802}}, {6, {0x0EFC0101, 0}}, {3, {0, 5}}, {5, {7, 60 << 16 | 20}}}));
    }
}

// ---- Memory diagnostics

TEST(CobaltDiagnostics, OptionsAreCheckedByRow) {
    struct Case {
        const char* name;
        const char* value;
        int status;
    };
    // A row answers to a long and a short name in any case, and takes decimal or hexadecimal
    // values, so 0x8000 is the allowed 32768. Each row has a status of its own for a bad value,
    // while an unknown name or an empty value gives -1.
    const Case cases[] = {
        {"--size", "32768", 0},    {"ds", "32769", 1125}, {"DS", "0x8000", 0},
        {"--Bytes", "0x0F", 1123}, {"hd", "0xEF", 0},     {"--offset", "32769", 1122},
        {"AD", "0xFFFFFFFF", 0},   {"--speed", "1", -1},  {"--size", "", -1},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ParseCobaltDiagnosticsUserInputs(test.name, test.value), test.status) << test.name << test.value;
    }
    EXPECT_EQ(ValidateCobaltDiagnosticsParamName("--SIZE"), 1);
    AddUserConfig("os", 12);
    // Stored under the short name and found under the long one, so both lead to the same row.
    EXPECT_EQ(RetrieveValueFromUserConfig("--Offset"), 12);
    EXPECT_EQ(RetrieveValueFromUserConfig("--nothing"), -1);
    InitializeUserConfigTable();
    // Initialising the table brings back the default offset 10, which the tests below rely on when
    // they give only a byte value.
    EXPECT_EQ(RetrieveValueFromUserConfig("OS"), 10);
    // The value is returned as signed, so the default address needs the cast to compare as
    // 0x80000000.
    EXPECT_EQ(static_cast<uint32_t>(RetrieveValueFromUserConfig("AD")), 0x80000000U);
}

TEST(CobaltDiagnostics, AChangedByteIsWrittenBackWithTheRest) {
    SDMDevice& engine = AddEngine(4);
    // The pattern starts at 0x100 because the processor keeps only the low 16 bits of 0x80000100.
    // It repeats after 256 bytes.
    for (size_t index = 0; index < 2048; ++index) TheProcessor().memory[0x100 + index] = static_cast<uint8_t>(index);
    std::vector<uint8_t> expected(TheProcessor().memory.begin() + 0x100, TheProcessor().memory.begin() + 0x100 + 2048);
    // Only the byte value is given, so the change lands at the default offset 10.
    expected[10] = 0x5A;
    AddUserConfig("HD", 0x5A);
    harness::ConsoleCapture console;
    EXPECT_EQ(CobaltWriteMemoryCmdLine(&engine, 0x80000100, 2048, 1), 0);

    const auto calls = TheProcessor().manageCalls();
    // One read fetches the whole range and one write sends it back with the changed byte, so the
    // neighbours of that byte keep their values.
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].manage().Operation, 0);
    EXPECT_EQ(calls[1].manage().Operation, 1);
    EXPECT_EQ(calls[1].manage().Parameters.ap.CobaltMemory.StartingAddr, 0x80000100U);
    EXPECT_EQ(calls[1].data, expected);
    // The buffer stays after the command, and the size and modify calls below work on it.
    EXPECT_EQ(*g_ptrCobaltBuf, expected);
    EXPECT_THAT(console.lines(), Contains("Cobalt read memory completed (HBA Instance 4)"));
    EXPECT_THAT(console.lines(), Contains("Cobalt write memory completed (HBA Instance 4)"));

    EXPECT_EQ(GetCobaltBufSize(), 2048);
    // Offsets count from zero, so 2047 is the last one in a buffer of 2048 bytes, which the
    // message shows as 0x800.
    EXPECT_EQ(ModifyCobaltMemoryBuf(0x11, 2047), 0);
    console.clear();
    EXPECT_EQ(ModifyCobaltMemoryBuf(0x11, 2048), 1122);
    EXPECT_THAT(console.lines(), ElementsAre("Offset is out of range (offset=0x800, buffer size=0x800)"));
}

// A read that comes back short, or claims more than it holds, writes back exactly the bytes that were read.
TEST(CobaltDiagnostics, AWriteBackSendsOnlyWhatWasRead) {
    SDMDevice& engine = AddEngine(4);
    struct Case {
        uint32_t address, size;
        std::optional<uint32_t> claimed;
        size_t read;
    };
    const Case cases[] = {
        {0x8000FFF0, 2048, std::nullopt, 16},  // the memory ends after 16 bytes
        {0x80000100, 16, 64, 16},              // the answer claims more than was asked for
    };
    for (const Case& test : cases) {
        TheProcessor().blocks[{6, 0}] = std::vector<uint8_t>(4096, 0xAB);
        std::vector<uint8_t> block;  // leaves its bytes in the channel's record
        // Fills the channel's record with 0xAB first, so that any byte written back without having
        // been read would stand out.
        ASSERT_EQ(FetchCobaltInformation(engine, 6, 0, block), 0);
        const uint32_t at = test.address & 0xFFFF;
        for (size_t index = 0; index < test.read; ++index)
            TheProcessor().memory[at + index] = static_cast<uint8_t>(0x30 + index);
        // Both cases can really read 16 bytes. In the first they reach from 0xFFF0 exactly to the
        // end of the memory.
        std::vector<uint8_t> expected(TheProcessor().memory.begin() + at, TheProcessor().memory.begin() + at + 16);
        expected[10] = 0x5A;
        AddUserConfig("HD", 0x5A);
        TheProcessor().claimedCount = test.claimed;
        harness::ConsoleCapture console;
        EXPECT_EQ(CobaltWriteMemoryCmdLine(&engine, test.address, test.size, 1), 0);
        // The buffer takes the size of what came back, not the 2048 asked for in the first case or
        // the 64 claimed in the second.
        EXPECT_EQ(GetCobaltBufSize(), 16);
        EXPECT_EQ(TheProcessor().manageCalls().back().data, expected) << std::hex << test.address;
        // The claim would otherwise hold for the memory requests of later rounds too.
        TheProcessor().claimedCount.reset();
    }
}

TEST(CobaltDiagnostics, FailedRequestsSayWhy) {
    SDMDevice& engine = AddEngine(4);
    TheProcessor().refuse = [](const Call&) { return cobalt_test::kBusy; };
    harness::ConsoleCapture console;
    // Reading and writing each turn the refusal into a status of their own, 1118 and 1119. The
    // status of the channel shows only in the message.
    EXPECT_EQ(CobaltReadMemory(&engine, 0x80000000, 16), 1118);
    EXPECT_EQ(CobaltWriteMemory(&engine, 0x80000000, 16), 1119);
    EXPECT_EQ(CobaltReadMemory(nullptr, 0, 16), 8);
    const auto lines = console.lines();
    ASSERT_EQ(lines.size(), 3U);
    // 0x450 is 1104, the channel's status for a refused manage request, followed by the text from
    // its record.
    EXPECT_THAT(lines[0], testing::MatchesRegex("Command failed with error 0x450 \\(Command failed \\(0x20000065\\) - "
                                                ".*\\) on selected FCoE engine \\(Instance 4 - CV8432\\)!"));
    EXPECT_EQ(lines[2], "Unable to find the specified FCoE engine!");
    // Without a read, the zeros of the copy's size are written.
    TheProcessor().refuse = nullptr;
    EXPECT_EQ(CobaltWriteMemory(&engine, 0x80000000, 16), 0);
    EXPECT_EQ(TheProcessor().calls.back().data, std::vector<uint8_t>(16));
}

}  // namespace
}  // namespace mgapi
