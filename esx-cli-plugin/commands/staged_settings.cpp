/*
 * Keeps the settings of one port in a key=value file between the command that stages them and the
 * one that applies them. Building a StagedFile takes the lock and checks the name, so later reads
 * and writes through the object happen under that lock. `stage` seeds a missing file and then
 * merges the checked options into it, while `consume` runs a callback and deletes the file after
 * it. ChosenValue feeds the first path: it turns one command-line option into a checked number.
 */
#include "esx-cli-plugin/commands/staged_settings.hpp"

#include <sys/stat.h>

#include <cstring>

#include "esx-cli-plugin/common/file_ops.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

constexpr std::size_t kValueBufferSize = 512;

/// Whether the name is taken by something that we did not put there.
bool IsPlanted(const std::string& path) {
    // `lstat` looks at the name itself and does not follow a link, so a symbolic link counts as
    // taken even when its target is missing. A name that does not exist gives false and is free
    // for a new file.
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && !FileOps::IsFilePresent(path);
}

}  // namespace

// `lock_` is built from `path_`, so `path_` must stay declared before it in the class. The file's
// own name is checked only after the lock has been tested.
StagedFile::StagedFile(Request& request, const StagedKind& kind)
    : request_(request),
      kind_(kind),
      path_(support::Format("/tmp/%s_%s", kind.name, request.word(0).c_str())),
      lock_(path_) {
    if (!lock_) request.fail(kFileError, "%s is not a regular file of ours", support::FileLock::PathFor(path_).c_str());
    if (IsPlanted(path_)) request.fail(kFileError, "%s is not a regular file of ours", path_.c_str());
}

// A new file holds the port's values before any option is looked at: a file that cannot be made ends the command
// there, and one whose options are refused stays as it was made.
void StagedFile::stage(const StagedValues& current, const std::function<StagedValues()>& choose) const {
    if (FileOps::IsFilePresent(path_)) {
        request_.debug("%s file present", path_.c_str());
    } else {
        create(current);
    }
    // `choose()` is evaluated as the argument of `write`, so a refused option reaches the failure
    // handler before any write has begun.
    request_.whenFails([&] { write(choose()); }, [&](Result code) { logUpdateFailure(code); });
}

void StagedFile::create(const StagedValues& values) const {
    request_.whenFails([&] { write(values); },
                       [&](Result) {
                           if (kind_.createStep != nullptr) request_.debug("%s failed", kind_.createStep);
                       });
}

void StagedFile::logUpdateFailure(Result code) const {
    if (kind_.updateStep != nullptr) request_.debug("%s failed with uRet=%u", kind_.updateStep, code);
}

void StagedFile::write(const StagedValues& values) const {
    const Result result = FileOps::UpdateKeyValuesInFile(path_, values);
    if (result != kSuccess) request_.failForDebug(result, "file ops failed");
}

std::optional<std::string> StagedFile::text(const char* key) const {
    char value[kValueBufferSize] = {};
    if (FileOps::read_key_value(path_.c_str(), key, value, sizeof value, '=') != FileOps::kKeyFound)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> StagedFile::number(const char* key, const SettingValues& values) const {
    // The temporary string lives to the end of the full expression, so the view that `parseNumber`
    // takes of it stays valid.
    return values.parseNumber(text(key).value_or(""));
}

void StagedFile::consume(const std::function<void()>& apply) const {
    if (!FileOps::IsFilePresent(path_)) {
        request_.debug("%s file not present", path_.c_str());
        request_.showFailure(kSuccess);
        return;
    }
    apply();
    FileOps::DeleteFile(path_);
}

std::string SettingRule::choice(const std::string& word) const {
    // Without a `logName` the two dashes are skipped by pointer arithmetic: "--mode" with the word
    // "on" gives "mode=on". The long option must therefore begin with two dashes.
    return std::string(logName != nullptr ? logName : longOption + std::strlen("--")).append("=").append(word);
}

std::optional<std::uint32_t> ChosenValue(const Request& request, const PortRef& port, const SettingRule& rule) {
    const auto word = request.option(rule.longOption, rule.shortOption);
    if (!word) return std::nullopt;
    if (rule.beforeChecks != nullptr) rule.beforeChecks(request, port);
    const std::string choice = rule.choice(*word);
    // The chip is tested before the word is parsed, so on a refused chip even a misspelt value
    // gets the rule's refusal, not kInvalidParameter.
    if (rule.isRefusedOn(port)) {
        const char* verdict = rule.refusal == kReadOnlyMode ? "read-only" : "not supported";
        request.fail(rule.refusal, "%s is %s for this adapters", choice.c_str(), verdict);
    }
    const auto value = rule.values.parse(*word);
    if (!value) request.fail(kInvalidParameter, "%s not supported", choice.c_str());
    // `portTakes` is called only with a value that `rule.values` has accepted, so it need not
    // check the general range again.
    if (rule.portTakes != nullptr && !rule.portTakes(request, port, *value)) {
        request.fail(kInvalidParameter, "%s not supported for this adapters", choice.c_str());
    }
    if (rule.fieldLogName != nullptr) request.log("%s=%u", rule.key, *value);
    return value;
}

}  // namespace fcplugin
