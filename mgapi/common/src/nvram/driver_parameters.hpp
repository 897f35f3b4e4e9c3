// The driver's binding parameters, as the older front end shows and changes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/foapi/features.hpp"

namespace mgapi {

struct SDMDevice;

// ---- What the user asks for

inline constexpr int32_t kFeatureNotGiven = -1;

struct UserFeatureConfig {
    const char* acFeature_Alias;
    const char* acFeature_Name;
    uint32_t iFeature;
    int32_t iValue = kFeatureNotGiven;
};

enum FeatureRow : int {
    kRowPersistentOnly,
    kRowPersistentPlusNew,
    kRowBindWwpn,
    kRowBindPortId,
    kRowNewOnly,
    kFeatureRows
};

extern std::array<UserFeatureConfig, kFeatureRows> User_Feature_Entry;

/// 1 once a value of a binding feature has passed validation.
inline int32_t bNewDrvBindOpt = 0;

/// Whether the command line named NewOnly.
void SetDriverSettingState(int32_t state);
int32_t GetDriverSettingState();

/// Forgets every value.
void InitializeFeatureTable();
/// Logs every row.
void PrintUserFeatureConfigData();

/// The row with that alias or name, in any case; -1 when there is none.
int ValidateFeatureName(std::string_view name);
/// 0 when the row takes the value, else -1.
int ValidateFeatureValue(int row, int32_t value);

/// Stores a value, and what follows from it for the features that exclude this one. Ignores an unknown name.
void AddUserFeatureConfig(std::string_view name, int32_t value);
/// kDriverSettingsConflict when features that exclude each other hold the same value, else 0.
int CheckUserFeatureConfigData();
/// kFeatureNotGiven also for an unknown name.
int32_t RetrieveSpecificUserFeatureConfigData(std::string_view name);

/// Fills the table with the driver's current values, or with its defaults. Returns 0, the status of a failed read,
/// or kDriverSettingsConflict when a driver without failover lists NewOnly.
int PopulateUserFeaturesTable(const SDMDevice* device, bool current);

// ---- What the driver has

struct FeatureStatus {
    int iStatus = 0;
    std::string acStatus;
};

struct FeatureGetResult {
    FeatureStatus status;
    std::vector<FEATURE_GET_ENTRY> entries;
};

/// The features of the port with that instance number. The status is 0, kAdapterNotFound, kDriverSettingsFailed or
/// kOutOfMemory.
FeatureGetResult GetFeatures(uint32_t instance);

/// Null when the driver lacks the feature.
const FEATURE_GET_ENTRY* FindFeatureInFeatureGetList(const FeatureGetResult& result, uint32_t feature);

/// The current value; 0 for null or a feature that the driver lacks.
uint32_t GetFeatureConfig(const SDMDevice* device, uint32_t feature);

// ---- Changing it

struct FeatureSetEntry {
    uint32_t iFeature = 0;
    uint32_t iCurrent = 0;
    uint32_t iOperation = 0;
    const char* name = "";  ///< of a feature that the user gave
};

struct FeatureSetRequest {
    uint32_t iAdapter = 0;  ///< the instance number
    std::vector<FeatureSetEntry> entries;
};

/// Makes one entry of each row: the user's value, else the driver's. Returns 0, kAdapterNotFound, kOutOfMemory (and
/// says so), kDriverSettingsFailed when neither has one, or kDriverSettingUnsupported for NewOnly without failover.
int UpdateFeatureFromUser(const SDMDevice* device, FeatureSetRequest& request);

/// The status is 0, kAdapterNotFound, kNoDriverSettings, kDriverSettingsFailed or kOutOfMemory.
FeatureStatus SetFeatures(const FeatureSetRequest& request);

/// Whether the port runs the failover driver, which alone has NewOnly.
bool HasFailoverDriver(const SDMDevice& port);

// ---- Operations that report their outcome (driver_parameter_reports.cpp)

/// Shows the features. Returns the status of GetFeatures; kAdapterNotFound for null.
int GetHBAFeatureList(const SDMDevice* device);

/// Commits the table. Returns kVirtualPortRefused, or the status of UpdateFeatureFromUser or SetFeatures.
int SetHBAFeatureList(const SDMDevice* device);

void PrintHBAFeatureList(const SDMDevice& port, const FeatureGetResult& result);
void PrintHBAFeatureSetList(const std::vector<FeatureSetEntry>& entries);
void PrintHBAFeatureSetRequestList(const FeatureSetRequest& request);
void PrintFeatureConfigTable(const SDMDevice& port, const FeatureSetRequest& request);

}  // namespace mgapi
