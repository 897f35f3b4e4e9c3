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
    /// What the log calls the record's field, for a command that logs the values that it stages: a value that an
    /// option chooses as "<key>=<value>" once the option is checked, and the field as a staged value leaves it as
    /// "<fieldLogName>=<value>". Null for a command that logs neither.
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

/// One reading of a file's staged values over a record, for one of two ends that is chosen when it is made: to apply
/// the record, when the log gives each field as a staged value leaves it, or, before a write, only to learn whether
/// what the file keeps beside the values that the options chose could be applied, which logs nothing and skips the keys
/// of those values.
class StagedRead {
public:
    /// To apply.
    StagedRead(const Request& request, const StagedFile& file) : request_(request), file_(file) {}
    /// To check what the file keeps beside `chosen`, which must outlive the reading.
    static StagedRead Check(const Request& request, const StagedFile& file, const StagedValues& chosen) {
        StagedRead read(request, file);
        read.chosen_ = &chosen;
        return read;
    }

    /// Lays the staged text of `key` over one field: `parse` reads the text and `store` puts what it read into the
    /// field. A text that does not parse fails the request with kInvalidParameter, since applying the record's own
    /// value in its place would answer "Success" for a value that was never written; only `own`, the text of the
    /// field's value as a new file holds it, passes, in range or not, since a file starts from the port's values and
    /// keeping them changes nothing. When the reading applies and `logName` is not null, the log then gives
    /// "<logName>=<logged()>", the field as it is afterwards.
    template <class Parse, class Store, class Logged>
    void lay(const char* key, std::string_view own, Parse parse, Store store, const char* logName,
             Logged logged) const {
        if (chosen_ != nullptr && chosen_->contains(key)) return;
        const auto text = file_.text(key);
        if (!text) return;
        if (const auto value = parse(*text)) {
            store(*value);
        } else if (*text != own) {
            request_.fail(kInvalidParameter, "staged %s=%s not supported", key, text->c_str());
        }
        if (chosen_ == nullptr && logName != nullptr) request_.log("%s=%s", logName, logged().c_str());
    }

    /// The same for every setting of a table. The file holds their values in decimal, as `ValuesOf` writes them, and
    /// the log gives them as unsigned numbers.
    void layAll(const auto& table, auto& record) const {
        for (const auto& row : table) {
            auto& field = record.*row.field;
            lay(
                row.rule.key, std::to_string(field),
                [&](std::string_view text) { return row.rule.values.parseNumber(text); },
                [&](std::uint32_t value) { field = static_cast<std::remove_reference_t<decltype(field)>>(value); },
                row.rule.fieldLogName, [&] { return std::to_string(static_cast<std::uint32_t>(field)); });
        }
    }

private:
    const Request& request_;
    const StagedFile& file_;
    const StagedValues* chosen_ = nullptr;
};

/// Whether the file holds a value that its setting can take for every setting of the table.
bool StagesEverySetting(const StagedFile& file, const auto& table) {
    return std::ranges::all_of(table,
                               [&](const auto& row) { return file.number(row.rule.key, row.rule.values).has_value(); });
}

/// The work of setFile: stages the options, in a file that starts from the port's values in `record`, and leaves in
/// `record` what set would apply. `valuesOf` gives the texts of a record's values, `choose` checks the options and
/// gives the texts of theirs, and `readOver` lays staged values over a record. One refused option, or a value that the
/// file keeps and set could not apply, keeps all of them out of the file. The file is taken before the port's values
/// are read, so that a new file cannot start from values that a set changed meanwhile.
void StageOptions(const StagedFile& file, const Request& request, auto& record, const auto& valuesOf,
                  const auto& choose, const auto& readOver) {
    file.stage(valuesOf(record), [&] {
        StagedValues chosen = choose();
        auto kept = record;
        readOver(StagedRead::Check(request, file, chosen), kept);
        return chosen;
    });
    readOver(StagedRead(request, file), record);
}

/// The same for the settings of a table.
void StageOptions(const StagedFile& file, const Request& request, const PortRef& port, const auto& table,
                  auto& record) {
    StageOptions(
        file, request, record, [&](const auto& from) { return ValuesOf(from, table); },
        [&] { return ChosenValues(request, port, table); },
        [&](const StagedRead& read, auto& over) { read.layAll(table, over); });
}

}  // namespace fcplugin
