#include "mgapi/common/src/cli/user_parameters.hpp"

#include <array>
#include <span>

#include "mgapi/common/src/cna/cobalt_parameters.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::EqualsIgnoringCase;
using Values = std::span<const UserNVRamConfig>;

constexpr std::string_view kPauseMask = "PriorityPauseMask";
constexpr std::string_view kFcMap = "FCMap";

/// The name of the row that a name check gave; a table always holds every row, in the order of the checks.
std::string_view NameAt(Values table, int index) {
    return index >= 0 && index < std::ssize(table) ? table[index].NVRAM_Name : "";
}

/// Checks a number for the row that a name check gave, and stores it.
int ParseNumber(int index, std::string_view text, int (*check)(int, int32_t), Values table,
                void (*store)(std::string_view, int32_t)) {
    const int32_t value = index < 0 ? kNotGiven : CheckNumber(text);
    if (value == kNotGiven || check(index, value) != kSuccess) return ParseError(kFailure);
    store(NameAt(table, index), value);
    return kSuccess;
}

int ParsePauseMask(std::string_view priorities) {
    const int status = GetCobaltPauseBitMask(std::string(priorities) + '\n');
    if (status != kSuccess) return status;
    const auto mask = static_cast<uint8_t>(getBitMask());
    TcliDebug("ParseCobaltParameterInputs: Priority Pause Mask=%d (%x)", mask, mask);
    AddUserCobaltParamConfig(kPauseMask, mask);
    return kSuccess;
}

int ParseFcMap(std::string_view text) {
    std::array<uint8_t, 3> map{};
    if (PortIDatoi(text, map) != kSuccess) {
        TcliDebug("ParseCobaltParameterInputs: Invalid FC map (%s)", std::string(text).c_str());
        return ParseError(kFailure);
    }
    AddUserCobaltParamConfig(kFcMap, 1);
    g_CobaltFCMap = map;
    TcliDebug("ParseCobaltParameterInputs: FC Map=%s", WwnText(map).c_str());
    return kSuccess;
}

int ParseCobaltPair(std::string_view name, std::string_view value) {
    const int index = name.empty() || value.empty() ? kFailure : ValidateCobaltParamName(name);
    const std::string_view parameter = NameAt(User_CobaltParam_Entry, index);
    if (parameter == kPauseMask) return ParsePauseMask(value);
    if (parameter == kFcMap) return ParseFcMap(value);
    return ParseNumber(index, value, ValidateCobaltParamValue, User_CobaltParam_Entry, AddUserCobaltParamConfig);
}

}  // namespace

int ParseNVRAMParameter(std::string_view name, std::string& value) {
    if (name.empty() || value.empty()) return ParseError(kFailure);
    const int index = ValidateParamName(name);
    TcliDebug("ParseNVRAMParameter: param=%s value=%s paramIndex=%d", std::string(name).c_str(), value.c_str(), index);
    if (ParamTakesSwitchWords(index)) {
        if (EqualsIgnoringCase(value, "Enable")) value = "1";
        if (EqualsIgnoringCase(value, "Disable")) value = "0";
    }
    return ParseNumber(index, value, ValidateParamValue, User_NVRam_Entry, [](std::string_view, int32_t) {});
}

int ParseCobaltParameterInputs(std::string_view name, std::string_view value) {
    const int status = ParseCobaltPair(name, value);
    TcliDebug("ParseCobaltParameterInputs: returns %d", status);
    return status;
}

int ParseNicMpiParameterInputs(std::string_view name, std::string_view value) {
    const int status = ParseNumber(ValidateNicMpiParamName(name), value, ValidateNicMpiParamValue, User_MpiParam_Entry,
                                   AddUserNicMpiParamConfig);
    TcliDebug("ParseNicMpiParameterInputs: returns %d", status);
    return status;
}

int ParseFCFVLANParameterInputs(std::string_view name, std::string_view value) {
    return ParseNumber(ValidateFCFVLANParamName(name), value, ValidateFCFVLANParamValue, UserFCFParamEntry,
                       AddUserFcFParamConfig);
}

}  // namespace mgapi
