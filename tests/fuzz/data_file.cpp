// The data file of a configuration area: its fields packed from byte 0 on. A file that reads without fault and packs
// whole 16-bit words is written anew as words, and that file must read back to the same bytes.
#include <string>

#include "mgapi/common/src/fwconfig/data_file.hpp"
#include "mgapi/core/status.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    support::Bytes bytes;
    if (mgapi::ReadDataFile(fuzz::MemoryFile({data, size}).path(), bytes) != mgapi::kSuccess) return 0;
    if (bytes.size() % 2 != 0) return 0;
    const std::string written = "written.dat";  // in the working folder
    fuzz::Expect(mgapi::WriteDataFile(written, "again", bytes) == mgapi::kSuccess);
    support::Bytes again;
    fuzz::Expect(mgapi::ReadDataFile(written, again) == mgapi::kSuccess && again == bytes);
    return 0;
}
