// Settings that change in two commands: setFile collects checked values in a file of the port, and set applies them.
//
// A command class describes its settings in a table. Each row has a `rule` and a `field`, which points at the member
// of the record that the class exchanges with the management library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include "esx-cli-plugin/commands/model.hpp"
#include "esx-cli-plugin/commands/setting_values.hpp"
#include "esx-cli-plugin/common/CommandProcessors/src/request.hpp"
#include "support/file_lock.hpp"

namespace fcplugin {

struct SettingRule {
    const char* key;
    const char* longOption;  ///< both are empty for a setting that no option changes
    const char* shortOption;
    SettingValues values;
    /// The chips on which the option is refused, and with what.
    bool (*refusedOn)(const MGAPI_CHIPPROPERTY&) = nullptr;
    Result refusal = kFeatureNotSupported;
    /// Narrows the option's values to those that one port can take.
    bool (*portTakes)(const Request&, const PortRef&, std::uint32_t value) = nullptr;
    /// Logs what `portTakes` goes by, before any check of a given option.
    void (*beforeChecks)(const Request&, const PortRef&) = nullptr;
    /// What the log calls the option when it refuses a value; null for the long option without its dashes.
    const char* logName = nullptr;
    /// Whether the log gives an accepted value as "<key>=<value>" when the option is checked.
    bool logsChoice = false;
    /// What the log calls the record's field when it gives the value that a staged value leaves in it; null for a
    /// command that logs no such line.
    const char* fieldLogName = nullptr;

    bool isRefusedOn(const PortRef& port) const { return refusedOn != nullptr && refusedOn(port.chip()); }
    /// "name=value", as the log gives a choice of this option.
    std::string choice(const std::string& word) const;
};

/// A row for a table that needs no more columns.
template <class Record, class Number>
struct Setting {
    SettingRule rule;
    Number Record::*field;
};

/// Value texts by key. They are written in the map's order.
using StagedValues = std::map<std::string, std::string>;

/// What a command stages, and how the debug log names the two steps of setFile that write the file.
struct StagedKind {
    const char* name;  ///< the file is "/tmp/<name>_<port identifier>"
    /// Logged as "<createStep> failed" when a new file cannot be written; null for a command that logs no such line.
    const char* createStep = nullptr;
    /// Logged as "<updateStep> failed with uRet=<code>" when the options are refused or cannot be written.
    const char* updateStep = nullptr;
};

/// The file in which one port's settings are staged. Two commands on one port may run at once, so each holds the
/// file's lock from its construction on: a setFile reads, changes and writes the file as one step, and a set applies
/// and deletes what it read, not what another command staged in between.
class StagedFile {
public:
    /// Names the file of the kind for the port and waits for its lock; the request's first word must have been
    /// resolved as a port. Fails with kFileError when anything but a regular file of our own has that name, or that
    /// of the lock.
    StagedFile(Request& request, const StagedKind& kind);

    /// Writes `current` to a new file, when there is none yet, and then lays the values that `choose` returns over
    /// what the file holds; `choose` checks the options, and writes nothing when it fails the request. Fails with
    /// kFileError when a write fails, and leaves the file as it was before that write.
    void stage(const StagedValues& current, const std::function<StagedValues()>& choose) const;

    /// Empty when the key is missing.
    std::optional<std::string> text(const char* key) const;
    /// Empty also when the text is not decimal digits that spell one of `values`.
    std::optional<std::uint32_t> number(const char* key, const SettingValues& values) const;

    /// Runs `apply` and deletes the file, which therefore outlives a failure. When nothing is staged, it shows
    /// "Failed, Unknown" and leaves the command's result at 0.
    void consume(const std::function<void()>& apply) const;

private:
    void write(const StagedValues& values) const;
    void create(const StagedValues& values) const;
    void logUpdateFailure(Result code) const;

    Request& request_;
    StagedKind kind_;
    std::string path_;
    support::FileLock lock_;
};

/// The value of the rule's option, or nothing when it was not given. Fails with the rule's refusal, and with
/// kInvalidParameter for a value that is not accepted.
std::optional<std::uint32_t> ChosenValue(const Request& request, const PortRef& port, const SettingRule& rule);

/// The values of all options that were given, checked in the table's order.
StagedValues ChosenValues(const Request& request, const PortRef& port, const auto& table) {
    StagedValues chosen;
    for (const auto& row : table) {
        if (const auto value = ChosenValue(request, port, row.rule)) chosen[row.rule.key] = std::to_string(*value);
    }
    return chosen;
}

/// Every setting as the record holds it, in range or not.
StagedValues ValuesOf(const auto& record, const auto& table) {
    StagedValues values;
    for (const auto& row : table) values[row.rule.key] = std::to_string(record.*row.field);
    return values;
}

/// Why the staged values are read: to apply the record that they are laid over, or only to learn whether they can be.
/// Only the first is logged.
enum class StagedRead { kApply, kCheck };

/// Lays the file's values over the record, but for the keys that `replaced` holds. A value that its setting cannot take
/// fails the request with kInvalidParameter: applying the record's own value in its place would answer "Success" for
/// a value that was never written. The record's own value, in range or not, passes, since a file starts from the port's
/// values and keeping them changes nothing.
void ReadStagedValues(const Request& request, const StagedFile& file, const auto& table, auto& record,
                      const StagedValues& replaced = {}, StagedRead read = StagedRead::kApply) {
    for (const auto& row : table) {
        if (replaced.contains(row.rule.key)) continue;
        const auto text = file.text(row.rule.key);
        if (!text) continue;
        auto& field = record.*row.field;
        if (const auto value = row.rule.values.parseNumber(*text)) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
        } else if (*text != std::to_string(field)) {
            request.fail(kInvalidParameter, "staged %s=%s not supported", row.rule.key, text->c_str());
        }
        if (read == StagedRead::kApply && row.rule.fieldLogName != nullptr) {
            request.log("%s=%s", row.rule.fieldLogName, std::to_string(field).c_str());
        }
    }
}

/// Whether the file holds a value that its setting can take for every setting of the table.
bool StagesEverySetting(const StagedFile& file, const auto& table) {
    return std::ranges::all_of(table,
                               [&](const auto& row) { return file.number(row.rule.key, row.rule.values).has_value(); });
}

/// The work of setFile: stages the options, in a file that starts from the port's values in `record`, and leaves in
/// `record` what set would apply. One refused option, or a value that the file keeps and set could not apply, keeps
/// all of them out of the file. The file is taken before the port's values are read, so that a new file cannot start
/// from values that a set changed meanwhile.
void StageOptions(const StagedFile& file, const Request& request, const PortRef& port, const auto& table,
                  auto& record) {
    file.stage(ValuesOf(record, table), [&] {
        StagedValues chosen = ChosenValues(request, port, table);
        auto kept = record;
        ReadStagedValues(request, file, table, kept, chosen, StagedRead::kCheck);
        return chosen;
    });
    ReadStagedValues(request, file, table, record);
}

}  // namespace fcplugin
