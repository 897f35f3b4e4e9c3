#include "esx-cli-plugin/common/CommandProcessors/src/request.hpp"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <new>

#include "esx-cli-plugin/common/code_text.hpp"
#include "esx-cli-plugin/common/command_line.hpp"
#include "esx-cli-plugin/common/debug_log.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

// Thrown by Request::fail and caught by Request::run, and nowhere else.
struct Failure {
    Result code;
};

std::string RoutineName(const Verb& verb) {
    if (verb.routine != nullptr) return verb.routine;
    return support::Format("Cmd%c%s", std::toupper(static_cast<unsigned char>(verb.name[0])), verb.name + 1);
}

}  // namespace

Request::Request(Serializer& out, Serializer::eOutputFormat format, const CommandTable& table, const Verb& verb,
                 const NrxStringArray& words)
    : out_(out),
      format_(format),
      table_(table),
      verb_(verb),
      words_(words),
      document_(verb.document),
      routine_(RoutineName(verb)) {}

Result Request::run() {
    const bool twin = format_ == Serializer::eOutputFormat::kText;
    NrxDebug::Print(kLogInformation, "%s::%s%s: Entered", table_.className, routine_.c_str(), twin ? "Cli" : "");
    log("Entered");
    Result result = kSuccess;
    try {
        verb_.worker(*this);
    } catch (const Failure& failure) {
        result = failure.code;
    } catch (const std::bad_alloc&) {
        // Whatever the worker was building when the memory ran out (mostly the text of its display) is gone.
        NrxDebug::Print(kLogDebug, "%s::%sCommon: Output memory alloc failed", table_.className, routine_.c_str());
        result = kNoMemory;
    }
    if (result != kSuccess) showFailure(result);
    if (result == kSuccess || table_.exitLine == ExitLine::kEveryExit) log("Exiting");
    return result;
}

const NrxStringT& Request::word(std::size_t index, Result whenMissing) const {
    if (index >= words_.size()) fail(whenMissing, "Parameter %zu is missing", index + 1);
    return words_[index];
}

std::optional<NrxStringT> Request::option(std::string_view longName, std::string_view shortName) const {
    NrxStringT value;
    if (!CmdLineParser::GetCommandValueFromArgs(words_, longName, shortName, value)) return std::nullopt;
    return value;
}

void Request::logLine(unsigned level, const char* format, va_list arguments) const {
    if (!NrxDebug::isOn(level)) return;
    const std::string line = support::FormatList(format, arguments);
    NrxDebug::Print(level, "%s::%sCommon: %s", table_.className, routine_.c_str(), line.c_str());
}

void Request::end(Result code) { throw Failure{code}; }

void Request::log(const char* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    logLine(kLogInformation, format, arguments);
    va_end(arguments);
}

void Request::debug(const char* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    logLine(kLogDebug, format, arguments);
    va_end(arguments);
}

void Request::fail(Result code, const char* why, ...) const {
    va_list arguments;
    va_start(arguments, why);
    // A failure is of interest under either mask: some commands give their refusals among the progress lines.
    logLine(NrxDebug::isOn(kLogInformation) ? kLogInformation : kLogDebug, why, arguments);
    va_end(arguments);
    end(code);
}

void Request::failForDebug(Result code, const char* why, ...) const {
    va_list arguments;
    va_start(arguments, why);
    logLine(kLogDebug, why, arguments);
    va_end(arguments);
    end(code);
}

void Request::whenFails(const std::function<void()>& step, const std::function<void(Result)>& then) const {
    try {
        step();
    } catch (const Failure& failure) {
        then(failure.code);
        throw;
    } catch (const std::bad_alloc&) {
        then(kNoMemory);
        throw;
    }
}

const char* Request::failureText(Result code) const {
    const auto row = std::ranges::find(table_.failures, code, &FailureText::code);
    // Memory that ran out is told as such by every class. A class that does not list the code has no step of its own
    // that fails with it: it comes from run(), where a display could not be built, and "Failed, Unknown" would hide
    // what a retry may mend.
    if (row == table_.failures.end()) return code == kNoMemory ? DefaultFailureText(kNoMemory) : OUT_FAILED_UNKNOWN;
    return row->text != nullptr ? row->text.get() : DefaultFailureText(code);
}

void Request::show(bool succeeded, const char* message, const Fields& fields) {
    RebootField reboot = document_.reboot;
    if (reboot == RebootField::kBeforeMessageOnFailure) {
        reboot = succeeded ? RebootField::kAfterMessage : RebootField::kBeforeMessage;
    }
    out_.begin_output(format_);
    out_.begin_struct_output(document_.structName);
    if (document_.subjectField != nullptr) text(document_.subjectField, document_.subject);
    if (reboot == RebootField::kBeforeMessage) boolean(OUT_REBOOT_REQUIRED, succeeded);
    text(document_.messageField, message);
    if (reboot == RebootField::kAfterMessage) boolean(OUT_REBOOT_REQUIRED, succeeded);
    if (fields) fields();
    out_.end_struct_output();
    out_.end_output();
}

void Request::list(const Fields& items) {
    out_.begin_field_output(document_.listField);
    out_.begin_list_output(Serializer::eListType::kStructure);
    if (items) items();
    out_.end_list_output();
    out_.end_field_output();
}

void Request::showSuccess(const Fields& fields) { show(true, OUT_SUCCESS, fields); }

void Request::showList(const Fields& items) {
    showSuccess([&] { list(items); });
}

void Request::showItem(const Fields& fields) {
    showList([&] { item(fields); });
}

void Request::showFailure(Result code) {
    if (document_.structName == nullptr) return;
    show(false, failureText(code), [&] {
        if (document_.failureFields != nullptr) {
            document_.failureFields(*this);
        } else if (document_.listField != nullptr) {
            list(failureItems_);
        }
    });
}

void Request::showBareList(const char* itemName, const char* field, const NrxStringArray& values) {
    out_.begin_output(format_);
    out_.begin_list_output(Serializer::eListType::kStructure);
    for (const NrxStringT& value : values) {
        out_.begin_struct_output(itemName);
        text(field, value);
        out_.end_struct_output();
    }
    out_.end_list_output();
    out_.end_output();
}

void Request::item(const Fields& fields) {
    out_.begin_struct_output(document_.itemName);
    fields();
    out_.end_struct_output();
}

void Request::logField(std::string_view label, std::string_view value) const {
    if (NrxDebug::isOn(kLogInformation)) log("%s=%s", std::string(label).c_str(), std::string(value).c_str());
}

void Request::text(std::string_view label, std::string_view value) {
    out_.output_field(label, value);
    logField(label, value);
}

void Request::number(std::string_view label, unsigned long long value, Serializer::eIntType type) {
    out_.output_field(label, value, type);
    logField(label, out_.numberText(value, type).value_or(""));
}

void Request::boolean(std::string_view label, bool value) {
    out_.output_field(label, value);
    logField(label, TrueOrFalse(value));
}

void Request::textLoggedAsNumber(std::string_view label, std::string_view word, long long number) {
    out_.output_field(label, word);
    logField(label, std::to_string(number));
}

void Request::textLoggedAsBit(std::string_view label, bool enabled) {
    textLoggedAsNumber(label, TrueOrFalse(enabled), enabled ? 1 : 0);
}

void Request::block(std::string_view label, const std::string& lines) {
    out_.begin_field_output(label);
    out_.output_text(lines);
    out_.end_field_output();
    // One record a line, so that each line of the log carries its time and the worker's name.
    if (!NrxDebug::isOn(kLogInformation)) return;
    for (const std::string_view line : support::Split(lines, '\n')) {
        if (!line.empty()) log("%.*s", static_cast<int>(line.size()), line.data());
    }
}

void Request::texts(std::string_view label, const NrxStringArray& values) {
    out_.begin_field_output(label);
    out_.begin_list_output(Serializer::eListType::kString);
    out_.output_list(values);
    out_.end_list_output();
    out_.end_field_output();
    for (const NrxStringT& value : values) logField(label, value);
}

}  // namespace fcplugin
