/*
 * Defines the printing functions of the library's console and core log so that tests can read what
 * was printed. The functions format their text, then add it under a mutex to one shared record,
 * and drop it while no capture is active. ConsoleCapture starts a fresh record when made or
 * cleared and an inactive, empty one when destroyed; its getters hand out copies. As the record is
 * shared, captures do not nest.
 */
#include "tests/harness/mgapi/console_capture.hpp"

#include <algorithm>
#include <mutex>
#include <pugixml.hpp>

#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/log_file.hpp"
#include "mgapi/core/message_text.hpp"
#include "tests/harness/system.hpp"

namespace {

// `text` joins console lines and diagnostics in the order they came, while `lines` and
// `diagnostics` hold each kind alone. Core messages go only to `coreMessages`.
struct Captured {
    bool active = false;
    std::vector<std::string> lines;
    std::string diagnostics;
    std::string text;
    std::vector<std::string> coreMessages;
};

std::mutex mutex;
Captured captured;

void Reset(bool active) {
    const std::lock_guard lock(mutex);
    captured = {.active = active};
}

// Copies under the lock, so the caller can read the result while other threads go on printing.
template <typename Member>
Member Copy(Member Captured::*member) {
    const std::lock_guard lock(mutex);
    return captured.*member;
}

}  // namespace

void tcfxPrint(const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(line, std::string::npos, format);
    const std::lock_guard lock(mutex);
    if (!captured.active) return;
    captured.lines.push_back(line);
    captured.text += line + "\n";
}

void tcfxDiagnosticsPrint(const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(piece, std::string::npos, format);
    const std::lock_guard lock(mutex);
    if (!captured.active) return;
    captured.diagnostics += piece;
    // Added as it comes, without the newline that tcfxPrint appends, so several pieces can make up
    // one line.
    captured.text += piece;
}

int CoreLogMessage(int type, const char* format, ...) {
    MGAPI_FORMAT_MESSAGE(message, std::string::npos, format);
    const std::lock_guard lock(mutex);
    // The parentheses make the right side a std::string first, so the sum also works if the type's
    // text is a plain char pointer.
    if (captured.active) captured.coreMessages.push_back(mgapi::TranslateMessageTypeToString(type) + (": " + message));
    return 0;
}

namespace harness {

ConsoleCapture::ConsoleCapture() { Reset(true); }

ConsoleCapture::~ConsoleCapture() { Reset(false); }

std::vector<std::string> ConsoleCapture::lines() const { return Copy(&Captured::lines); }

std::string ConsoleCapture::diagnostics() const { return Copy(&Captured::diagnostics); }

std::string ConsoleCapture::text() const { return Copy(&Captured::text); }

std::vector<std::string> ConsoleCapture::coreMessages() const { return Copy(&Captured::coreMessages); }

void ConsoleCapture::clear() { Reset(true); }

void StartLibraryLog() {
    mgapi::gTraceLevel = mgapi::kTraceInfo | mgapi::kTraceWarning | mgapi::kTraceError | mgapi::kTraceOlderCore;
    mgapi::InitializeLogMessageFile();
    mgapi::OpenCoreMessagesFile();
    mgapi::SetCoreEnableDebugMessage(1);
}

// Resets the shared record at both ends, so a call inside another capture's life discards what
// that one held and stops it.
std::string Printed(const std::function<void()>& action) {
    const ConsoleCapture console;
    action();
    return console.text();
}

std::string LibraryLog() { return FileContent(mgapi::messagesfile); }

// Answers an empty string for a well-formed document, otherwise the fault followed by the whole
// text.
std::string XmlDocumentFault(const std::string& text) {
    constexpr std::string_view kDeclaration = "<?xml ";
    if (!text.starts_with(kDeclaration)) return "no declaration at the start:\n" + text;
    // The search starts at 1 to pass over the declaration just found at 0; a hit means that two
    // documents were printed one after the other.
    if (text.find(kDeclaration, 1) != std::string::npos) return "a second declaration:\n" + text;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(text.c_str());
    if (!parsed) return std::string(parsed.description()) + " at " + std::to_string(parsed.offset) + ":\n" + text;
    // pugixml accepts several elements at the top level, so they are counted here. Comments beside
    // the root do not count.
    const auto elements = std::ranges::count_if(
        document.children(), [](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
    return elements == 1 ? "" : std::to_string(elements) + " root elements:\n" + text;
}

}  // namespace harness
