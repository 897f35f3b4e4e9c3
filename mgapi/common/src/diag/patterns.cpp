#include "mgapi/common/src/diag/patterns.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace mgapi {
namespace {

void Seed() { std::srand(static_cast<unsigned>(getpid() + std::time(nullptr))); }

}  // namespace

std::array<uint32_t, kTestPatternSize> GenerateRandomPattern() {
    Seed();
    std::array<uint32_t, kTestPatternSize> words{};
    for (uint32_t& word : words) {
        const int range = (std::rand() & UINT8_MAX) + 1;
        word = static_cast<uint32_t>(std::rand() % range);
    }
    return words;
}

void DrawRandomPattern(uint8_t (&pattern)[kTestPatternSize]) {
    std::ranges::transform(GenerateRandomPattern(), pattern, [](uint32_t word) { return static_cast<uint8_t>(word); });
}

int GenerateIndex() {
    constexpr int kModulus = 65356;
    constexpr int kLargestIndex = 8;
    Seed();
    while (true) {
        if (const int index = std::rand() % kModulus; index <= kLargestIndex) return index;
    }
}

void RepeatPattern(support::MutableByteView buffer, support::ByteView pattern) {
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = pattern[i % pattern.size()];
}

}  // namespace mgapi
