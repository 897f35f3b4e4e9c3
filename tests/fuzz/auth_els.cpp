// The IKE daemon's auth-els.conf: read into nodes, written back and read again, which must give the same text.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "mgapi/common/src/edif/config_file.hpp"
#include "support/file.hpp"
#include "tests/fuzz/input.hpp"

namespace {

// A folder of its own for the written copies, gone when the program ends.
struct Folder {
    Folder() {
        char name[] = "/tmp/fuzz-auth-els-XXXXXX";
        fuzz::Expect(mkdtemp(name) != nullptr);
        path = name;
    }
    ~Folder() { std::filesystem::remove_all(path); }

    std::filesystem::path path;
};

std::string WrittenText(const mgapi::EdifConfig& config) {
    static const Folder folder;
    const std::string path = folder.path / "auth-els.conf";
    if (mgapi::CoreEDifConfigWriteToFile(config, path) != mgapi::kEdifFileDone) return {};
    return support::ReadTextFile(path).value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mgapi::EdifConfig config;
    if (mgapi::CoreEDifConfigCreateListFromFile(config, fuzz::MemoryFile({data, size}).path()) != mgapi::kEdifFileDone)
        return 0;
    mgapi::CoreEDifConfigDisplay(config);
    // A reading takes the carriage return at the end of a line as that of a CRLF line, and one inside a line can end
    // up at the end of a line that the writing splits off: only texts without one must come back as they were written.
    if (std::string_view(reinterpret_cast<const char*>(data), size).find('\r') != std::string_view::npos) return 0;
    const std::string text = WrittenText(config);
    mgapi::EdifConfig again;
    fuzz::Expect(mgapi::CoreEDifConfigCreateListFromFile(again, fuzz::MemoryFile(support::TextBytes(text)).path()) ==
                 mgapi::kEdifFileDone);
    const std::string twice = WrittenText(again);
    if (twice != text) std::fprintf(stderr, "written once:\n%s\nwritten again:\n%s\n", text.c_str(), twice.c_str());
    fuzz::Expect(twice == text);
    return 0;
}
