// A JSON text read into one array of values, for the description that every process reads when it starts: the
// values of the text are not copied into a tree of their own, and only a string with escapes is decoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cvsim {

/// A value, or a member of an object with its key. The members or elements of an object or a list follow it in the
/// document, each with whatever it holds in turn, so the next one starts at `end` of the one before.
struct JsonValue {
    enum class Kind : uint8_t { Null, Boolean, Unsigned, OtherNumber, String, List, Object };

    Kind kind = Kind::Null;
    bool asked = false;     ///< marks a member that a reader asked for by its key
    uint32_t end = 0;       ///< the position after this value and everything in it
    uint64_t number = 0;    ///< of an unsigned integer that fits in 64 bits; 1 for true
    std::string_view key;   ///< of a member, decoded
    std::string_view text;  ///< of a string, decoded; of any other value, as written
};

/// Takes what nlohmann::json takes, and the same values from it: an integer that does not fit in 64 bits, or that
/// has a sign, a fraction or an exponent, is an `OtherNumber`; of repeated keys the last value counts.
class JsonDocument {
public:
    /// `json` must outlive the document. A text that is not JSON throws what nlohmann::json::parse throws for it.
    explicit JsonDocument(std::string_view json);
    // Decoded texts are views into `decoded_`, which neither a copy nor a move (of a short one) would take along.
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    /// Calls `action` with the position of each member or element of the object or list at `position`, in order.
    template <typename Action>
    void forEachChild(uint32_t position, Action action) const {
        for (uint32_t child = position + 1; child < values_[position].end; child = values_[child].end) action(child);
    }

    JsonValue& operator[](uint32_t position) { return values_[position]; }
    const JsonValue& operator[](uint32_t position) const { return values_[position]; }

    /// How deep lists and objects nest in the value at `position`: 0 for a value that is neither, 1 for one that
    /// holds no other. Worked out without recursion, however deep the text nests.
    uint32_t depth(uint32_t position) const;

    /// The value as nlohmann::json writes it, compactly. nlohmann::json writes a list or an object by recursion, so
    /// ask `depth` first of a value from outside.
    static std::string dump(const JsonValue& value);

private:
    std::string decoded_;
    std::vector<JsonValue> values_;
};

}  // namespace cvsim
