#include "mgapi/common/src/nvram/driver_parameters.hpp"

#include <algorithm>
#include <new>

#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/driver_features.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sized_record.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr FeatureRow kPresentationRows[] = {kRowPersistentOnly, kRowPersistentPlusNew, kRowNewOnly};

/// The driver's value for NewOnly being on.
constexpr int32_t kNewOnlyOn = 2;

int32_t g_SetFromCmdLine = 0;

int32_t& ValueOf(int row) { return User_Feature_Entry[static_cast<size_t>(row)].iValue; }

bool IsBindingRow(int row) { return row == kRowBindWwpn || row == kRowBindPortId; }

bool AreGivenAlike(FeatureRow a, FeatureRow b) { return ValueOf(a) >= 0 && ValueOf(a) == ValueOf(b); }

/// Two zeros beside a chosen third are what choosing it stores.
bool PresentationsConflict(FeatureRow a, FeatureRow b, FeatureRow third) {
    return AreGivenAlike(a, b) && !(ValueOf(a) == 0 && ValueOf(third) > 0);
}

FeatureStatus Commit(const SDMDevice& port, const std::vector<FeatureSetEntry>& entries) {
    SizedRecord<FEATURE_SET_LIST, FEATURE_SET_ENTRY, offsetof(FEATURE_SET_LIST, Entry)> list;
    if (!list.allocate(entries.size())) return {kOutOfMemory};
    list->NoOfEntries = static_cast<uint32_t>(entries.size());
    std::ranges::transform(entries, list.entries(entries.size()).begin(), [](const FeatureSetEntry& entry) {
        return FEATURE_SET_ENTRY{.Feature = entry.iFeature, .Current = entry.iCurrent, .Operation = entry.iOperation};
    });
    if (SDSetHbaFeatureList(port.DeviceHandle, list.get()) != SD_OK) return {kDriverSettingsFailed};
    return {kSuccess, "The feature update operation completed, reboot needed.\n"};
}

}  // namespace

std::array<UserFeatureConfig, kFeatureRows> User_Feature_Entry{{
    {"PO", "PersistentOnly", kFeaturePersistentOnly},
    {"PN", "PersistentPlusNew", kFeaturePersistentPlusNew},
    {"BW", "BindWWPN", kFeatureBindByWwpn},
    {"BP", "BindPortID", kFeatureBindByPortId},
    {"NO", "NewOnly", kFeatureNewOnly},
}};

void SetDriverSettingState(int32_t state) { g_SetFromCmdLine = state; }

int32_t GetDriverSettingState() { return g_SetFromCmdLine; }

bool HasFailoverDriver(const SDMDevice& port) { return isCurrDriverType(&port, "-fo"); }

void InitializeFeatureTable() {
    for (UserFeatureConfig& row : User_Feature_Entry) row.iValue = kFeatureNotGiven;
}

void PrintUserFeatureConfigData() {
    for (const UserFeatureConfig& row : User_Feature_Entry) {
        TcliDebug("%s (%s): %d", row.acFeature_Name, row.acFeature_Alias, row.iValue);
    }
}

int ValidateFeatureName(std::string_view name) {
    const auto row = std::ranges::find_if(User_Feature_Entry, [&](const UserFeatureConfig& candidate) {
        return support::EqualsIgnoringCase(name, candidate.acFeature_Alias) ||
               support::EqualsIgnoringCase(name, candidate.acFeature_Name);
    });
    return row == User_Feature_Entry.end() ? kFailure : static_cast<int>(row - User_Feature_Entry.begin());
}

int ValidateFeatureValue(int row, int32_t value) {
    if (row < 0 || row >= kFeatureRows) return kFailure;
    if (value != 0 && value != (row == kRowNewOnly ? kNewOnlyOn : 1)) return kFailure;
    if (IsBindingRow(row)) bNewDrvBindOpt = 1;
    return kSuccess;
}

void AddUserFeatureConfig(std::string_view name, int32_t value) {
    const int row = ValidateFeatureName(name);
    if (row == kFailure) return;
    if (IsBindingRow(row)) {
        ValueOf(row == kRowBindWwpn ? kRowBindPortId : kRowBindWwpn) = value == 1 ? 0 : 1;
    } else if (value == 1) {
        for (const FeatureRow other : kPresentationRows) ValueOf(other) = 0;
    }
    ValueOf(row) = value;
}

int CheckUserFeatureConfigData() {
    const bool conflict = AreGivenAlike(kRowBindWwpn, kRowBindPortId) ||
                          PresentationsConflict(kRowPersistentOnly, kRowPersistentPlusNew, kRowNewOnly) ||
                          PresentationsConflict(kRowPersistentOnly, kRowNewOnly, kRowPersistentPlusNew) ||
                          PresentationsConflict(kRowPersistentPlusNew, kRowNewOnly, kRowPersistentOnly);
    return conflict ? kDriverSettingsConflict : kSuccess;
}

int32_t RetrieveSpecificUserFeatureConfigData(std::string_view name) {
    const int row = ValidateFeatureName(name);
    return row == kFailure ? kFeatureNotGiven : ValueOf(row);
}

int PopulateUserFeaturesTable(const SDMDevice* device, bool current) {
    if (device == nullptr) return ReportNoCompatibleHba();
    InitializeFeatureTable();
    const FeatureGetResult features = GetFeatures(device->DeviceNumber);
    // A read that failed leaves the table empty; its status says so, where a 0 would call it filled.
    int result = features.status.iStatus;
    for (const FEATURE_GET_ENTRY& entry : features.entries) {
        const auto row = std::ranges::find(User_Feature_Entry, entry.Feature, &UserFeatureConfig::iFeature);
        if (entry.Feature == kFeatureNewOnly && !HasFailoverDriver(*device)) {
            result = kDriverSettingsConflict;
        } else if (row != User_Feature_Entry.end()) {
            AddUserFeatureConfig(row->acFeature_Alias, static_cast<int32_t>(current ? entry.Current : entry.Default));
        }
    }
    return result;
}

FeatureGetResult GetFeatures(uint32_t instance) {
    const SDMDevice* device = FindDeviceInDeviceListByDeviceNumber(instance);
    if (device == nullptr) return {{kAdapterNotFound, "GetFeatures: Adapter not found."}};
    std::vector<FEATURE_GET_ENTRY> entries;
    const std::optional<SD_UINT32> status = ReadDriverFeatures(device->DeviceHandle, entries);
    if (!status) return {{kOutOfMemory, "Unable to allocate memory for reading driver parameters!"}};
    if (*status != SD_OK) {
        return {{kDriverSettingsFailed, support::Format("Unable to read driver paramters (Error 0x%x)", *status)}};
    }
    return {{kSuccess, "GetFeatures: OK"}, std::move(entries)};
}

const FEATURE_GET_ENTRY* FindFeatureInFeatureGetList(const FeatureGetResult& result, uint32_t feature) {
    return FindFirst(result.entries, [&](const FEATURE_GET_ENTRY& entry) { return entry.Feature == feature; });
}

uint32_t GetFeatureConfig(const SDMDevice* device, uint32_t feature) {
    if (device == nullptr) return 0;
    const FeatureGetResult features = GetFeatures(device->DeviceNumber);
    const FEATURE_GET_ENTRY* entry = FindFeatureInFeatureGetList(features, feature);
    return entry != nullptr ? entry->Current : 0;
}

int UpdateFeatureFromUser(const SDMDevice* device, FeatureSetRequest& request) {
    if (device == nullptr) return kAdapterNotFound;
    request = {.iAdapter = device->DeviceNumber};
    // Without room for the request the driver is not asked for its list.
    if (!support::TryAllocate([&] { request.entries.reserve(User_Feature_Entry.size()); })) {
        return ReportOutOfMemory();
    }
    const FeatureGetResult features = GetFeatures(device->DeviceNumber);
    int result = kSuccess;
    for (const UserFeatureConfig& row : User_Feature_Entry) {
        FeatureSetEntry& entry = request.entries.emplace_back();
        if (row.iValue >= 0) {
            entry = {
                .iFeature = row.iFeature, .iCurrent = static_cast<uint32_t>(row.iValue), .name = row.acFeature_Name};
            if (row.iFeature == kFeatureNewOnly && !HasFailoverDriver(*device) && GetDriverSettingState() != 0) {
                TcliDebug("UpdateFeatureFromUser: Unsupported parameter 0x%x", row.iFeature);
                result = kDriverSettingUnsupported;
            }
        } else if (const FEATURE_GET_ENTRY* present = FindFeatureInFeatureGetList(features, row.iFeature)) {
            entry = {.iFeature = present->Feature, .iCurrent = present->Current, .iOperation = present->Operation};
        } else {
            result = kDriverSettingsFailed;
        }
    }
    return result;
}

FeatureStatus SetFeatures(const FeatureSetRequest& request) {
    const SDMDevice* device = FindDeviceInDeviceListByDeviceNumber(request.iAdapter);
    if (device == nullptr) return {kAdapterNotFound};
    if (request.entries.empty()) {
        TcliDebug("SetFeautures: No entries to update");
        return {kNoDriverSettings};
    }
    FeatureStatus status;
    if (!support::TryAllocate([&] { status = Commit(*device, request.entries); })) return {kOutOfMemory};
    return status;
}

}  // namespace mgapi
