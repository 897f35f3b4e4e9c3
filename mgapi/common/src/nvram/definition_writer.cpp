#include "mgapi/common/src/nvram/definition_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

#include "mgapi/common/src/nvram/definition_file.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::ByteView;

constexpr size_t kLongestTemplateLine = 127;
constexpr size_t kNowhere = std::string_view::npos;
constexpr std::string_view kDigits = "0123456789";

/// A position in the image, to the bit.
struct NVRAMOffset {
    size_t nByte = 0;
    size_t nBit = 0;
};

void inc_NVRAMOffset(size_t bits, NVRAMOffset& cursor) {
    cursor.nByte += (cursor.nBit + bits) / CHAR_BIT;
    cursor.nBit = (cursor.nBit + bits) % CHAR_BIT;
}

/// The bit that lies `bitOffset` behind the cursor, counting from the least significant bit of each byte.
uint64_t RetrieveData(ByteView image, NVRAMOffset cursor, size_t bitOffset) {
    inc_NVRAMOffset(bitOffset, cursor);
    return (image.read<uint8_t>(cursor.nByte).value_or(0) >> cursor.nBit) & 1U;
}

bool IsCommentOrBlank(std::string_view line) {
    const std::string_view text = support::Trimmed(line);
    return text.empty() || text.starts_with(';');
}

/// Where a field line tells its size: at its first double quote, or the first '-' right after a digit.
size_t FindSizeMark(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"' || (line[i] == '-' && i > 0 && kDigits.find(line[i - 1]) != kNowhere)) return i;
    }
    return kNowhere;
}

/// A field line without its value.
struct Prefix {
    std::string text;
    bool isString = false;
    uint64_t size = 0;  ///< the number behind the size mark
    uint64_t digitBeforeMark = 0;

    size_t bits() const {
        return isString ? std::min<size_t>(size, kLongestStringField) * CHAR_BIT : std::bit_width(size);
    }
};

std::optional<Prefix> CutPrefix(std::string_view line) {
    const size_t mark = FindSizeMark(line);
    const size_t equals = line.find('=', mark);
    const size_t digits = line.find_first_of(kDigits, mark);
    if (equals == kNowhere || digits > equals) return std::nullopt;
    const bool isString = line[mark] == '"';
    return Prefix{.text = std::string(line.substr(0, equals + 1)) + ' ',
                  .isString = isString,
                  .size = GetBitMask(line.substr(digits)),
                  .digitBeforeMark = isString ? 0 : GetBitMask(line.substr(mark - 1, 1))};
}

/// The field's value at its whole width: the reader takes numbers of up to 64 bits, so a saved file must give them so
/// too, or reading it back would change the field.
std::string NumberText(ByteView image, const NVRAMOffset& cursor, size_t bits) {
    uint64_t value = 0;
    for (size_t bit = 0; bit < bits; ++bit) value |= RetrieveData(image, cursor, bit) << bit;
    return std::to_string(value);
}

std::string StringText(ByteView bytes) {
    const bool unset = !bytes.empty() && bytes.front() == 0;
    std::string text = "\"";
    for (const uint8_t byte : bytes) text += unset || byte < ' ' ? ' ' : static_cast<char>(byte);
    return text + '"';
}

/// Turns a template's lines into those of the output.
class Renderer {
public:
    Renderer(ByteView image, const DefinitionRules& rules) : image_(image), rules_(rules) {}

    int take(std::string line) {
        std::optional<Prefix> prefix;
        if (const int status = BuildPrefixStringFromFile(line, prefix)) return status;
        if (!prefix) {
            text_ += line;
            return kSuccess;
        }
        const NVRAMOffset start = cursor_;
        inc_NVRAMOffset(prefix->bits(), cursor_);
        // A template that describes more than the image is the wrong one; rendering it would read past the image.
        if (cursor_.nByte * CHAR_BIT + cursor_.nBit > image_.size() * CHAR_BIT) return refuseLine();
        text_ += prefix->text;
        text_ += prefix->isString ? StringText(image_.clamp(start.nByte, cursor_.nByte - start.nByte))
                                  : NumberText(image_, start, prefix->bits());
        text_ += "\r\n";
        return kSuccess;
    }

    const std::string& text() const { return text_; }

private:
    /// Checks a line and gives its prefix, or none for a line that is to be copied.
    int BuildPrefixStringFromFile(std::string& line, std::optional<Prefix>& prefix) {
        ++lineNumber_;
        const size_t start = tokenizer_.parseDataType(line);
        if ((tokenizer_.getDataType() & line_type::kNumber) != 0) {
            // The template's own value is never stored, so only a line without any is refused here.
            if (tokenizer_.getDataNumBufSize(line, getDataNumSize(line, start), ValueFit::LowBits) < 0) {
                return refuseLine();
            }
            if (!rules_.accepts(tokenizer_)) return kWrongDataFile;
        }
        if (IsCommentOrBlank(line)) return kSuccess;
        prefix = CutPrefix(line);
        return prefix && (prefix->isString || prefix->size > prefix->digitBeforeMark) ? kSuccess : refuseLine();
    }

    int refuseLine() const {
        TcliDebug("BuildPrefixStringFromFile: invalid data - source line number %d!", lineNumber_);
        return kInvalidData;
    }

    ByteView image_;
    DefinitionRules rules_;
    DefinitionTokenizer tokenizer_;
    NVRAMOffset cursor_;
    int lineNumber_ = 0;
    std::string text_;
};

/// The next line that is neither a comment nor blank; those that are go to `copy`, if there is one.
std::optional<std::string> NextFieldLine(FILE* in, FILE* copy, int& lineNumber) {
    std::array<char, kLongestTemplateLine + 1> buffer{};
    while (in != nullptr && std::fgets(buffer.data(), buffer.size(), in) != nullptr) {
        ++lineNumber;
        if (!IsCommentOrBlank(buffer.data())) return buffer.data();
        if (copy != nullptr) std::fputs(buffer.data(), copy);
    }
    return std::nullopt;
}

std::nullopt_t RefuseSourceLine(int lineNumber) {
    tcfxPrint("Error: Invalid source line number %d", lineNumber);
    return std::nullopt;
}

}  // namespace

int DumpNVRAMtoFile(ByteView image, const std::string& templatePath, const std::string& outputPath,
                    uint16_t subsystemDeviceId, uint16_t subsystemVendorId, bool skipChecking) {
    std::vector<std::string> lines;
    if (const int status = ReadDefinitionLines(templatePath, kLongestTemplateLine, lines); status != kSuccess) {
        if (status == kOutOfMemory) return status;
        tcfxPrint(kCannotReadFileText, templatePath.c_str());
        return kFileOpenFailed;
    }
    DefinitionRules rules;
    if (!skipChecking) rules.subsystemIds = {.vendor = subsystemVendorId, .device = subsystemDeviceId};
    Renderer renderer(image, rules);
    // A bad template line is refused before anything is written: a file cut off there would pass for a whole save.
    int status = kSuccess;
    const auto render = [&] {
        for (const std::string& line : lines) {
            if ((status = renderer.take(line)) != kSuccess) return;
        }
    };
    // The output grows with the template, so it is what can run out.
    if (!support::TryAllocate(render)) {
        TcliDebug("DumpNVRAMtoFile: Unable to allocate memory!");
        return kOutOfMemory;
    }
    if (status != kSuccess) return status;
    if (!support::WriteFile(outputPath, support::TextBytes(renderer.text()))) {
        tcfxPrint(kCannotWriteFileText, outputPath.c_str());
        return kFileOpenFailed;
    }
    return kSuccess;
}

std::optional<std::string> SplitDefinitionReader::BuildPreFixStringFromDefFile(FILE* in, FILE* out, uint64_t& bitMask) {
    const auto line = NextFieldLine(in, out, prefixLine_);
    if (!line) return std::nullopt;
    const auto prefix = CutPrefix(*line);
    if (!prefix || prefix->size == 0 || prefix->size > sizeof(bitMask)) return RefuseSourceLine(prefixLine_);
    strFlag_ = prefix->isString;
    bitMask = UINT64_MAX >> (sizeof(bitMask) - prefix->size) * CHAR_BIT;
    return prefix->text;
}

std::optional<std::string> SplitDefinitionReader::BuildSuffixStringFromDefFile(FILE* in, uint32_t& number) {
    auto line = NextFieldLine(in, nullptr, suffixLine_);
    if (!line) return std::nullopt;
    const size_t start = line->find_first_of(strFlag_ ? "\"" : kDigits, line->find('='));
    if (start == kNowhere) {
        if (line->size() < kLongestTemplateLine) return RefuseSourceLine(suffixLine_);
        tcfxPrint("Error: Source %d too long. Line exceeds 100 characters", suffixLine_);
        return std::nullopt;
    }
    const std::string_view value = std::string_view(*line).substr(start);
    support::le32 characters = 0;
    support::CopyBytes(support::MutableBytesOf(characters),
                       support::TextBytes(value.substr(1, value.find_first_of("\"\r\n", 1) - 1)));
    number = strFlag_ ? characters.value() : static_cast<uint32_t>(GetBitMask(value));
    return line;
}

uint64_t GetBitMask(std::string_view text) { return LeadingDecimal(text).value_or(UINT64_MAX); }

}  // namespace mgapi
