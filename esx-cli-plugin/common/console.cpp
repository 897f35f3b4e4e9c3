#include "esx-cli-plugin/common/console.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "support/file.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

constexpr std::size_t kLongestLoggedText = 4095;

constinit support::UniqueFd g_hLogFile;

}  // namespace

void Output(OutputLevel level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = support::FormatList(format, arguments);
    va_end(arguments);
    if (level != OutputLevel::kLogOnly) std::fputs(text.c_str(), stdout);
    LogToFile(std::string_view(text).substr(0, kLongestLoggedText));
}

void LogToFile(std::string_view text) {
    if (g_hLogFile) support::WriteAll(g_hLogFile.get(), support::TextBytes(text));
}

bool OpenUserLog(const std::string& path) {
    // A second "log" command closes the first log, whose descriptor would otherwise stay open unused.
    CloseUserLog();
    g_hLogFile = support::OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC, S_IWUSR);
    return static_cast<bool>(g_hLogFile);
}

void CloseUserLog() { g_hLogFile = support::UniqueFd(); }

void Panic(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::exit(-1);
}

}  // namespace fcplugin
