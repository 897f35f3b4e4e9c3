// Console output of the core and of the older front end.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The sinks of the older front end's reports. The library's own print nothing, since anything on standard output
// would land in the plug-in's document; a program that wants the reports defines them.
extern "C" {
/// Takes one line, without its line end.
[[gnu::visibility("default"), gnu::format(printf, 1, 2)]] void tcfxPrint(const char* format, ...);
/// Takes a piece of text, with whatever line ends it needs.
[[gnu::visibility("default"), gnu::format(printf, 1, 2)]] void tcfxDiagnosticsPrint(const char* format, ...);
}

namespace mgapi {

/// Prints "<date>: <text>" unless the core is quiet; errors go to standard error. Returns 0.
[[gnu::format(printf, 2, 3)]] int CorePrint(int type, const char* format, ...);
/// A hex dump through CorePrint.
void CoreHexDump(std::span<const uint8_t> data);
/// A hex dump through tcfxDiagnosticsPrint.
void HexDump(std::span<const uint8_t> data);
/// Prints the local time in ctime's form through tcfxPrint.
void PrintTimeStamp();
/// A line of `length` dashes, the rule that frames the reports.
std::string Rule(size_t length);
/// Prints that rule through tcfxPrint.
void PrintRule(size_t length);

/// Writes to the older core's log stream, or to the console when none is open. Silent mode drops everything that is
/// not bound for the system log, XML mode everything but errors and plain text; debug messages never show.
void PrintMessage(int type, const char* text);
[[gnu::format(printf, 2, 3)]] void TcliPrint(int type, const char* format, ...);
/// Writes to standard output; debug messages only while the older core's messages are switched on.
[[gnu::format(printf, 2, 3)]] void TCLIMenuLogMessage(int type, const char* format, ...);

/// The level of the library's own debugPrint calls, which is never shown.
inline constexpr int kDebugPrintDetail = 4;
/// Writes a time-stamped line for levels below 3, unless the console is silent.
[[gnu::format(printf, 2, 3)]] void debugPrint(int level, const char* format, ...);

/// Prints nothing and returns 0.
[[gnu::format(printf, 1, 2)]] int CV_Unicode_DBGPrint(const char* format, ...);
/// Writes to standard output and returns the number of characters.
[[gnu::format(printf, 1, 2)]] int CV_Unicode_StdPrint(const char* format, ...);

// The older core's log stream, which takes the place of the console while it is open.
const char* GetLogFileName();
/// A null name keeps the stored one. Returns the length of the stored name.
int SetLogFileName(const char* name);
/// Opens the stream with an fopen mode. Returns 0, or 1 for a null mode or a file that cannot be opened.
int TCLIInitializeLogFile(const char* mode);
void TCLIUnInitializeLogFile();

// The older core's trace file, which is only ever opened and closed.
extern std::string g_TraceFileName;
extern bool bEnableTraceFile;
/// Builds g_TraceFileName from the configured name and the time. Returns 0, or -1 when none is configured.
int SetAppTraceFileName();
int TCLIInitializeTraceFile(const char* mode);
void TCLIUnInitializeTraceFile();

}  // namespace mgapi
