// The IKE daemon's auth-els.conf: read into nodes, written back and read again, which must give the same text.
#include <cstdlib>

#include "mgapi/common/src/edif/config_file.hpp"
#include "support/file.hpp"
#include "tests/fuzz/input.hpp"

namespace {

std::string WrittenText(const mgapi::EdifConfig& config) {
    static const std::string path = [] {
        char folder[] = "/tmp/fuzz-auth-els-XXXXXX";
        fuzz::Expect(mkdtemp(folder) != nullptr);
        return std::string(folder) + "/auth-els.conf";
    }();
    if (mgapi::CoreEDifConfigWriteToFile(config, path) != mgapi::kEdifFileDone) return {};
    return support::ReadTextFile(path).value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mgapi::EdifConfig config;
    if (mgapi::CoreEDifConfigCreateListFromFile(config, fuzz::MemoryFile({data, size}).path()) != mgapi::kEdifFileDone)
        return 0;
    mgapi::CoreEDifConfigDisplay(config);
    const std::string text = WrittenText(config);
    mgapi::EdifConfig again;
    fuzz::Expect(mgapi::CoreEDifConfigCreateListFromFile(again, fuzz::MemoryFile(support::TextBytes(text)).path()) ==
                 mgapi::kEdifFileDone);
    fuzz::Expect(WrittenText(again) == text);
    return 0;
}
