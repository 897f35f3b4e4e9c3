// The option strings of the two stores of target bindings and LUN masks. A string that reads without fault is
// written anew, and that text must read back to itself.
#include <cvsdm/sd_status.h>

#include <memory>

#include "mgapi/foapi/option_string.hpp"
#include "tests/fuzz/input.hpp"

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
    auto again = std::make_unique<mgapi::FOHBADATALIST>();
    if (read(text, *again) != SD_OK) return 0;  // a string with no items
    // An older line also keeps its other words where they were, so a second write changes nothing either.
    fuzz::Expect(write(text, *again) == text);
    return 0;
}
