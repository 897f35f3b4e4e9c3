#include "platform/sim/json_document.hpp"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace cvsim {
namespace {

using Kind = JsonValue::Kind;
using Json = nlohmann::ordered_json;

constexpr uint32_t kFirstHighSurrogate = 0xD800;
constexpr uint32_t kFirstLowSurrogate = 0xDC00;
constexpr uint32_t kLastLowSurrogate = 0xDFFF;
constexpr uint32_t kFirstSupplementary = 0x10000;
constexpr int kSurrogateBits = 10;
constexpr unsigned char kFirstControl = 0x20;
constexpr unsigned char kFirstBeyondAscii = 0x80;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Marks the characters of a string that stand for themselves: printable ASCII other than a quote and a backslash.
constexpr auto kPlain = [] {
    std::array<bool, UINT8_MAX + 1> plain{};
    for (unsigned c = kFirstControl; c < kFirstBeyondAscii; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

/// The length of the well-formed UTF-8 sequence at the start of `text`, which starts beyond ASCII; 0 if there is none.
size_t Utf8Length(std::string_view text) {
    struct Lead {
        uint8_t first, last;            // the lead bytes of this row
        uint8_t secondLow, secondHigh;  // what the byte after them may be
        uint8_t length;
    };
    constexpr Lead kLeads[] = {
        {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
        {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
        {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    for (const Lead& lead : kLeads) {
        if (byte(0) < lead.first || byte(0) > lead.last) continue;
        if (text.size() < lead.length || byte(1) < lead.secondLow || byte(1) > lead.secondHigh) return 0;
        for (size_t i = 2; i < lead.length; ++i) {
            if ((byte(i) & 0xC0) != 0x80) return 0;
        }
        return lead.length;
    }
    return 0;
}

/// Whether a number with a sign, a fraction or an exponent is finite as a double, read as nlohmann::json reads it:
/// by strtod, with the decimal point of the current locale.
bool IsFinite(std::string_view number) {
    std::string text(number);
    std::ranges::replace(text, '.', *std::localeconv()->decimal_point);
    return std::isfinite(std::strtod(text.c_str(), nullptr));
}

void AppendUtf8(std::string& text, uint32_t code) {
    const auto put = [&](uint32_t byte) { text += static_cast<char>(byte); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | code >> 6);
        put(0x80 | (code & 0x3F));
    } else if (code < kFirstSupplementary) {
        put(0xE0 | code >> 12);
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | code >> 18);
        put(0x80 | (code >> 12 & 0x3F));
        put(0x80 | (code >> 6 & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

/// Reads what nlohmann::json reads, with the same values, and refuses what it refuses.
class Scanner {
public:
    /// `decoded` must have room for as many bytes as the text has, so that no view into it moves: a string never
    /// decodes to more bytes than it is written with.
    Scanner(std::string_view text, std::string& decoded, std::vector<JsonValue>& values)
        : text_(text), decoded_(decoded), values_(values) {}

    bool document() {
        // nlohmann::json passes over a byte order mark.
        if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
        std::vector<uint32_t> open;  // the lists and objects not yet closed, innermost last
        std::string_view key;
        for (;;) {
            skipSpace();
            const auto position = static_cast<uint32_t>(values_.size());
            JsonValue& value = values_.emplace_back();
            value.key = key;
            value.end = position + 1;
            const size_t start = pos_;
            if (consume('{') || consume('[')) {
                value.kind = text_[start] == '{' ? Kind::Object : Kind::List;
                value.text = text_.substr(start);  // until it is closed
                skipSpace();
                if (!consume(closing(value))) {
                    open.push_back(position);
                    if (!nextKey(value, key)) return false;
                    continue;
                }
                value.text = text_.substr(start, pos_ - start);
            } else if (!scalar(value)) {
                return false;
            }
            for (;;) {
                skipSpace();
                // nlohmann::json ends a text at a null byte, as a C string ends.
                if (open.empty()) return pos_ == text_.size() || text_[pos_] == '\0';
                JsonValue& container = values_[open.back()];
                if (consume(',')) {
                    if (!nextKey(container, key)) return false;
                    break;
                }
                if (!consume(closing(container))) return false;
                container.end = static_cast<uint32_t>(values_.size());
                container.text = container.text.substr(0, text_.data() + pos_ - container.text.data());
                open.pop_back();
            }
        }
    }

private:
    static char closing(const JsonValue& container) { return container.kind == Kind::Object ? '}' : ']'; }

    // These loops count in a local, which stays in a register: counting on the member, the compiler stores it back
    // at every character.
    void skipSpace() {
        size_t at = pos_;
        while (at < text_.size() && IsSpace(text_[at])) ++at;
        pos_ = at;
    }

    /// Passes over the characters of a string that stand for themselves and need no closer look.
    void skipPlain() {
        size_t at = pos_;
        while (at < text_.size() && kPlain[static_cast<unsigned char>(text_[at])]) ++at;
        pos_ = at;
    }

    bool consume(char c) {
        if (pos_ == text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    /// The key of the next member of an object; none for an element of a list.
    bool nextKey(const JsonValue& container, std::string_view& key) {
        key = {};
        if (container.kind != Kind::Object) return true;
        skipSpace();
        if (!string(key)) return false;
        skipSpace();
        return consume(':');
    }

    bool scalar(JsonValue& value) {
        if (pos_ == text_.size()) return false;
        switch (text_[pos_]) {
            case '"': value.kind = Kind::String; return string(value.text);
            case 't':
                value.kind = Kind::Boolean;
                value.number = 1;
                return word("true", value);
            case 'f': value.kind = Kind::Boolean; return word("false", value);
            case 'n': value.kind = Kind::Null; return word("null", value);
            default: return number(value);
        }
    }

    bool word(std::string_view expected, JsonValue& value) {
        if (!text_.substr(pos_).starts_with(expected)) return false;
        value.text = text_.substr(pos_, expected.size());
        pos_ += expected.size();
        return true;
    }

    bool digits() {
        const size_t start = pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
        return pos_ != start;
    }

    bool number(JsonValue& value) {
        const size_t start = pos_;
        const bool negative = consume('-');
        if (!consume('0') && !digits()) return false;
        bool whole = true;
        if (consume('.')) {
            whole = false;
            if (!digits()) return false;
        }
        if (consume('e') || consume('E')) {
            whole = false;
            if (!consume('+')) consume('-');
            if (!digits()) return false;
        }
        value.kind = Kind::OtherNumber;
        value.text = text_.substr(start, pos_ - start);
        if (negative || !whole) return IsFinite(value.text);
        uint64_t number = 0;
        for (const char c : value.text) {
            const auto digit = static_cast<uint64_t>(c - '0');
            if (number > (UINT64_MAX - digit) / 10) return IsFinite(value.text);
            number = number * 10 + digit;
        }
        value.kind = Kind::Unsigned;
        value.number = number;
        return true;
    }

    bool string(std::string_view& text) {
        if (!consume('"')) return false;
        const size_t start = pos_;
        while (pos_ < text_.size()) {
            skipPlain();
            if (pos_ == text_.size()) break;
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                text = text_.substr(start, pos_++ - start);
                return true;
            }
            if (c == '\\') return escaped(start, text);
            if (!character()) return false;
        }
        return false;
    }

    /// Passes over a character of a string that is not an escape.
    bool character() {
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c < kFirstControl) return false;
        const size_t length = c < kFirstBeyondAscii ? 1 : Utf8Length(text_.substr(pos_));
        pos_ += length;
        return length != 0;
    }

    /// The rest of a string from its first escape on, decoded behind what came before it.
    bool escaped(size_t start, std::string_view& text) {
        const size_t first = decoded_.size();
        decoded_.append(text_.substr(start, pos_ - start));
        while (pos_ < text_.size()) {
            const size_t at = pos_;
            if (consume('"')) {
                text = std::string_view(decoded_).substr(first);
                return true;
            }
            if (consume('\\') ? !escape() : !character()) return false;
            if (text_[at] != '\\') decoded_.append(text_.substr(at, pos_ - at));
        }
        return false;
    }

    bool escape() {
        if (pos_ == text_.size()) return false;
        switch (text_[pos_++]) {
            case '"': decoded_ += '"'; return true;
            case '\\': decoded_ += '\\'; return true;
            case '/': decoded_ += '/'; return true;
            case 'b': decoded_ += '\b'; return true;
            case 'f': decoded_ += '\f'; return true;
            case 'n': decoded_ += '\n'; return true;
            case 'r': decoded_ += '\r'; return true;
            case 't': decoded_ += '\t'; return true;
            case 'u': return codePoint();
            default: return false;
        }
    }

    std::optional<uint32_t> unit() {
        constexpr size_t kDigits = 4;
        if (text_.size() - pos_ < kDigits) return std::nullopt;
        uint32_t value = 0;
        for (const char c : text_.substr(pos_, kDigits)) {
            const int digit = IsDigit(c)             ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return std::nullopt;
            value = value << 4 | static_cast<uint32_t>(digit);
        }
        pos_ += kDigits;
        return value;
    }

    /// After "\u": one unit of UTF-16, or a high and a low surrogate as "\uD83D\uDE00".
    bool codePoint() {
        std::optional<uint32_t> code = unit();
        if (!code || (*code >= kFirstLowSurrogate && *code <= kLastLowSurrogate)) return false;
        if (*code >= kFirstHighSurrogate && *code < kFirstLowSurrogate) {
            if (!consume('\\') || !consume('u')) return false;
            const std::optional<uint32_t> low = unit();
            if (!low || *low < kFirstLowSurrogate || *low > kLastLowSurrogate) return false;
            code =
                kFirstSupplementary + ((*code - kFirstHighSurrogate) << kSurrogateBits) + (*low - kFirstLowSurrogate);
        }
        AppendUtf8(decoded_, *code);
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string& decoded_;
    std::vector<JsonValue>& values_;
};

}  // namespace

JsonDocument::JsonDocument(std::string_view json) {
    decoded_.reserve(json.size());
    if (Scanner(json, decoded_, values_).document()) return;
    // For the text of its error.
    [[maybe_unused]] const Json parsed = Json::parse(json);
    throw std::logic_error("a JSON text that nlohmann::json reads was refused");
}

uint32_t JsonDocument::depth(uint32_t position) const {
    std::vector<uint32_t> ends;  // of the lists and objects that hold the value looked at, innermost last
    size_t deepest = 0;
    for (uint32_t at = position; at < values_[position].end; ++at) {
        while (!ends.empty() && at >= ends.back()) ends.pop_back();
        if (values_[at].kind != Kind::List && values_[at].kind != Kind::Object) continue;
        ends.push_back(values_[at].end);
        deepest = std::max(deepest, ends.size());
    }
    return static_cast<uint32_t>(deepest);
}

std::string JsonDocument::dump(const JsonValue& value) {
    switch (value.kind) {
        case Kind::Null:
        case Kind::Boolean:
        case Kind::Unsigned: return std::string(value.text);  // as nlohmann::json writes them
        case Kind::String: return Json(std::string(value.text)).dump();
        default: return Json::parse(value.text).dump();
    }
}

}  // namespace cvsim
