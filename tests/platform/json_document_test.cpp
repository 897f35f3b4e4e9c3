// The reader of host descriptions, judged by nlohmann::json: a text gives the values that nlohmann::json reads from
// it, or the error that nlohmann::json throws for it.
#include "platform/sim/json_document.hpp"

#include "platform/sim/description.hpp"

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

namespace {

using cvsim::JsonDocument;
using cvsim::JsonValue;
using Json = nlohmann::ordered_json;
using Kind = JsonValue::Kind;

/// Whether the value at `position` is `expected`: of its repeated keys, the last value counts, in the place of the
/// first.
bool Same(const JsonDocument& document, uint32_t position, const Json& expected) {
    const JsonValue& value = document[position];
    if (JsonDocument::dump(value) != expected.dump()) return false;
    std::vector<uint32_t> members;
    document.forEachChild(position, [&](uint32_t member) {
        const auto key = [&](uint32_t at) { return document[at].key; };
        const auto earlier = std::ranges::find(members, document[member].key, key);
        if (value.kind == Kind::Object && earlier != members.end()) {
            *earlier = member;
        } else {
            members.push_back(member);
        }
    });
    size_t next = 0;
    switch (expected.type()) {
        case Json::value_t::null: return value.kind == Kind::Null;
        case Json::value_t::boolean: return value.kind == Kind::Boolean && (value.number != 0) == expected.get<bool>();
        case Json::value_t::number_unsigned:
            return value.kind == Kind::Unsigned && value.number == expected.get<uint64_t>();
        case Json::value_t::number_integer:
        case Json::value_t::number_float: return value.kind == Kind::OtherNumber;
        case Json::value_t::string: return value.kind == Kind::String && value.text == expected.get<std::string>();
        case Json::value_t::array:
        case Json::value_t::object:
            if (value.kind != (expected.is_array() ? Kind::List : Kind::Object) || members.size() != expected.size())
                return false;
            for (const auto& [key, element] : expected.items()) {
                const uint32_t member = members[next++];
                if ((expected.is_object() && document[member].key != key) || !Same(document, member, element))
                    return false;
            }
            return true;
        default: return false;
    }
}

TEST(JsonDocument, ReadsWhatNlohmannJsonReads) {
    using namespace std::string_literals;
    const std::vector<std::string> texts{
        // values, and space of every kind
        " {\"a\": 1,\t\"b\": [true, false, null],\r\n\"c\": {\"d\": \"e\", \"f\": {}, \"g\": []}} ",
        "[0, 18446744073709551615, 18446744073709551616, -0, -1, 1.5, 1e2, 2E-400, -3.25e+1]",
        R"({"a": 1, "b": 2, "a": {"c": 3}})",
        // strings: escapes, the null character, surrogate pairs, UTF-8 of every length
        R"(["\"\\\/\b\f\n\r\t", "\u00ff\u0000x", "\ud83d\ude00", "\u00E9t\u00e9", "a\u20acb"])",
        "[\"\xC3\xBF\", \"\xE2\x82\xAC\", \"\xF0\x9F\x98\x80\", \"\xF4\x8F\xBF\xBF\", \"\x7F\"]",
        "{\"\\u006bey\": 1, \"k\xC3\xA9y\": 2}",
        // a byte order mark before it, a null byte after it
        "\xEF\xBB\xBF{\"a\": 1}",
        "[1]\0[2"s,
        // texts that are not JSON
        "",
        " ",
        "[1,]",
        R"({"a" 1})",
        R"({"a": 1,})",
        "01",
        "1e400",
        "-1e400",
        "-",
        "1.",
        ".5",
        "+1",
        "[1] x",
        "tru",
        "nul",
        R"("\ud800")",
        R"("\ud800\u0041")",
        R"("\udc00")",
        R"("\u12")",
        R"("\x")",
        "\"a\nb\"",
        "\"\xC0\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xE2\x82\"",
        "\"\x80\"",
        "\xEF\xBB{}",
        "{\"a\": [1, 2}",
        "[\"unterminated",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(Json(text).dump(-1, ' ', true, Json::error_handler_t::replace));
        std::optional<Json> expected;
        std::string error;
        try {
            expected = Json::parse(text);
        } catch (const Json::exception& thrown) {
            error = thrown.what();
        }
        if (expected) {
            const JsonDocument document(text);
            EXPECT_TRUE(Same(document, 0, *expected));
        } else {
            EXPECT_THAT([&] { JsonDocument{text}; }, testing::ThrowsMessage<Json::exception>(testing::StrEq(error)));
        }
    }
}

TEST(JsonDocument, TellsHowDeepAValueNests) {
    const JsonDocument document(R"({"a": 1, "b": [[], {"c": [2]}], "d": {}})");
    EXPECT_EQ(document.depth(0), 4U);
    EXPECT_EQ(document.depth(1), 0U);
    EXPECT_EQ(document.depth(2), 3U);
    EXPECT_EQ(document.depth(document[2].end), 1U);
}

TEST(HostDescription, TakesTextsAsLatin1) {
    const auto version = [](const std::string& text) {
        return cvsim::ParseDescription(R"({"driver": {"version": ")" + text + R"("}})").driver.version;
    };
    EXPECT_EQ(version("5.4.80.2"), "5.4.80.2");
    EXPECT_EQ(version(R"(\u00ff-\u00e9t\u00e9 \u0080)"), "\xFF-\xE9t\xE9 \x80");
}

TEST(HostDescription, KeepsAListGivenForATextAsWrittenUnlessItNestsWithoutEnd) {
    EXPECT_EQ(cvsim::ParseDescription(R"({"driver": {"version": [1.50, {"a": 2, "a": 3}]}})").driver.version,
              R"([1.5,{"a":3}])");
    // nlohmann::json writes a value by recursion: this one would exhaust the stack.
    constexpr size_t kDepth = 200000;
    const std::string deep = R"({"driver": {"version": )" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}}";
    EXPECT_THAT([&] { cvsim::ParseDescription(deep); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("/driver/version is nested too deeply")));
}

}  // namespace
