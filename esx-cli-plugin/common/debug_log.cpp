#include "esx-cli-plugin/common/debug_log.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>

#include "esx-cli-plugin/common/code_text.hpp"
#include "esx-cli-plugin/common/stopwatch.hpp"
#include "esx-cli-plugin/common/sync.hpp"
#include "support/constinit.hpp"
#include "support/file.hpp"
#include "support/scope_exit.hpp"
#include "support/text.hpp"

namespace fcplugin {

std::uint32_t dwDbgLevel = 0;

namespace {

constexpr std::size_t kLongestLine = 1024;
constexpr std::size_t kLongestProgramName = 255;
constexpr std::size_t kTagWidth = 25;

// Lines are built in fixed buffers because the signal handler writes some of them.
using LineBuffer = std::array<char, kLongestLine + 1>;
using Level = std::optional<unsigned>;

CCriticalSection cs;
CVFC_CONSTINIT_TEXT std::string APILogFile;

const char* LevelName(unsigned level) {
    constexpr CodeText kNames[] = {{kLogInformation, "INFORMATION"},
                                   {kLogWarning, "WARNING    "},
                                   {kLogDebug, "DEBUG      "},
                                   {kLogError, "DIAG_ERROR "}};
    for (const CodeText& name : kNames) {
        if ((level & name.code) != 0) return name.text;
    }
    return "";
}

[[gnu::format(printf, 2, 3)]] void FormatCut(std::span<char> buffer, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
}

[[gnu::format(printf, 2, 0)]] void FormatMessage(LineBuffer& message, const char* format, va_list arguments) {
    std::vsnprintf(message.data(), message.size(), format, arguments);
}

void FormatMessage(LineBuffer& message, const wchar_t* format, va_list arguments) {
    std::array<wchar_t, kLongestLine + 1> wide{};
    std::vswprintf(wide.data(), kLongestLine, format, arguments);
    FormatCut(message, "%ls", wide.data());
}

template <class Char>
void WriteLine(Level level, const char* tag, const Char* format, va_list arguments) {
    if (!NrxDebug::isOn(level.value_or(~0U)) || format == nullptr || *format == 0) return;

    // The handler logs too, and must not find this thread half way through taking the lock.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    cs.Lock(kInfinite);
    const support::ScopeExit release([&] {
        cs.Unlock();
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    });

    LineBuffer message{};
    FormatMessage(message, format, arguments);
    LineBuffer line{};
    const auto process = static_cast<unsigned long>(getpid());
    if (level) {
        FormatCut(line, "CIM Provider %s %lu%s: %s\r\n", LevelName(*level), process, tag, message.data());
    } else {
        FormatCut(line, "CIM Provider %lu%s: %s\r\n", process, tag, message.data());
    }
    OutputDebugStringA(line.data());
}

}  // namespace

// The body of every print. Only a macro can start the argument list of the function that uses it.
#define CVFC_WRITE_LINE(level, tag, formatText)   \
    va_list arguments;                            \
    va_start(arguments, format);                  \
    WriteLine(level, tag, formatText, arguments); \
    va_end(arguments)

void NrxDebug::Print(const char* format, ...) { CVFC_WRITE_LINE(std::nullopt, "", format); }
void NrxDebug::Print(unsigned level, const char* format, ...) { CVFC_WRITE_LINE(level, "", format); }
void NrxDebug::Print(std::string_view format, ...) { CVFC_WRITE_LINE(std::nullopt, "", std::string(format).c_str()); }
void NrxDebug::Print(unsigned level, std::string_view format, ...) {
    CVFC_WRITE_LINE(level, "", std::string(format).c_str());
}
void NrxDebug::Print(const wchar_t* format, ...) { CVFC_WRITE_LINE(std::nullopt, "", format); }
void NrxDebug::Print(unsigned level, const wchar_t* format, ...) { CVFC_WRITE_LINE(level, "", format); }
void NrxDebug::PrintForFwUpg(const char* format, ...) { CVFC_WRITE_LINE(std::nullopt, "", format); }
void CV_Print(unsigned level, const char* format, ...) { CVFC_WRITE_LINE(level, "", format); }
void LinenoLog::Print(const char* format, ...) const { CVFC_WRITE_LINE(std::nullopt, tag_.c_str(), format); }
void LinenoLog::Print(unsigned level, const char* format, ...) const { CVFC_WRITE_LINE(level, tag_.c_str(), format); }
void LinenoLog::Print(const wchar_t* format, ...) const { CVFC_WRITE_LINE(std::nullopt, tag_.c_str(), format); }
void LinenoLog::Print(unsigned level, const wchar_t* format, ...) const {
    CVFC_WRITE_LINE(level, tag_.c_str(), format);
}

#undef CVFC_WRITE_LINE

long DebugLevelFromEnvironment() {
    const char* value = std::getenv("CVFC_DEBUG_LEVEL");
    return value != nullptr ? std::strtol(value, nullptr, 10) : 0;
}

void NrxDebug::Initialize() { dwDbgLevel = static_cast<std::uint32_t>(DebugLevelFromEnvironment()); }

std::string GetFilenameLinenoStr(const char* file, int line) {
    const std::string path = file != nullptr ? file : "";
    std::string tag = support::Format(" %s (%d)", path.substr(path.rfind('/') + 1).c_str(), line);
    if (tag.size() < kTagWidth) tag.resize(kTagWidth, ' ');
    return tag;
}

const std::string& GetInstallationPath() {
    if (APILogFile.empty()) {
        const std::string program = program_invocation_name;
        const std::size_t slash = program.rfind('/');
        const std::string name = slash == std::string::npos ? "/riduzari" : program.substr(slash, kLongestProgramName);
        APILogFile = support::Format("/var/tmp%s.log", name.c_str());
    }
    return APILogFile;
}

void OutputDebugStringA(const char* line) {
    std::array<char, sizeof(TimeText) + sizeof(LineBuffer)> stamped{};
    FormatCut(stamped, "%s %s", LocalTimeText(TimeOfDay()).data(), line);
    support::AppendToOwnLog(GetInstallationPath(), stamped.data());
}

MemoryDump::MemoryDump(const char* prefix, const char* className, const void* address, std::size_t size)
    : owner_(support::Format("%s::%s", prefix != nullptr ? prefix : "", className)) {
    NrxDebug::Print("%s at address[%p - 0x%zx]\r\n", owner_.c_str(), address, size);
}

void MemoryDump::printField(const char* name, const void* address, std::size_t size, const std::string& value) const {
    NrxDebug::Print("%s.%s%s at address[%p - 0x%zx].\r\n", owner_.c_str(), name, value.c_str(), address, size);
}

}  // namespace fcplugin
