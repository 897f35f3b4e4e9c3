// One run of one command, as its worker sees it.
#pragma once

#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "esx-cli-plugin/common/CommandProcessors/src/command_table.hpp"
#include "esx-cli-plugin/common/nrx_string.hpp"
#include "esx-cli-plugin/common/output_log.hpp"
#include "esx-cli-plugin/common/serializer.hpp"

namespace fcplugin {

/// Gives a worker its words, its way into the management library and its result document.
///
/// A worker is a list of steps. The step that cannot go on calls fail(), which unwinds the worker;
/// run() then shows the failure document, with standard output restored, and returns the code.
class Request {
public:
    using Fields = std::function<void()>;

    Request(Serializer& out, Serializer::eOutputFormat format, const CommandTable& table, const Verb& verb,
            const NrxStringArray& words);

    /// Runs the verb's worker: kSuccess when it returns, else the code it failed with (kNoMemory when memory ran out).
    Result run();

    // ---- Words behind the leaf's name; word 0 is the identifier.

    const NrxStringArray& words() const { return words_; }
    /// Fails with `whenMissing` when the word was not given.
    const NrxStringT& word(std::size_t index, Result whenMissing = kInvalidParameter) const;
    /// The word behind an option, such as "--fec-status" or "-f".
    std::optional<NrxStringT> option(std::string_view longName, std::string_view shortName) const;

    // ---- Debug log and failure

    /// An information line behind the names of the class and the worker.
    [[gnu::format(printf, 2, 3)]] void log(const char* format, ...) const;
    /// The same at the debug level.
    [[gnu::format(printf, 2, 3)]] void debug(const char* format, ...) const;
    /// Logs why, and ends the worker with `code`.
    [[noreturn, gnu::format(printf, 3, 4)]] void fail(Result code, const char* why, ...) const;
    /// The same, with why logged at the debug level alone.
    [[noreturn, gnu::format(printf, 3, 4)]] void failForDebug(Result code, const char* why, ...) const;
    /// Runs `step`. When it fails the worker, `then` gets the code before the failure goes on, and may fail the worker
    /// in its place.
    void whenFails(const std::function<void()>& step, const std::function<void(Result)>& then) const;

    // ---- Management library

    /// Returns what `libraryCall` returns, with standard output sent to the output log meanwhile, or dropped when
    /// that log cannot be opened. Fails with kFileError, without making the call, when standard output cannot be
    /// sent away at all; `when`, such as " before read", ends the debug line about either.
    auto call(std::invocable auto&& libraryCall, const char* when = "") const {
        const OutputLogGuard guard;
        if (!guard) fail(kFileError, "Failed to open /var/tmp/mgapi-output.log file%s", when);
        if (guard.dropsOutput()) debug("Failed to open /var/tmp/mgapi-output.log file%s, output dropped", when);
        return libraryCall();
    }

    /// The same for a call whose every status but 0 fails the command with `code`; logs "<what> failed err=<status>".
    void callOrFail(Result code, const char* what, std::invocable auto&& libraryCall, const char* when = "") const {
        const auto status = call(libraryCall, when);
        if (status != 0) fail(code, "%s failed err=%d", what, static_cast<int>(status));
    }

    // ---- Whole documents

    /// This run's copy of the verb's document, for a worker whose subject or layout depends on its words.
    ResultDocument& document() { return document_; }

    /// "Success", then whatever `fields` writes.
    void showSuccess(const Fields& fields = {});
    /// "Success", then the document's list field with whatever `items` writes through item().
    void showList(const Fields& items);
    /// "Success", then the document's list field with one structure that holds whatever `fields` writes.
    void showItem(const Fields& fields);
    /// Makes a later failure show these items in place of its empty list. They are written after the worker has ended.
    void listOnFailure(Fields items) { failureItems_ = std::move(items); }

    /// The failure document, without ending the worker or changing its result.
    void showFailure(Result code);
    /// A document that is only a list: for each value one structure `itemName` with the string field `field`.
    void showBareList(const char* itemName, const char* field, const NrxStringArray& values);

    // ---- Parts of a document; each value is logged too.

    /// One structure of the document's list.
    void item(const Fields& fields);
    /// A string field; the log gives the same text.
    void text(std::string_view label, std::string_view value);
    /// An integer field; the log gives the number as the document shows it.
    void number(std::string_view label, unsigned long long value,
                Serializer::eIntType type = Serializer::eIntType::kUnsigned32);
    /// A field of the bool type; the log gives "true" or "false".
    void boolean(std::string_view label, bool value);
    /// A string field that spells a number, such as a state that the library answers; the log gives the number, not
    /// the word.
    void textLoggedAsNumber(std::string_view label, std::string_view word, long long number);
    /// A string field "true" or "false" for a setting's enable bit; the log gives the bit, 1 or 0, not the word.
    void textLoggedAsBit(std::string_view label, bool enabled);
    /// A string field of many lines. As text, no line end is added behind it.
    void block(std::string_view label, const std::string& lines);
    /// A field that holds a list of strings.
    void texts(std::string_view label, const NrxStringArray& values);

    /// For a shape that none of the above gives.
    Serializer& out() { return out_; }

private:
    void show(bool succeeded, const char* message, const Fields& fields);
    void list(const Fields& items);
    void logField(std::string_view label, std::string_view value) const;
    [[gnu::format(printf, 3, 0)]] void logLine(unsigned level, const char* format, va_list arguments) const;
    [[noreturn]] static void end(Result code);
    const char* failureText(Result code) const;

    Serializer& out_;
    Serializer::eOutputFormat format_;
    const CommandTable& table_;
    const Verb& verb_;
    const NrxStringArray& words_;
    ResultDocument document_;
    Fields failureItems_;
    std::string routine_;
};

}  // namespace fcplugin
