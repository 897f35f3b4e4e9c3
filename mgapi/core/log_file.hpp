// The library's log file. Until InitializeLogMessageFile has named it, every line is dropped.
#pragma once

#include <cstdint>
#include <string>

namespace mgapi {

/// The log of this run and that of the run before.
extern std::string messagesfile;
extern std::string oldmessagesfile;

void InitializeLogMessageFile();
/// Moves a file over another. Returns 0, also when there is nothing to move, or -1.
int RenameLogFile(const std::string& existing, const std::string& target);
/// Creates or empties the log file.
void OpenCoreMessagesFile();
/// Whether the file is shorter than the limit; a null name and a file that cannot be examined are.
bool IsFileSizeWithinLimit(const char* name, int64_t limit);

/// Appends "<type>: <text>" and a newline, with at most a long message's 511 characters of text. Always returns 1.
int OSSLogMessage2(int type, const char* text);
int TCLIOSSLogMessage(int type, const char* text);

}  // namespace mgapi
