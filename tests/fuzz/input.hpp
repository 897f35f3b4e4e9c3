// What the fuzz targets share: the bytes that libFuzzer hands over, split into the parts that a parser takes.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.hpp"
#include "support/file.hpp"

namespace fuzz {

/// Stops the run where a parser's promise is broken, so that libFuzzer keeps the input that broke it.
inline void Expect(bool holds) {
    if (!holds) std::abort();
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : rest_(data, size) {}

    /// The next byte, or 0 once all are taken.
    uint8_t byte() {
        if (rest_.empty()) return 0;
        const uint8_t value = rest_.front();
        rest_ = rest_.subspan(1);
        return value;
    }
    /// Whatever is left.
    support::ByteView bytes() const { return rest_; }
    std::string_view chars() const { return {reinterpret_cast<const char*>(rest_.data()), rest_.size()}; }

    /// The lines of what is left, without their ends.
    std::vector<std::string> lines() const {
        std::vector<std::string> lines;
        std::string_view text = chars();
        while (!text.empty()) {
            const size_t end = text.find('\n');
            lines.emplace_back(text.substr(0, end));
            if (end == std::string_view::npos) break;
            text.remove_prefix(end + 1);
        }
        return lines;
    }

private:
    support::ByteView rest_;
};

/// The bytes as a file of no folder, for parsers that take a path.
class MemoryFile {
public:
    explicit MemoryFile(support::ByteView bytes) : fd_(memfd_create("input", MFD_CLOEXEC)) {
        Expect(fd_ && write(fd_.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }

private:
    support::UniqueFd fd_;
};

}  // namespace fuzz
