#pragma once

#include <fcntl.h>
#include <glob.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {

using harness::Callback;
using harness::CallCount;
using harness::FileContent;
using testing::Contains;
using testing::ContainsRegex;
using testing::HasSubstr;

/// The driver's status for a request that simply failed.
inline constexpr uint32_t kDriverError = 1;

/// The demo host, a console to read, and a keyboard on which nothing is typed.
class MonitorTest : public testing::Test {
protected:
    MonitorTest() { type(""); }

    /// Makes these keys, and then the end of input, wait on standard input.
    void type(const std::string& keys) { input_.emplace(open(harness::PutFile("/tmp/keys", keys).c_str(), O_RDONLY)); }

    /// The content of the only file that matches.
    static std::string onlyFile(const char* pattern) {
        glob_t found{};
        glob(pattern, 0, nullptr, &found);
        std::string content = found.gl_pathc == 1 ? FileContent(found.gl_pathv[0]) : "no single file";
        globfree(&found);
        return content;
    }

    harness::Library library;
    harness::ConsoleCapture console;
    SDMDevice* port = library.port(0);
    std::optional<harness::StandardInput> input_;
};

}  // namespace mgapi
