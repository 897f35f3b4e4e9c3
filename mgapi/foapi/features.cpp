#include "mgapi/foapi/features.hpp"

#include <cvsdm/sd_status.h>

#include <array>
#include <charconv>
#include <span>
#include <utility>

#include "mgapi/core/device.hpp"
#include "mgapi/foapi/module_options.hpp"
#include "mgapi/foapi/transport.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

/// One of the driver's load options.
struct feature_entry {
    std::string_view name;
    bool found = false;  ///< in the line that was read; for writing: to be added when the line lacks it
    bool remove = false;
    int32_t value = 0;
};

using Options = std::array<feature_entry, 2>;
constexpr Options int_features{{{"Bind="}, {"ConfigRequired="}}};
enum Option { kBind, kConfigRequired };

constexpr uint32_t kBindingGroup = 1;
constexpr uint32_t kPresentationGroup = 2;

constexpr uint32_t kEntryVersion = 1;
constexpr uint32_t kReportedAttributes = 0x62;
constexpr uint32_t kAttributeFromOptions = 0x10;

struct Feature {
    uint32_t code;
    uint32_t group;
    uint32_t maximum;
    uint32_t byDefault;
    const char* description;
    Option option;
    int32_t value;  ///< of the option, when this feature is chosen
};

constexpr Feature sup_features[] = {
    {kFeaturePersistentOnly, kPresentationGroup, 1, 0, "Persistent Only", kConfigRequired, 1},
    {kFeaturePersistentPlusNew, kPresentationGroup, 1, 1, "Persistent+New", kConfigRequired, 0},
    {kFeatureNewOnly, kPresentationGroup, 2, 2, "New Only", kConfigRequired, 2},
    {kFeatureBindByWwpn, kBindingGroup, 1, 1, "Bind by WWPN", kBind, 0},
    {kFeatureBindByPortId, kBindingGroup, 1, 0, "Bind by PID", kBind, 1},
};

const Feature* FindFeature(uint32_t code) {
    return FindFirst(sup_features, [&](const Feature& feature) { return feature.code == code; });
}

feature_entry* OptionOfWord(Options& options, std::string_view word) {
    return FindFirst(options, [&](const feature_entry& option) { return word.starts_with(option.name); });
}

uint32_t CurrentValue(const Feature& feature, const feature_entry& option) {
    const bool isKnownBinding = option.value == 0 || option.value == 1;
    if (!option.found || (feature.option == kBind && !isKnownBinding)) return feature.byDefault;
    if (feature.code == kFeaturePersistentOnly) return option.value;
    return option.value == feature.value ? 1 : 0;
}

FEATURE_GET_ENTRY Describe(const Feature& feature, const Options& options) {
    const feature_entry& option = options[feature.option];
    FEATURE_GET_ENTRY entry{
        .Version = kEntryVersion,
        .Size = sizeof(FEATURE_GET_ENTRY),
        .Feature = feature.code,
        .Group = feature.group,
        .Maximum = feature.maximum,
        .Default = feature.byDefault,
        .Current = CurrentValue(feature, option),
        .Attribute = kReportedAttributes | (option.found ? kAttributeFromOptions : 0),
    };
    support::SetFieldText(entry.BriefDesc, feature.description);
    return entry;
}

/// A port's options line and what it says.
struct DriverOptions {
    support::FileLock lock;  // from the read to the write, so that a change made meanwhile is not written over
    uint16_t instance = 0;
    std::string line;
    Options options = int_features;
};

/// What parts the words of an options line.
constexpr std::string_view kWordSeparators = " \t\n";

/// Whether the options are read to be changed and written back, under the lock, or only to be reported.
enum class Purpose { kReport, kChange };

SD_UINT32 fea_load_int_features(int device, DriverOptions& driver, Purpose purpose) {
    if (cvapi_get_api_inst_by_handle(device, &driver.instance) != 0) return SD_ERR_INVALID_PARAMETER;
    const std::string module = DriverModuleOf(driver.instance);
    // A report writes nothing, so it neither waits for a writer nor leaves a lock file in /etc; a file is replaced by
    // a rename, so it reads the old line or the new one, never half of each.
    if (purpose == Purpose::kChange && !module.empty() && !(driver.lock = LockModuleOptions(module))) {
        return SD_ERR_NO_DATA;
    }
    // Its only failure is "no file, or no line for the module", and then the line stays empty: nothing is found, and
    // the table's values stand.
    cvapi_get_drv_param_optline(driver.instance, driver.line);
    for (const std::string_view word : support::Tokens(driver.line, kWordSeparators)) {
        feature_entry* option = OptionOfWord(driver.options, word);
        if (option != nullptr &&
            std::from_chars(word.data() + option->name.size(), word.data() + word.size(), option->value).ec ==
                std::errc()) {
            option->found = true;
        }
    }
    return SD_OK;
}

SD_UINT32 fea_write_int_features(DriverOptions& driver) {
    const std::string start = "options " + DriverModuleOf(driver.instance);
    const bool isNew = driver.line.empty();
    // The words are those after "options <module>" wherever it stands, so blanks before it cannot cut the name.
    const std::string rest = isNew ? "" : driver.line.substr(driver.line.find(start) + start.size());

    std::string line = isNew ? "\n" + start : start;
    const auto append = [&](const feature_entry& option) {
        line.append(" ").append(option.name).append(std::to_string(option.value));
    };
    for (const std::string_view word : support::Tokens(rest, kWordSeparators)) {
        if (feature_entry* option = OptionOfWord(driver.options, word)) {
            if (!option->remove) append(*option);
            option->found = false;
        } else {
            line.append(" ").append(word);
        }
    }
    for (const feature_entry& option : driver.options) {
        if (option.found) append(option);
    }

    const SD_UINT32 status = cvapi_set_drv_param_optline(driver.instance, line + '\n');
    if (!DriverModuleOf(driver.instance).empty()) UpdateModuleDependencies();
    return status;
}

SD_UINT32 Apply(const FEATURE_SET_ENTRY& entry, Options& options) {
    if (entry.Operation > kFeatureLeave) return SD_ERR_INVALID_PARAMETER;
    const Feature* feature = FindFeature(entry.Feature);
    if (feature == nullptr) return SD_ERR_INVALID_REQUEST;
    if (entry.Current == 1 && entry.Operation == kFeatureApply) {
        feature_entry& option = options[feature->option];
        option.found = true;
        option.remove = feature->code == kFeatureBindByWwpn;  // the driver's default needs no option
        option.value = feature->value;
    }
    return SD_OK;
}

}  // namespace

SD_UINT32 SDGetHbaFeature(int device, uint32_t feature, FEATURE_GET_ENTRY* description) {
    if (description == nullptr) return SD_ERR_INVALID_PARAMETER;
    return StatusOrNoMemory([&] {
        DriverOptions driver;
        if (const SD_UINT32 status = fea_load_int_features(device, driver, Purpose::kReport); status != SD_OK) {
            return status;
        }
        const Feature* row = FindFeature(feature);
        if (row == nullptr) return SD_ERR_INVALID_REQUEST;
        *description = Describe(*row, driver.options);
        return SD_OK;
    });
}

SD_UINT32 SDGetHbaSupportedFeatureList(int device, FEATURE_GET_LIST* list) {
    if (list == nullptr) return SD_ERR_INVALID_PARAMETER;
    return StatusOrNoMemory([&] {
        DriverOptions driver;
        if (const SD_UINT32 status = fea_load_int_features(device, driver, Purpose::kReport); status != SD_OK) {
            return status;
        }
        if (std::exchange(list->NoOfEntries, std::size(sup_features)) < std::size(sup_features)) {
            return SD_ERR_BUFFER_TOO_SMALL;
        }
        FEATURE_GET_ENTRY* next = list->Entry;
        for (const Feature& feature : sup_features) *next++ = Describe(feature, driver.options);
        return SD_OK;
    });
}

SD_UINT32 SDSetHbaFeature(int device, uint32_t feature, uint32_t current, uint32_t operation) {
    return StatusOrNoMemory([&] {
        DriverOptions driver;
        SD_UINT32 status = fea_load_int_features(device, driver, Purpose::kChange);
        if (status == SD_OK) status = Apply({feature, current, operation}, driver.options);
        return status == SD_OK ? fea_write_int_features(driver) : status;
    });
}

SD_UINT32 SDSetHbaFeatureList(int device, const FEATURE_SET_LIST* list) {
    if (list == nullptr) return SD_ERR_INVALID_PARAMETER;
    return StatusOrNoMemory([&] {
        DriverOptions driver;
        if (const SD_UINT32 status = fea_load_int_features(device, driver, Purpose::kChange); status != SD_OK) {
            return status;
        }
        driver.options = int_features;
        for (const FEATURE_SET_ENTRY& entry : std::span(&list->Entry[0], list->NoOfEntries)) {
            if (const SD_UINT32 status = Apply(entry, driver.options); status != SD_OK) return status;
        }
        return fea_write_int_features(driver);
    });
}

}  // namespace mgapi
