// The option strings of the two stores of target bindings and LUN masks. A string that reads without fault is
// written anew, and that text must read back to itself. An older line keeps every word that is not an item.
#include <cvsdm/sd_status.h>

#include <memory>
#include <string>
#include <vector>

#include "mgapi/foapi/option_string.hpp"
#include "support/text.hpp"
#include "tests/fuzz/input.hpp"

namespace {

/// The start of the first item in `piece`, a piece of the line between the readers' separators, or its end.
size_t ItemStart(std::string_view piece) {
    size_t start = piece.size();
    for (int adapter = 0; adapter < 32; ++adapter) {
        const std::string prefix = "scsi-cva" + std::to_string(adapter);
        start = std::min(start, piece.find(prefix + "-adapter-port"));
        if (piece.find("-di") != std::string_view::npos) start = std::min(start, piece.find(prefix + "-tgt-"));
    }
    return start;
}

/// What an older line holds besides its items, in order: the rest of each piece, and each quote.
std::vector<std::string_view> OtherWords(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    std::vector<std::string_view> words;
    for (std::string_view piece : support::Tokens(line, " \t\\;")) {
        const size_t item = ItemStart(piece);
        const std::string_view before = piece.substr(0, item);
        std::string_view after = piece.substr(std::min(piece.find('"', item), piece.size()));
        for (const std::string_view part : {before, after}) {
            for (std::string_view rest = part; !rest.empty();) {
                const size_t quote = rest.find('"');
                if (quote != 0) words.push_back(rest.substr(0, quote));
                if (quote == std::string_view::npos) break;
                words.push_back(rest.substr(quote, 1));
                rest.remove_prefix(quote + 1);
            }
        }
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const bool older = input.byte() & 1;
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
    if (older) fuzz::Expect(OtherWords(text) == OtherWords(line));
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
