/*
 * Defines the text variables of the selection state and the small functions through which other
 * code reads or sets it. A refusal with a reason formats its text, cuts it into g_statusMsg, and
 * then marks the command line as refused.
 */
#include "mgapi/common/src/selections/selections.hpp"

#include <cstdarg>

#include "mgapi/core/log.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {

CVFC_CONSTINIT_TEXT std::string FileName;

CVFC_CONSTINIT_TEXT std::string g_statusMsg;

void SetDisplayMode(uint32_t mode) { bSilent = mode == kDisplaySilent ? 1 : 0; }

uint32_t GetDisplayMode() { return bSilent; }

uint8_t GetForceUpdateOption() { return g_ForceUpdate; }

uint8_t GetOEMTypeFromCmdLine() {
    TcliDebug("GetOEMTypeFromCmdLine: OEM=%d", uOEMType);
    return uOEMType;
}

uint32_t GetOEMType() { return g_OEMType; }

// A reason of 300 characters keeps its first 255.
void SetReason(std::string& text, std::string_view reason) { text = reason.substr(0, kLongestReason); }

int ParseError(int status, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    SetReason(g_statusMsg, support::FormatList(format, arguments));
    va_end(arguments);
    return ParseError(status);
}

}  // namespace mgapi
