// The option strings of the two stores of target bindings and LUN masks. A string that reads without fault is
// written anew, and that text must read back to itself. An older line keeps every word that is not an item, and a
// line read and written back with its own bindings is unchanged.
#include <cvsdm/sd_status.h>

#include <memory>
#include <string>
#include <vector>

#include "mgapi/foapi/option_string.hpp"
#include "support/text.hpp"
#include "tests/fuzz/input.hpp"

namespace {

/// The start of the first item in `part`, a stretch between quotes or white space of `piece`, a piece of the line
/// between the readers' separators; or the end of the part.
size_t ItemStart(std::string_view part, std::string_view piece) {
    size_t start = part.size();
    for (int adapter = 0; adapter < 32; ++adapter) {
        const std::string prefix = "scsi-cva" + std::to_string(adapter);
        start = std::min(start, part.find(prefix + "-adapter-port"));
        if (piece.find("-di") != std::string_view::npos) start = std::min(start, part.find(prefix + "-tgt-"));
    }
    return start;
}

/// What an older line holds besides its items, in order: the words of the rest of each piece, and each quote. The
/// items may go to the start of the key's value, so the key counts as a word of its own.
std::vector<std::string_view> OtherWords(std::string_view line) {
    constexpr std::string_view kKey = "cv2xopts=";
    std::vector<std::string_view> words;
    const auto keep = [&](std::string_view text) {
        for (std::string_view word : support::Tokens(text)) {
            while (word.starts_with(kKey)) {
                words.push_back(kKey);
                word.remove_prefix(kKey.size());
            }
            if (!word.empty()) words.push_back(word);
        }
    };
    // An item ends at a quote or white space, as a word does, or at the end of its piece.
    for (const std::string_view piece : support::Tokens(line, " \t\\;")) {
        for (size_t part = 0;;) {
            const size_t end = std::min(piece.find_first_of("\"\n\v\f\r", part), piece.size());
            const std::string_view stretch = piece.substr(part, end - part);
            keep(stretch.substr(0, ItemStart(stretch, piece)));
            if (end == piece.size()) break;
            if (piece[end] == '"') words.push_back("\"");
            part = end + 1;
        }
    }
    return words;
}

bool Holds(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

/// A line made of the items that `adapters` are written as, with the words that `line` has before its first item and
/// after its last separator around them, read and written back with the bindings it holds, is unchanged. With `cut`
/// the last item has no separator, and the write adds it.
void KeepsItsOwnLine(const mgapi::FOHBADATALIST& adapters, std::string_view line, bool cut) {
    constexpr std::string_view kSeparator = "\\;";
    std::string items = mgapi::cvapi_set_data_to_old_line("", adapters);
    if (items.size() <= 1) return;
    items.pop_back();  // its line end
    const size_t last = line.rfind(kSeparator);
    const std::string_view before = line.substr(0, line.find("scsi-cva"));
    const std::string_view after = last == std::string_view::npos ? "" : line.substr(last + kSeparator.size());
    // Words with no item and no key of their own, and no quote that would hold the key inside another option.
    for (const std::string_view words : {before, after}) {
        if (Holds(words, "scsi-cva") || Holds(words, "cv2xopts")) return;
    }
    if (Holds(before, "\"")) return;
    // Without its separator the item runs on into what is glued to it, which the readers take with it.
    if (cut && !after.empty() && !Holds(" \t\n\v\f\r\\;\"", after.substr(0, 1))) return;

    const std::string start = "options cva2300 " + std::string(before) + " cv2xopts=";
    const std::string whole = start + items + std::string(after) + "\n";
    const std::string made =
        cut ? start + items.substr(0, items.size() - kSeparator.size()) + std::string(after) + "\n" : whole;
    auto read = std::make_unique<mgapi::FOHBADATALIST>();
    if (mgapi::cvapi_get_data_from_old_line(made, *read) != SD_OK) return;
    if (mgapi::cvapi_set_data_to_old_line("", *read) != items + "\n") return;  // the words held more bindings
    fuzz::Expect(mgapi::cvapi_set_data_to_old_line(made, *read) == whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t choice = input.byte();
    const bool older = choice & 1;
    const std::string_view line = input.chars();
    mgapi::HasOptionItems(line);
    mgapi::HasNumericOlderValue(line);

    const auto read = older ? mgapi::cvapi_get_data_from_old_line : mgapi::cvapi_get_data_from_line;
    const auto write = [&](std::string_view from, const mgapi::FOHBADATALIST& adapters) {
        return older ? mgapi::cvapi_set_data_to_old_line(from, adapters) : mgapi::cvapi_set_data_to_line(adapters);
    };
    auto adapters = std::make_unique<mgapi::FOHBADATALIST>();
    if (read(line, *adapters) != SD_OK) return 0;
    const std::string text = write(line, *adapters);
    if (older) {
        fuzz::Expect(OtherWords(text) == OtherWords(line));
        KeepsItsOwnLine(*adapters, line, choice & 2);
    }
    auto again = std::make_unique<mgapi::FOHBADATALIST>();
    if (read(text, *again) != SD_OK) return 0;  // a string with no items
    // An older line also keeps its other words where they were, so a second write changes nothing either.
    fuzz::Expect(write(text, *again) == text);
    if (older) {
        std::string erased(line);
        mgapi::EraseOlderValue(erased);
        fuzz::Expect(!mgapi::HasOlderKey(erased) && !mgapi::HasOlderItems(erased));
    }
    return 0;
}
