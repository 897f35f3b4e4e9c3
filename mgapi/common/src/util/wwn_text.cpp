#include "mgapi/common/src/util/wwn_text.hpp"

#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

struct PairNotation {
    const char* routine;
    const char* wrongLength;
    std::string_view separators;
    size_t firstPosition;  // what the messages call the text's first character
    int failure;
};

constexpr PairNotation kWwnNotation{"WWNatoi", "is missing characters.", "-.:", 1, kInvalidWwn};
constexpr PairNotation kPortIdNotation{"PortIDatoi", "is invalid!", "-:", 0, kInvalidPortId};

int ParsePairs(const PairNotation& notation, const std::string& text, std::span<uint8_t> bytes) {
    const bool separated = text.size() == bytes.size() * 3 - 1;
    if (!separated && text.size() != bytes.size() * 2) {
        TcliDebug("%s: %s %s", notation.routine, text.c_str(), notation.wrongLength);
        return notation.failure;
    }
    size_t position = 0;
    for (uint8_t& byte : bytes) {
        const auto value = support::ParseUnsigned(text.substr(position, 2), 16);
        if (!value) {
            TcliDebug("%s: %s is not in valid hex format.", notation.routine, text.c_str());
            return notation.failure;
        }
        byte = static_cast<uint8_t>(*value);
        position += 2;
        if (!separated || position == text.size()) continue;
        if (notation.separators.find(text[position]) == std::string_view::npos) {
            TcliDebug("%s: %s character position %zu is not a hyphen.", notation.routine, text.c_str(),
                      position + notation.firstPosition);
            return notation.failure;
        }
        ++position;
    }
    return kSuccess;
}

}  // namespace

std::string WwnText(std::span<const uint8_t> bytes) { return support::HexText(bytes, "-"); }

std::string WwnTextLower(std::span<const uint8_t> bytes) { return support::ToLower(WwnText(bytes)); }

std::string MacText(std::span<const uint8_t> bytes) { return support::HexText(bytes, ":"); }

std::string GetStringWWN(std::span<const uint8_t, 8> wwn) { return support::ToLower(support::HexText(wwn)); }

std::string GetStringPortID(std::span<const uint8_t, 3> portId) { return support::ToLower(support::HexText(portId)); }

int WWNatoi(std::string_view text, std::span<uint8_t, 8> wwn) {
    return ParsePairs(kWwnNotation, std::string(text), wwn);
}

int PortIDatoi(std::string_view text, std::span<uint8_t, 3> portId) {
    return ParsePairs(kPortIdNotation, std::string(text), portId);
}

}  // namespace mgapi
