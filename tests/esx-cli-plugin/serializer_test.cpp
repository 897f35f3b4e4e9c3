#include "esx-cli-plugin/common/serializer.hpp"

#include "tests/esx-cli-plugin/printed.hpp"
#include "tests/harness/plugin.hpp"

namespace fcplugin {
namespace {

using Format = Serializer::eOutputFormat;
using Int = Serializer::eIntType;
using List = Serializer::eListType;

struct Case {
    void (*write)(Serializer&);
    std::string xml;
    std::string text;
};

std::string FieldN(const std::string& content) { return "<field name=\"n\">\n" + content + "</field>\n"; }

TEST(Serializer, WritesEachOperationInBothFormats) {
    const Case cases[] = {
        {[](Serializer&) {}, "", ""},
        {[](Serializer& s) { s.output_field("n", "v"); }, FieldN("<string>v</string>"), "n: v\n"},
        {[](Serializer& s) { s.output_field("n", true); }, FieldN("<bool>true</bool>"), "n: true\n"},
        {[](Serializer& s) { s.output_field("n", 0x1FFFFFFFF, Int::kSigned32); }, FieldN("<int>-1</int>"), "n: -1\n"},
        {[](Serializer& s) { s.output_field("n", 0x100000007, Int::kUnsigned32); }, FieldN("<int>7</int>"), "n: 7\n"},
        {[](Serializer& s) { s.output_field("n", ~0ULL, Int::kSigned64); }, FieldN("<int>-1</int>"), "n: -1\n"},
        {[](Serializer& s) { s.output_field("n", 1ULL << 63, Int::kUnsigned64); },
         FieldN("<int>9223372036854775808</int>"), "n: 9223372036854775808\n"},
        {[](Serializer& s) { s.output_field("n", 255, Int::kHex32); }, FieldN("<int>255</int>"), "n: ff\n"},
        {[](Serializer& s) { s.output_field("n", 1, Int{9}); }, FieldN(""), "n: "},
        {[](Serializer& s) { s.begin_struct_output("S"), s.end_struct_output(); },
         "<structure typeName=\"S\">\n</structure>\n", "S:\n"},
        {[](Serializer& s) { s.begin_list_output(List::kBool), s.end_list_output(); },
         "<list type=\"bool\">\n</list>\n", ""},
        {[](Serializer& s) { s.output_list(NrxStringArray{}); }, "", "\n"},
        {[](Serializer& s) {
             s.output_list(std::vector{1, -2});
         },
         "<int>1</int><int>-2</int>", "1,-2,\n"},
        {[](Serializer& s) { s.output_list(std::vector{false}); }, "<bool>false</bool>", "false,\n"},
        // Outside text cannot break or forge the document.
        {[](Serializer& s) { s.output_field("a\"<", "</string>&\x01\xff\xc3\xa9\""); },
         "<field name=\"a&quot;&lt;\">\n<string>&lt;/string&gt;&amp;??\xc3\xa9\"</string></field>\n",
         "a\"<: </string>&\x01\xff\xc3\xa9\"\n"},
        {[](Serializer& s) { s.begin_struct_output("\"&"); }, "<structure typeName=\"&quot;&amp;\">\n", "\"&:\n"},
        {[](Serializer& s) {
             s.output_list(NrxStringArray{"<", "b"});
         },
         "<string>&lt;</string><string>b</string>", "<,b,\n"},
        {[](Serializer& s) { s.output_string(4, "%s", "abc&efgh"); }, "<string>abc&amp;</string>", "abc&"},
        // A block is escaped as it is written, in runs between the characters that change.
        {[](Serializer& s) { s.output_text("a</b>&\x01\xff\xc3\xa9\"c\n"); },
         "<string>a&lt;/b&gt;&amp;??\xc3\xa9\"c\n</string>", "a</b>&\x01\xff\xc3\xa9\"c\n"},
        {[](Serializer& s) { s.output_text(""); }, "<string></string>", ""},
        {[](Serializer& s) { s.output_text(std::string_view("ab\0c", 4)); }, "<string>ab</string>", "ab"},
    };
    for (const Case& each : cases) {
        const auto document = [&](Format format) {
            return Printed([&] {
                Serializer out;
                out.begin_output(format);
                each.write(out);
                out.end_output();
            });
        };
        EXPECT_EQ(document(Format::kXml),
                  "<?xml version=\"1.0\"?><output xmlns:esxcli=\"cvfc\">\n" + each.xml + "</output>\n");
        EXPECT_EQ(document(Format::kText), harness::TextDocument(each.text));
    }
}

TEST(Serializer, RefusesAnUnknownFormatOrListType) {
    Serializer out;
    out.begin_output(Format::kXml);
    std::vector<Result> results{out.begin_list_output(List{4})};
    out.end_output();
    EXPECT_EQ(Printed([&] {
                  results.insert(results.end(),
                                 {out.begin_struct_output("S"), out.begin_output(Format{3}), out.output_field("n", "v"),
                                  out.output_list(NrxStringArray{"a"}), out.begin_list_output(List::kInt),
                                  out.output_string(3, "a"), out.output_text("a")});
              }),
              "");
    EXPECT_EQ(results, std::vector<Result>(8, 12));
    EXPECT_EQ(out.end_output(), 0U);
}

}  // namespace
}  // namespace fcplugin
