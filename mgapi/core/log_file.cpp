#include "mgapi/core/log_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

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

// As the log is opened: only a regular file of our own is appended to. A line that cannot be built for lack of memory
// is dropped.
int OSSLogMessage2(int type, const char* text) {
    if (!messagesfile.empty()) {
        (void)support::TryAllocate([&] {
            support::AppendToOwnFile(messagesfile,
                                     support::Format("%s: %s\n", TranslateMessageTypeToString(type), text));
        });
    }
    return 1;
}

int TCLIOSSLogMessage(int type, const char* text) { return OSSLogMessage2(type, text); }

}  // namespace mgapi
