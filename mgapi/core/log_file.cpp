#include "mgapi/core/log_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <string_view>

#include "mgapi/core/log.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"

namespace mgapi {

CVFC_CONSTINIT_TEXT std::string messagesfile;

CVFC_CONSTINIT_TEXT std::string oldmessagesfile;

void InitializeLogMessageFile() {
    messagesfile = "/var/tmp/mgapi.log";
    oldmessagesfile = "/var/tmp/mgapi_prev.log";
}

// Both names are fixed ones in a folder that others may write to: only a log of our own is moved, and only onto one.
int RenameLogFile(const std::string& existing, const std::string& target) {
    return support::RotateOwnLog(existing, target) ? kSuccess : kFailure;
}

// The log's name is a fixed one in a folder that others may write to, so it is emptied only when it is a regular file
// of our own.
void OpenCoreMessagesFile() { support::OpenOwnFile(messagesfile, O_WRONLY | O_CREAT | O_TRUNC); }

bool IsFileSizeWithinLimit(const char* name, int64_t limit) {
    struct stat status {};
    return name == nullptr || stat(name, &status) != 0 || status.st_size < limit;
}

// As the log is opened: only a regular file of our own is appended to. The line is built on the stack, so that it is
// written also when memory has run out, as the line that says a message could not be built is. Every writer cuts its
// text to a message's length before it comes here, so the cut only keeps the buffer's bound.
int OSSLogMessage2(int type, const char* text) {
    if (!messagesfile.empty()) {
        char line[sizeof "Warning: \n" + kLongMessage];  // the longest type name
        const int length = std::snprintf(line, sizeof line, "%s: %.*s\n", TranslateMessageTypeToString(type),
                                         static_cast<int>(kLongMessage), text);
        (void)support::TryAllocate([&] { support::AppendToOwnFile(messagesfile, std::string_view(line, length)); });
    }
    return 1;
}

int TCLIOSSLogMessage(int type, const char* text) { return OSSLogMessage2(type, text); }

}  // namespace mgapi
