#include "mgapi/core/console.hpp"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/constinit.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestFileName = 255;
constexpr int kFirstHiddenDebugLevel = 3;

CVFC_CONSTINIT_TEXT std::string g_LogFileName;
constinit support::UniqueStream g_fp;
constinit support::UniqueStream g_tfp;

FILE* ConsoleFor(int type) { return type == kLogError ? stderr : stdout; }

/// Writes to the log stream when one is open. That is flushed at once, as other writers append to the same file.
void WriteOrLog(FILE* console, const std::string& text) {
    std::fputs(text.c_str(), g_fp ? g_fp.get() : console);
    if (g_fp) std::fflush(g_fp.get());
}

std::string WithTypeName(int type, const char* text) {
    return type == kLogPlain ? text : support::Format("%s: %s", TCLITranslateMessageTypeToString(type), text);
}

/// Hands a dump to `print` piece by piece. The pieces show: CorePrint puts the date before each.
void DumpHex(support::ByteView data, void (*print)(const char* piece)) {
    constexpr unsigned kRowSize = 16;
    const auto piece = [print](const std::string& text) { print(text.c_str()); };

    piece(support::Format("          %02x ", 0));
    for (unsigned column = 1; column < kRowSize; ++column) {
        piece(support::Format("%02X %s", column, column == kRowSize - 1 ? "\n" : ""));
    }
    unsigned offset = 0;
    for (; offset < data.size(); offset += kRowSize) {
        const support::ByteView row = data.clamp(offset, kRowSize);
        piece(support::Format("%08x  ", offset));
        for (const uint8_t byte : row) piece(support::Format("%02X ", byte));
        for (size_t column = row.size(); column <= kRowSize; ++column) piece(" ");
        for (const uint8_t byte : row)
            piece(std::string(1, byte >= ' ' && byte <= 0x7F ? static_cast<char>(byte) : '.'));
        piece("\n");
    }
    piece(support::Format("%06X  \n", offset));
}

int Reopen(support::UniqueStream& stream, const std::string& path, const char* mode) {
    if (mode == nullptr) return kFileOpenFailed;
    stream.reset();
    // Anyone may plant a name in /tmp and /var/tmp before us: there only a regular file of our own is opened, and no
    // link is followed. Elsewhere the name is the administrator's own choice.
    const bool predictable = path.starts_with("/tmp/") || path.starts_with("/var/tmp/");
    stream = predictable ? support::OpenOwnStream(path, mode) : support::OpenStream(path, mode);
    return stream ? kSuccess : kFileOpenFailed;
}

}  // namespace

CVFC_CONSTINIT_TEXT std::string g_TraceFileName;
bool bEnableTraceFile = false;

int CorePrint(int type, const char* format, ...) {
    if (CoreGetQuietMode() != 0) return 0;
    MGAPI_WRITE_MESSAGE(kLongMessage, format, [type](const char* text) {
        std::fprintf(ConsoleFor(type), "%s: %s", CoreGetTimestamp(kTimestampDate).c_str(), text);
    });
    return 0;
}

void CoreHexDump(std::span<const uint8_t> data) {
    if (CoreGetQuietMode() == 0) DumpHex(data, [](const char* piece) { CorePrint(kLogPlain, "%s", piece); });
}

void HexDump(std::span<const uint8_t> data) {
    DumpHex(data, [](const char* piece) { tcfxDiagnosticsPrint("%s", piece); });
}

void PrintTimeStamp() { tcfxPrint("%s", LocalTimeText("%a %b %e %H:%M:%S %Y\n").c_str()); }

std::string Rule(size_t length) { return std::string(length, '-'); }

void PrintRule(size_t length) { tcfxPrint("%s", Rule(length).c_str()); }

void PrintMessage(int type, const char* text) {
    if (text == nullptr || type == kLogDebug || (bSilent != 0 && bSysLog == 0)) return;
    if (bXmlOutPut != 0 && type != kLogPlain && type != kLogError) return;
    // A line that cannot be built for lack of memory is dropped, as a log line is.
    (void)support::TryAllocate([&] { WriteOrLog(ConsoleFor(type), WithTypeName(type, text)); });
}

void TcliPrint(int type, const char* format, ...) {
    MGAPI_WRITE_MESSAGE(kShortMessage, format, [type](const char* text) { PrintMessage(type, text); });
}

void TCLIMenuLogMessage(int type, const char* format, ...) {
    if (type == kLogDebug && GetCoreEnableDebugMessage() == 0) return;
    MGAPI_WRITE_MESSAGE(kLongMessage, format,
                        [type](const char* text) { std::fputs(WithTypeName(type, text).c_str(), stdout); });
}

void debugPrint(int level, const char* format, ...) {
    if (format == nullptr || level >= kFirstHiddenDebugLevel || bSilent != 0) return;
    MGAPI_WRITE_MESSAGE(kShortMessage, format, [](const char* text) {
        WriteOrLog(stdout, support::Format("%s: %s\n", LocalTimeText("%b %d %H:%M:%S %p ").c_str(), text));
    });
}

int CV_Unicode_DBGPrint(const char* /*format*/, ...) { return 0; }

int CV_Unicode_StdPrint(const char* format, ...) {
    if (format == nullptr) return 0;
    std::array<char, kLongMessage + 1> text{};
    va_list arguments;
    va_start(arguments, format);
    const int formatted = std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    std::fputs(text.data(), stdout);
    // What was formatted, as far as the buffer holds it: a NUL that the format wrote counts, as it is no end.
    return std::clamp(formatted, 0, static_cast<int>(kLongMessage));
}

const char* GetLogFileName() { return g_LogFileName.c_str(); }

int SetLogFileName(const char* name) {
    if (name != nullptr) g_LogFileName = std::string(name).substr(0, kLongestFileName);
    return static_cast<int>(g_LogFileName.size());
}

int TCLIInitializeLogFile(const char* mode) { return Reopen(g_fp, g_LogFileName, mode); }

void TCLIUnInitializeLogFile() { g_fp.reset(); }

int TCLIInitializeTraceFile(const char* mode) { return Reopen(g_tfp, g_TraceFileName, mode); }

void TCLIUnInitializeTraceFile() { g_tfp.reset(); }

int SetAppTraceFileName() {
    g_TraceFileName.clear();
    const PreferenceFile file = OpenConfigFile();
    if (!file) return kFailure;
    const auto name = PrefGetProperty(file.get(), "node.app.messages.trace.file");
    bEnableTraceFile = name.has_value();
    if (!name) return kFailure;

    // The stamp keeps its own point, and the name's point stays when no time can be had; a name without an extension
    // then has no stamp to carry "log", and the trace goes nowhere.
    const std::string stamp = LocalTimeText("%m%d%Y%H%M%S.");
    std::string stamped;
    if (const auto extension = GetFileExtension(*name)) {
        stamped = GetFileNameNoExtension(*name) + '.' + stamp + *extension;
    } else if (!stamp.empty()) {
        stamped = *name + '.' + stamp + "log";
    }
    g_TraceFileName = stamped.substr(0, kLongestFileName);
    return kSuccess;
}

}  // namespace mgapi
