// The settings that the user gave on the command line, in four tables, with the names and values that each takes.
// The front end's parsers (cli/user_parameters.hpp) fill them; NVRAM, converged and firmware-setting updates read them.
//
// A row answers to its name and to its alias, in any case. The name checks return its index and the value checks 0;
// both refuse with -1 and a text in g_statusMsg. An index that a name check gave is also the row's place in its table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mgapi {

inline constexpr int32_t kNotGiven = -1;

struct UserNVRamConfig {
    const char* NVRAM_Alias;
    const char* NVRAM_Name;
    int32_t Value = kNotGiven;
};
using UserFCFVLANOption = UserNVRamConfig;

// The rows of each table: one for every parameter that it takes, in the order of its name check.
inline constexpr size_t kNvramParameterRows = 32;
inline constexpr size_t kCobaltParameterRows = 13;
inline constexpr size_t kMpiParameterRows = 10;
inline constexpr size_t kFcfParameterRows = 2;

// ---- HBA parameters

extern std::array<UserNVRamConfig, kNvramParameterRows> User_NVRam_Entry;

void InitializeParamTable();
int ValidateParamName(std::string_view name);
int ValidateParamValue(int index, int32_t value);
/// Whether the parameter at `index` takes "Enable" and "Disable" for 1 and 0.
bool ParamTakesSwitchWords(int index);
void AddUserNVRAMConfig(std::string_view name, int32_t value);
int32_t RetrieveValueFromUserNVRAMConfig(std::string_view name);

// ---- Parameters of the Cobalt management processor

extern std::array<UserNVRamConfig, kCobaltParameterRows> User_CobaltParam_Entry;

void InitializeCobaltParamTable();
/// Some parameters exist only while their key of the configuration file is set.
int ValidateCobaltParamName(std::string_view name);
int ValidateCobaltParamValue(int index, int32_t value);
void AddUserCobaltParamConfig(std::string_view name, int32_t value);
int32_t GetUserInputForCobaltParams(std::string_view name);

// ---- DCBX parameters of a converged port

extern std::array<UserNVRamConfig, kMpiParameterRows> User_MpiParam_Entry;

void InitializeNicMpiParamTable();
int ValidateNicMpiParamName(std::string_view name);
int ValidateNicMpiParamValue(int index, int32_t value);
void AddUserNicMpiParamConfig(std::string_view name, int32_t value);
/// Empty when the user gave none.
std::optional<uint32_t> GetUserNicMpiParamValue(std::string_view name);

// ---- The primary FCF's VLAN

extern std::array<UserFCFVLANOption, kFcfParameterRows> UserFCFParamEntry;

void InitUserFcFParamConfig();
int ValidateFCFVLANParamName(std::string_view name);
int ValidateFCFVLANParamValue(int index, int32_t value);
void AddUserFcFParamConfig(std::string_view name, int32_t value);
int32_t RetrieveValueFromUserFcFParamConfig(std::string_view name);

}  // namespace mgapi
