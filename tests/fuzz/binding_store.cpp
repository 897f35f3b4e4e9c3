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

/// The start of the first item in `part`, a stretch between quotes of `piece`, a piece of the line between the
/// readers' separators; or the end of the part.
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
    for (const std::string_view piece : support::Tokens(line, " \t\\;")) {
        for (const std::string_view part : support::Split(piece, '"')) {
            if (part.data() != piece.data()) words.push_back("\"");
            keep(part.substr(0, ItemStart(part, piece)));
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
