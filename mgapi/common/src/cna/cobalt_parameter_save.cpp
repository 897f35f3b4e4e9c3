#include "mgapi/common/src/cna/cobalt_parameter_save.hpp"

#include <algorithm>
#include <cstring>

#include "mgapi/common/src/cna/cobalt_console.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/selections/user_parameters.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"
#include "support/row_text.hpp"

namespace mgapi {
namespace {

/// A row of User_CobaltParam_Entry: the range it accepts, the field it sets and the key that must allow it.
struct Rule {
    support::RowText<18> name;
    uint32_t COBALT_PARAMS::*field;  ///< null for the FC-MAP, which lives in g_CobaltFCMap
    int32_t lowest, highest;
    support::RowText<42> gate = nullptr;
    bool compared = true;  ///< by IsCobaltConfigChanged
};

constexpr int32_t kByteValues = 255;
constexpr int32_t kHalfValues = 65535;

// Every range starts at 0: the fields are unsigned, so a negative value would reach the adapter as a huge number.
constexpr Rule kRules[] = {
    {"PortSelection", &COBALT_PARAMS::PortSelection, 0, 1, nullptr, false},
    {"PortType", &COBALT_PARAMS::PortType, 0, 1},
    {"PauseType", &COBALT_PARAMS::PauseType, 1, 2},
    {"COS", &COBALT_PARAMS::FCoECOS, 0, 7},
    {"RetryCount", &COBALT_PARAMS::RetryCount, 0, kByteValues, "node.cobalt.params.retrycount.enable"},
    {"FwUpdateTimeOut", &COBALT_PARAMS::FirmwareUpdateTimeOut, 0, kHalfValues,
     "node.cobalt.params.updatefwtimeout.enable"},
    {"CobaltTimeOut", &COBALT_PARAMS::CobaltTimeOut, 0, kHalfValues, "node.cobalt.params.timeout.enable"},
    {"PriorityPauseMask", &COBALT_PARAMS::PrioriryPauseMask, 0, kByteValues},
    {"FCoEConfig", &COBALT_PARAMS::FCoEConfig, 0, 1},
    {"FCoEConfigMin", &COBALT_PARAMS::FCoEConfigMin, 0, 1},
    {"FCoEConfigMax", &COBALT_PARAMS::FCoEConfigMax, 0, 1},
    {"FCoEConfigEnable", &COBALT_PARAMS::FCoEConfigEnable, 0, 1},
    {"FCMap", nullptr, INT32_MIN, INT32_MAX},
};

const Rule* RuleOf(const char* name) {
    const auto rule = std::ranges::find_if(kRules, [&](const Rule& row) { return striscmp(row.name, name) == 0; });
    return rule == std::end(kRules) ? nullptr : rule;
}

int Refuse(int status, const char* what, const UserNVRamConfig& row, const SDMDevice& device) {
    return ReportFailure(status, "%s FCoE parameter settings (%s=%d) (Instance %u - %s)!", what, row.NVRAM_Name,
                         row.Value, device.DeviceNumber, DisplayModel(device).c_str());
}

/// The rows that the user gave, at most `count` of them.
template <typename Visit>
int EachGivenRow(size_t count, Visit&& visit) {
    const size_t rows = std::min(count, User_CobaltParam_Entry.size());
    for (size_t index = 0; index < rows; ++index) {
        const UserNVRamConfig& row = User_CobaltParam_Entry[index];
        if (row.Value == kNotGiven) continue;
        if (const int status = visit(row, RuleOf(row.NVRAM_Name)); status != kSuccess) return status;
    }
    return kSuccess;
}

}  // namespace

int32_t UpdateUserCobaltParamsConfig(SDMDevice* pDevice, PCOBALT_PARAMS pCobaltParamsStruct, int16_t pSize) {
    if (pDevice == nullptr || pSize < 1) return kSuccess;
    return EachGivenRow(static_cast<size_t>(pSize), [&](const UserNVRamConfig& row, const Rule* rule) {
        if (rule == nullptr || (rule->gate != nullptr && TCLIPreferenceGetKeyValue(rule->gate) == 0)) {
            return Refuse(kCobaltParameterUnsupported, "Unsupported", row, *pDevice);
        }
        if (row.Value < rule->lowest || row.Value > rule->highest) {
            return Refuse(kCobaltValueOutOfRange, "Invalid", row, *pDevice);
        }
        if (rule->field == nullptr) {
            std::copy(g_CobaltFCMap.begin(), g_CobaltFCMap.end(), pCobaltParamsStruct->FC_Map);
        } else {
            pCobaltParamsStruct->*rule->field = static_cast<uint32_t>(row.Value);
        }
        return kSuccess;
    });
}

int32_t SetCobaltParameters(SDMDevice* pDevice, int32_t cobaltPort) {
    if (pDevice == nullptr) return ReportNoFcoeEngine(kCobaltNoDevice);
    const SDMDevice& device = *pDevice;
    const std::string model = DisplayModel(device);
    if (!isAdapterSupported(pDevice)) {
        return ReportFailure(kCobaltUnsupported, "Selected FCoE engine is unsupported (Instance %u - %s)!",
                             device.DeviceNumber, model.c_str());
    }
    COBALT_PARAMS parameters{};
    if (GetCobaltParams(pDevice, &parameters, cobaltPort) != kSuccess) {
        return ReportFailure(kCobaltParametersUnreadable,
                             "Error getting parameter settings of selected FCoE engine (Instance %u - %s)!",
                             device.DeviceNumber, model.c_str());
    }
    if (const int status =
            UpdateUserCobaltParamsConfig(pDevice, &parameters, static_cast<int16_t>(User_CobaltParam_Entry.size()));
        status != kSuccess) {
        return status;
    }
    if (UpdateCobaltParams(pDevice, &parameters, cobaltPort) != kSuccess) {
        return ReportFailure(kCobaltParametersNotWritten,
                             "Unable to save new settings on selected FCoE engine (Instance %u - %s)!",
                             device.DeviceNumber, model.c_str());
    }
    ReportSuccess(false, "Parameter settings have been saved to the FCoE device (Instance %u - %s).",
                  device.DeviceNumber, model.c_str());
    return kSuccess;
}

uint32_t IsCobaltConfigChanged(SDMDevice* pDevice, const COBALT_PARAMS* pCobaltParams) {
    if (pDevice == nullptr) return 0;
    const int changed = EachGivenRow(User_CobaltParam_Entry.size(), [&](const UserNVRamConfig& row, const Rule* rule) {
        if (rule == nullptr || !rule->compared) return kSuccess;
        if (rule->field == nullptr) return 1;
        return pCobaltParams->*rule->field != static_cast<uint32_t>(row.Value) ? 1 : kSuccess;
    });
    return changed != kSuccess ? 1 : 0;
}

}  // namespace mgapi
