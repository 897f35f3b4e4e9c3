#include "mgapi/common/src/nvram/definition_file.hpp"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <numeric>

#include "mgapi/common/src/nvram/serial_number.hpp"
#include "mgapi/common/src/nvram/serial_options.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/harness/paths.hpp"
#include "tests/mgapi/nvram/fixture.hpp"

namespace mgapi {
namespace {

using harness::FileContent;
using harness::PutFile;

std::string Template(const std::string& name = "nvram20fc.dat") {
    return harness::BuiltPath("lib/nvramdefs/default/" + name);
}

TEST(DefinitionFile, PacksFieldsAndRefusesValuesThatDoNotFitOrReadAsAnotherNumber) {
    const struct {
        const char* text;
        int status;
        Bytes image;
    } cases[] = {
        {"low [0-15] = 1\nhigh [0-15] = 2\nbyte [0-255] = 200\n", 0, {0x21, 200}},
        {"; note\na[0-1]=1\na title line\nword [0 - 65535] = 4660 ; text\n", 0, {0x34, 0x12}},
        {"bits [0-7] = 5\ntext [\"2\"] = \"AB\"\nrest [0-31] = 1\n", 0, {'A', 'B', 0x0D}},
        {"text [\"3\"] = \"AB\"\nplus [0-255] = +16 and text\n", 0, {0, 0, 0, 16}},
        {"bits [0-15] = 0\nall [0-4294967295] = 4294967295\nrest [0-15] = 0\n", 0, {0xF0, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"negative [-8-7] = -8\nnext [0-15] = 0\n", 0, {0x08}},
        {"negative [0-15] = -8\nnext [0-15] = 0\n", 15, {0}},
        {"negative [0-255] = -0\n", 15, {0}},
        {"hex [0-255] = 0x10\n", 15, {0}},
        {"hex [0-255] = 0X9\n", 15, {0}},
        {"word [0-255] = x9\n", 15, {0}},
        {"word [0-255] = ab 9\n", 15, {0}},
        {"above its maximum [0-200] = 255\n", 0, {255}},
        {"too small [-8-7] = -9\nnext [0-15] = 0\n", 15, {0}},
        {"too large [0-255] = 256\n", 15, {0}},
        {"too large [0-4294967295] = 4294967296\n", 15, {0, 0, 0, 0}},
        {"no value [0-255] =\n", 15, {0}},
        {"no width [0-0] = 0\n", 15, {0}},
        {"too much [0-65535] = 1\n", 13, {0}},
        {"too little [0-255] = 1\n", 13, {0, 0}},
        {";\n", 6, {0, 0, 0}},
    };
    for (const auto& [text, status, expected] : cases) {
        Bytes image(expected.size(), 0xEE);
        EXPECT_EQ(ReadPlainDefinitionFile(PutFile("/tmp/area.dat", text), image), status) << text;
        if (status == 0) {
            EXPECT_EQ(image, expected) << text;
        }
    }
    Bytes image(1);
    EXPECT_EQ(ReadPlainDefinitionFile("/tmp/missing", image), 1);
    EXPECT_EQ(ReadPlainDefinitionFile("/tmp", image), 1);
    ASSERT_EQ(truncate(PutFile("/tmp/endless.dat", "").c_str(), off_t{65} << 20), 0);
    EXPECT_EQ(ReadPlainDefinitionFile("/tmp/endless.dat", image), 2);

    static std::string text;
    text = "bits [0-7] = 5\n";
    PutFile("/tmp/area.dat", text);
    const harness::AllocationFailures refused([](size_t size) { return size == text.size(); });
    EXPECT_EQ(ReadPlainDefinitionFile("/tmp/area.dat", image), 115) << "no room for the file's copy";
}

TEST(DefinitionFile, WriterRendersWhatTheReaderPacks) {
    Bytes image{0x21, 0x43, 'a', 0x01, 'b'};
    image.resize(42, 'x');
    image.push_back(7);
    const std::string lines =
        "; head\na [0-15] = 0\nbyte [0-255] = 0\nc [0-15] = 0\ns [\"40\"] = \"\"\nlast [0-255] = 0\n";
    ASSERT_EQ(DumpNVRAMtoFile(image, PutFile("/tmp/t", lines), "/tmp/out", 0, 0, false), 0);
    EXPECT_EQ(FileContent("/tmp/out"),
              "; head\na [0-15] = 1\r\nbyte [0-255] = 50\r\nc [0-15] = 4\r\ns [\"40\"] = \"a b" + std::string(37, 'x') +
                  "\"\r\nlast [0-255] = 7\r\n");

    EXPECT_EQ(DumpNVRAMtoFile(image, "/tmp/t", "/dev/full", 0, 0, false), 1);
    EXPECT_EQ(DumpNVRAMtoFile(image, PutFile("/tmp/t", "no width [0-0] = 0\n"), "/tmp/new", 0, 0, false), 15);
    EXPECT_EQ(DumpNVRAMtoFile(image, PutFile("/tmp/t", "subsystem device ID [0-65535] = 9\n"), "/tmp/new", 8, 0, false),
              5);
    EXPECT_FALSE(harness::Exists("/tmp/new"));

    // The file's copy takes as much room as the file, the rendered copy of its comments more.
    static size_t templateSize;
    std::string comments;
    for (int line = 0; line < 2000; ++line) comments += "; " + std::string(97, 'c') + '\n';
    PutFile("/tmp/t", comments);
    templateSize = comments.size();
    {
        const harness::AllocationFailures refused([](size_t size) { return size > templateSize; });
        EXPECT_EQ(DumpNVRAMtoFile(image, "/tmp/t", "/tmp/new", 0, 0, false), 115) << "no room for the output";
    }
    EXPECT_FALSE(harness::Exists("/tmp/new"));

    Bytes buffer{1, 2, 3};
    EXPECT_EQ(DumpToFile(buffer, "/dev/full"), 1);
    EXPECT_EQ(DumpToFile(buffer, "/dev/null"), 1);
    EXPECT_EQ(NVRAMFileCheck(buffer, "/dev/null"), 1);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3}));
}

TEST(DefinitionFile, WriterDropsTheTemplatesOwnValueWhateverItHolds) {
    const Bytes image{0x37, 0x08};
    const struct {
        const char* lines;
        const char* output;
    } cases[] = {
        {"a [0-255] = 300\nb [0-255] = 0\n", "a [0-255] = 55\r\nb [0-255] = 8\r\n"},
        {"a [0-15] = 16\nb [0-15] = 0\nc [0-255] = 1\n", "a [0-15] = 7\r\nb [0-15] = 3\r\nc [0-255] = 8\r\n"},
        {"a [0-255] = 0x10\nb [0-255] = 123456789012345678901234567890\n", "a [0-255] = 55\r\nb [0-255] = 8\r\n"},
        // Only the low bits of an id that does not fit are compared.
        {"subsystem device ID [0-65535] = 65544\n", "subsystem device ID [0-65535] = 2103\r\n"},
    };
    for (const auto& [lines, output] : cases) {
        std::remove("/tmp/out");
        EXPECT_EQ(DumpNVRAMtoFile(image, PutFile("/tmp/t", lines), "/tmp/out", 8, 0, false), 0) << lines;
        EXPECT_EQ(harness::Exists("/tmp/out") ? FileContent("/tmp/out") : "<no file>", output) << lines;
    }
    EXPECT_EQ(
        DumpNVRAMtoFile(image, PutFile("/tmp/t", "subsystem device ID [0-65535] = 65545\n"), "/tmp/out", 8, 0, false),
        5);
}

TEST(DefinitionFile, NoRoomWhileTheLinesAreReadIsInvalidData) {
    const Library library("single");
    // A 77-byte string field is the one line whose value takes a block of 77 bytes.
    std::string text;
    for (int line = 0; line < 6; ++line) text += "; " + std::string(90, 'c') + '\n';
    text += "s [\"77\"] = \"" + std::string(77, 'v') + "\"\n";
    const std::string path = PutFile("/tmp/area.dat", text);
    const std::function<int()> readers[] = {
        [&] {
            NvramImage image{};
            return ReadPlainDefinitionFile(path, support::MutableByteView(image).clamp(0, 77));
        },
        [&] {
            NvramImage image{};
            return updateNvramBuffer(library.port(), path, "", image, false, true);
        },
        [&] {
            NvramImage image{};
            return updateIscsiNvramBuffer(library.port(), path, support::MutableByteView(image).clamp(0, 77));
        },
    };
    for (const auto& read : readers) {
        const harness::AllocationFailures refused([](size_t size) { return size == 77; });
        EXPECT_EQ(read(), 15);
    }
}

TEST(DefinitionFile, EveryTemplateCarriesAnyImageThereAndBack) {
    const Library library("single");
    NvramImage image{'H', 'C', 'P', ' '};
    std::iota(image.begin() + 4, image.end(), uint8_t{3});
    support::SealSum32(image, 508);
    for (const char* name : {"20fc", "83fc", "83fe", "84fe", "25", "80", "82", "84", "24a", "24b"}) {
        ASSERT_EQ(DumpNVRAMtoFile(image, Template(std::string("nvram") + name + ".dat"), "/tmp/out", 0, 0, true), 0);
        NvramImage read{};
        EXPECT_EQ(updateNvramBuffer(library.port(), "/tmp/out", "", read, false, true), 0);
        EXPECT_EQ(read, image) << name;
    }

    NvramImage global{};
    EXPECT_EQ(updateGlobalNvramBuffer(library.port(), "/tmp/out", "", global, false, true), 0);
    EXPECT_EQ(global, image) << "the file's own check word must stay out of the sum";

    const std::string unmarked = PutFile("/tmp/unmarked", Replaced(FileContent("/tmp/out"), "(checksum)", ""));
    EXPECT_EQ(updateNvramBuffer(library.port(), unmarked, "", global, false, true), 15);
    EXPECT_EQ(updateGlobalNvramBuffer(library.port(), unmarked, "", global, false, true), 15);
}

TEST(DefinitionFile, EachVariableOfTheDeviceLibraryIsOneFieldOfTheTemplate) {
    const Library library("single");
    const auto render = [](const NvramImage& image) {
        EXPECT_EQ(DumpNVRAMtoFile(image, Template(), "/tmp/out", 0, 0, true), 0);
        return FileContent("/tmp/out");
    };
    const std::string blank = render({});
    const auto blankLines = support::Split(blank, '\n');
    for (int number = NVRAMVarVersion; number < NVRAMVarEnd; ++number) {
        const auto variable = static_cast<EnumNVRAMVar>(number);
        NvramImage image{};
        SetNvramVariable(*library.port(), image, variable, UINT32_MAX);
        const uint32_t maximum = GetNvramVariable(*library.port(), image, variable);
        if (maximum == 0 || variable == NVRAMVarCheckSum) continue;

        const std::string text = render(image);
        std::vector<std::string> changed;
        size_t index = 0;
        for (const std::string_view line : support::Split(text, '\n')) {
            if (line != blankLines.at(index++)) changed.emplace_back(line);
        }
        ASSERT_EQ(changed.size(), 1U) << number;
        EXPECT_THAT(changed[0], testing::EndsWith(support::Format("[0-%u] = %u\r", maximum, maximum)));
        EXPECT_THAT(changed[0], testing::Not(HasSubstr("Reserved")));
    }
}

TEST(SerialNumber, IsValidatedAndProgrammedIntoThePortName) {
    for (auto [text, result] : std::vector<std::pair<std::string, int>>{{"AFC0948B1234", 1},
                                                                        {"AFC0948B123456", 2},
                                                                        {"AFC0948v12345", 3},
                                                                        {"AFC0948B1234x", 4},
                                                                        {"AFC0948U97152", 5},
                                                                        {"AFC0948U97151", 0}}) {
        EXPECT_EQ(validateSerialNumber(text.data()), result) << text;
    }
    EXPECT_EQ(addOptionForProgrammingNOVRAM("XX", 1), 60);
    EXPECT_EQ(addOptionForProgrammingNOVRAM("mp", 1), 0);

    const Library library("single", {{"/adapters/0/serial", "CFD2001B00002"}});
    NvramImage image{};
    ASSERT_EQ(updateNvramBuffer(library.port(), Template(), ValidatedSerialNumber(), image, true, true), 0);
    EXPECT_EQ(Slice(image, 20, 8), (Bytes{0, 1, 0, 0, 0, 0xBF, 0xFF, 0xFF}));
    ASSERT_EQ(updateNvramBuffer(library.port(), Template(), "", image, true, true), 0);
    EXPECT_EQ(Slice(image, 25, 3), (Bytes{0xA1, 0xA2, 0x86})) << "100002, from the VPD";
    EXPECT_EQ(updateNvramBuffer(library.port(), Template(), "z00000", image, true, true), 80);
    EXPECT_EQ(programAdapterNOVRAM(library.port(), false), 84);
}

TEST(SerialNumber, IsRefusedWhereItsAreaCannotHoldIt) {
    const Library library("single");
    // 253 bytes of strings, and comments that make the text as long as the 256-byte image.
    std::string filler = "; " + std::string(90, 'c') + "\n";
    filler += filler + filler;
    for (int field = 0; field < 3; ++field) filler += "f [\"80\"] = \"\"\n";
    filler += "f [\"13\"] = \"\"\n";
    const std::string serialByte = "serial number [0-255] = 0\n";
    const struct {
        const char* what;
        uint32_t multiPort;
        std::string text;
        int status;
    } cases[] = {
        {"no area", 0, filler + "f [\"3\"] = \"\"\n", 80},
        {"two bytes", 0, filler + "f [\"1\"] = \"\"\n" + serialByte + serialByte, 80},
        {"no room for the port byte", 1, serialByte + serialByte + serialByte + filler, 80},
        {"three bytes", 0, serialByte + serialByte + serialByte + filler, 0},
        {"room for the port byte", 1, filler + serialByte + serialByte + serialByte, 0},
    };
    for (const auto& [what, multiPort, text, status] : cases) {
        NOVRAMProgOptionTable[1].ParamValue = multiPort;
        Bytes image(256);
        EXPECT_EQ(updateNvramBuffer(library.port(), PutFile("/tmp/f", text), "A00001", image, true, true), status)
            << what;
        if (multiPort != 0 && status == 0) {
            EXPECT_EQ(Slice(image, 249, 6), (Bytes{1, 0, 0, 0, 0x20, 1})) << "the last byte is the check value";
        }
    }
    NOVRAMProgOptionTable[1].ParamValue = 0;
}

TEST(NvramChecksum, FollowsTheImageSize) {
    Bytes small(256), odd(300), large(1024);
    small[0] = 0xF0;
    support::MutableByteView(large).write(0, support::le32(0x12345678));
    ComputeNVRAMDataChecksum(small);
    EXPECT_EQ(small[255], 0x10);
    EXPECT_EQ(ComputeNVRAMDataChecksum(odd), 0x20000072U);
    EXPECT_EQ(ComputeNVRAMDataChecksum(large), 0xEDCBA988U);
    EXPECT_EQ(Slice(large, 508, 4), (Bytes{0x88, 0xA9, 0xCB, 0xED}));
}

}  // namespace
}  // namespace mgapi
