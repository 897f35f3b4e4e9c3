// The Intel HEX file of the EDC chip's firmware, and the image of records that it turns into.
#include "mgapi/common/src/monitor/edc_records.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Input input(data, size);
    std::vector<std::string> lines = input.lines();
    for (std::string& line : lines) line += '\n';
    support::Bytes image;
    if (mgapi::edc::ParseLines(lines, image) == 0) fuzz::Expect(image.size() % mgapi::edc::kRecordSize == 0);
    mgapi::edc::ValidateSFPBuffer(image);
    mgapi::edc::ValidateSFPBuffer(input.bytes());
    mgapi::edc::checkVitessEdcHexFile(fuzz::MemoryFile(input.bytes()).path());
    return 0;
}
