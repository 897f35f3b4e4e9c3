// The older front end's command line: both passes over words that the input gives, one word per line.
#include "mgapi/common/src/cli/command_line.hpp"
#include "tests/fuzz/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = fuzz::Input(data, size).lines();
    words.insert(words.begin(), "cli");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    mgapi::InitializeParameters();
    mgapi::ParseArg(static_cast<int>(words.size()), argv.data());
    return 0;
}
