// The routines that a program may replace. No caller lives in this file, so none can be bound to these bodies early.
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/osd/os.hpp"

int CoreLogMessage(int type, const char* format, ...) {
    int result = 0;
    MGAPI_WRITE_MESSAGE(mgapi::kLongMessage, format,
                        [&](const char* text) { result = mgapi::OSSLogMessage(type, text); });
    return result;
}

void tcfxPrint(const char* /*format*/, ...) {}

void tcfxDiagnosticsPrint(const char* /*format*/, ...) {}
