// The data that describes a command class. CONTRIBUTING.md, "Adding a command", shows it in use.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "esx-cli-plugin/common/result.hpp"
#include "support/row_text.hpp"

namespace fcplugin {

class Request;

/// A failure that a class has words for: the standard wording, or the class's own. The row holds its text, so that
/// the tables need no relocation.
struct FailureText {
    constexpr FailureText(Result failure, const char* ownText = nullptr) : code(failure), text(ownText) {}
    Result code;
    support::RowText<76> text;
};

/// A shared table with one code worded the class's own way.
template <std::size_t N>
constexpr std::array<FailureText, N> Reworded(const FailureText (&table)[N], Result code, const char* text) {
    std::array<FailureText, N> copy = std::to_array(table);
    for (FailureText& row : copy) {
        if (row.code == code) row.text = text;
    }
    return copy;
}

/// Where a document holds "Reboot Required", which is true on success and false on failure.
enum class RebootField {
    kNone,
    kBeforeMessage,
    kAfterMessage,
    kBeforeMessageOnFailure,  ///< and after it on success
};

/// The shape of a command's result: one structure that holds, in order, the subject, the message
/// (with the reboot flag beside it) and the data.
struct ResultDocument {
    /// Null for a command that prints nothing when it fails.
    const char* structName = nullptr;
    /// The field whose value is a list of structures. A failure shows it with an empty list.
    const char* listField = nullptr;
    /// The type name of the structures in that list.
    const char* itemName = nullptr;
    RebootField reboot = RebootField::kNone;
    /// A string field ahead of the message, such as the name of a diagnostic test, and its value.
    const char* subjectField = nullptr;
    const char* subject = "";
    const char* messageField = OUT_MESSAGE;
    /// Writes the plain fields that a failure shows behind its message, in place of the empty list.
    void (*failureFields)(Request&) = nullptr;

    /// The same document with the reboot flag in that place.
    constexpr ResultDocument with(RebootField place) const {
        ResultDocument document = *this;
        document.reboot = place;
        return document;
    }
};

/// One command of a class. It becomes two leaves: `name` prints XML for esxcli, its twin prints text.
struct Verb {
    const char* name;
    const char* description;
    /// Does the work and shows the result; ends early through Request::fail.
    void (*worker)(Request&);
    ResultDocument document{};
    /// Printed for "?" and after a parameter error, by the twin only: esxcli must get nothing but the document.
    const char* usage = nullptr;
    const char* twinName = nullptr;         ///< when it is not `name` + "cli"
    const char* twinDescription = nullptr;  ///< when it is not `description`
    const char* routine = nullptr;          ///< for the debug log, when it is not "Cmd" + the capitalised `name`
};

/// When a worker's "Exiting" line is written to the debug log.
enum class ExitLine {
    kEveryExit,  ///< also after a step has failed the worker
    kNormalEnd,  ///< only when the worker comes to its end
};

struct CommandTable {
    const char* className;  ///< for the debug log
    const char* mode;       ///< completes "... available commands in the <mode> command mode."
    std::span<const Verb> verbs;
    /// Every code that is not listed here shows "Failed, Unknown".
    std::span<const FailureText> failures{};
    const char* helpDescription = "list of available commands";
    ExitLine exitLine = ExitLine::kEveryExit;
};

}  // namespace fcplugin
