#include "esx-cli-plugin/common/core_messages.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "esx-cli-plugin/common/code_text.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

constexpr std::size_t kLongestCoreLine = 255;
constexpr std::size_t kLongestDebugText = 511;

std::uint8_t g_bOperateInQuietMode = 1;

// Appends to /tmp/<routine>.txt.
int AppendTrace(const char* routine, const char* text) {
    if (support::AppendToOwnLog(support::Format("/tmp/%s.txt", routine), support::Format("Debug:\"%s\" \n", text))) {
        return 0;
    }
    const int error = errno;
    std::printf("Cannot open %s.txt from %s errno:  0x%x, %d, %s\n", routine, routine, error, error,
                std::strerror(error));
    std::array<char, PATH_MAX> directory{};
    if (getcwd(directory.data(), directory.size()) != nullptr) {
        std::printf("Current working dir: %s\n", directory.data());
    } else {
        std::perror("getcwd() error");
    }
    return 0;
}

}  // namespace

const char* TranslateMessageTypeToString(unsigned type) {
    constexpr CodeText kNames[] = {
        {kMessageInfo, "Info"}, {kMessageWarning, "Warning"}, {kMessageError, "Error"}, {kMessageDebug, "Debug"}};
    return TextOf(kNames, type);
}

std::uint8_t* CV_setDebugMode(int quiet) {
    g_bOperateInQuietMode = static_cast<std::uint8_t>(quiet);
    return &g_bOperateInQuietMode;
}

int APILog(const char* text) { return AppendTrace("APILog", text); }

int HashLog(const char* text) { return AppendTrace("HashLog", text); }

void CVDM_DebugPrint(std::string_view first, std::string_view second) {
    const auto cut = [](std::string_view text) { return std::string(text.substr(0, kLongestDebugText)); };
    const std::string line = support::Format("CVDM_DebugPrint: %s : %s\n", cut(first).c_str(), cut(second).c_str());
    CoreLogMessage(kMessageDebug, "%s", line.c_str());
    APILog(line.c_str());
}

}  // namespace fcplugin

int CoreLogMessage(unsigned type, const char* format, ...) {
    if (fcplugin::g_bOperateInQuietMode != 0 || format == nullptr) return 0;
    va_list arguments;
    va_start(arguments, format);
    const std::string message = support::FormatList(format, arguments);
    va_end(arguments);
    const std::string line =
        support::Format("%s: %s\r\n", fcplugin::TranslateMessageTypeToString(type), message.c_str());
    std::fputs(line.substr(0, fcplugin::kLongestCoreLine).c_str(), stdout);
    return 0;
}
