// A board-configuration data file, whose lines name the fields of the region in their order.
#include "mgapi/cvfu/board_config_file.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<mgapi::DATFILE_ENTRY_T> entries;
    if (mgapi::parseBoardConfigBuffer(fuzz::Input(data, size).chars(), entries) != CVFU_OK)
        fuzz::Expect(entries.empty());
    return 0;
}
