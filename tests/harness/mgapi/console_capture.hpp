// The management library's test programs define tcfxPrint, tcfxDiagnosticsPrint and CoreLogMessage, as any program
// may. What they are given is dropped, unless a ConsoleCapture is alive.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace harness {

/// Collects what the library prints, from any thread, during its lifetime. One at a time.
class ConsoleCapture {
public:
    ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    ~ConsoleCapture();

    /// One entry for each call of tcfxPrint.
    std::vector<std::string> lines() const;
    /// The calls of tcfxDiagnosticsPrint, joined.
    std::string diagnostics() const;
    /// Both in the order of the calls, as a console would show them: a newline follows each tcfxPrint.
    std::string text() const;
    /// "<type>: <text>" for each call of CoreLogMessage.
    std::vector<std::string> coreMessages() const;

    void clear();
};

/// What the library prints while `action` runs, as ConsoleCapture::text gives it.
std::string Printed(const std::function<void()>& action);

/// Switches on the log file and every writer of it, as the plug-in's full debug mask does.
void StartLibraryLog();
/// What the log file holds.
std::string LibraryLog();

/// Empty when the text is one XML document: a single declaration at its start and a single root element; else what is
/// wrong, followed by the text.
std::string XmlDocumentFault(const std::string& text);

}  // namespace harness
