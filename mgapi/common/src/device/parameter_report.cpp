// The text report of a port's NVRAM parameters.
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/report_values.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/host_info.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/common/src/xml/settings_reports.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

enum ConnectionOption { kLoopOnly = 0, kPointToPointOnly = 1, kLoopPreferred = 2 };

void PrintSwitch(const char* label, int value) { PrintField(label, value == 1 ? "Enabled" : "Disabled"); }

/// Null for the chips that have one rate only.
const char* DataRateText(const SDMDevice& port, int rate) {
    if (const int member = isStrandletAdapter(&port)) return member == 1 ? "2 Gbps" : "Auto";
    if (isSaffronHBA(&port)) return "4 Gbps";
    if (isBasaltHBA(&port)) return "16 Gbps";
    if (CoreGetHCPType(&port) <= kChip2200) return nullptr;
    return TextOfCode(rate, {"1 Gbps", "2 Gbps", "Auto", "4 Gbps", "8 Gbps", isFCoECNA(&port) ? "10 Gbps" : "16 Gbps",
                             "32 Gbps", "64 Gbps"});
}

const char* OperationModeText(int mode) {
    constexpr int kOnTimer = 5;
    constexpr int kOnTimerOrIdle = 6;
    switch (mode) {
        case kOnTimer: return "5 - Interrupt when Interrupt Delay Timer expires";
        case kOnTimerOrIdle: return "6 - Interrupt when Interrupt Delay Timer expires\n\t\t\t\tor no active I/O";
        default: return "0 - Interrupt for every I/O completion";
    }
}

void PrintLinkParameters(const SDMDevice& port, const HBAParameters& parameters) {
    const bool strandlet = isStrandletAdapter(&port) != 0;
    const bool hasLoopId = !strandlet && !isFCoECNA(&port);
    PrintField("Connection Options",
               TextOfCode(FixedConnectionOption(port).value_or(parameters.ConnectionOptions),
                          {"0 - Loop Only.", "1 - Point-to-Point Only", "2 - Loop Preferred, Otherwise Point-to-Point",
                           "3 - Point-to-Point, Otherwise Loop"},
                          ""));
    if (const char* rate = DataRateText(port, parameters.DataRate)) PrintField("Data Rate", rate);
    PrintField("Frame Size", strandlet ? kStrandletFrameSize : parameters.FrameSize);
    if (hasLoopId) PrintField("Hard Loop ID", parameters.HardLoopId);
    PrintField("Loop Reset Delay (seconds)", parameters.LoopResetDelay);
    if (HasBiosSetting(port)) PrintSwitch("Enable Host HBA BIOS", parameters.DisableBIOS == 0);
    if (hasLoopId) PrintSwitch("Enable Hard Loop ID", parameters.EnableHardLoopId);
    PrintSwitch("Enable FC Tape Support", parameters.EnableFibreChannelTapeSupport);
}

void PrintFirmwareParameters(const SDMDevice& port, const HBAParameters& parameters) {
    const ChipType chip = CoreGetHCPType(&port);
    if (HasOperationMode(port)) {
        PrintField("Operation Mode", OperationModeText(parameters.OperationMode));
        PrintField("Interrupt Delay Timer (100us)", parameters.InterruptDelayTimer);
    }
    if (chip != kChipTundraCna) PrintField("Execution Throttle", parameters.ExecutionThrottle);
    if (chip < kChip5422) PrintSwitch("Enable Extended Error Logging", parameters.EnableExtendedLogging);
    PrintField("Login Retry Count", parameters.LoginRetryCount);
    if (chip < kChip5422) PrintSwitch("Enable LIP Reset", parameters.EnableLipReset);
    PrintField("Port Down Retry Count", parameters.PortDownRetryCount);
    if (!isFCoECNA(&port)) PrintSwitch("Enable LIP Full Login", parameters.EnableLipFullLogin);
    PrintField("Link Down Timeout (seconds)", parameters.LinkDownTimeout);
    PrintSwitch("Enable Target Reset", parameters.EnableTargetReset);
    PrintField("LUNs Per Target", parameters.MaxLunsPerTarget);
    if (chip >= kChip5422) PrintSwitch("Out Of Order Frame Assembly", parameters.RecvOutOfOrderDataBit);
}

const char* LongRangeText(const SDMDevice& port, const HBAParameters& parameters) {
    if (!isCNAWithLROptionEnable(&port)) return kNotAvailableText;
    if (parameters.EnableLRBit != 1) return "Disabled";
    const ChipType chip = CoreGetHCPType(&port);
    const bool hasChoice = (chip == kChipAnvil || chip == kChipVesper) && isAdapterLRType(&port);
    return hasChoice && parameters.EnableDistanceSupport == 1 ? "Enabled (5 Km)" : "Enabled (10 Km)";
}

void PrintFabricParameters(SDMDevice& port, const HBAParameters& parameters) {
    const ChipType chip = CoreGetHCPType(&port);
    PrintField("Enable LR Ext. Credits", LongRangeText(port, parameters));
    PrintField("Enable Fabric Assigned WWN",
               chip >= kChipTundraFc
                   ? TextOfCode(parameters.EnableFabricAssignWWN, {"Disabled", "Enabled"}, kNotAvailableText)
                   : kNotAvailableText);
    if (chip >= kChipAnvil && parameters.PreferFCP == 1) {
        PrintField("Prefer FCP  Support", "1- Login to FCP LUNs, ignore NVMe LUNs behind the same storage");
    } else {
        PrintField("Prefer FCP Support", chip >= kChipAnvil && parameters.PreferFCP == 0
                                             ? "0 - Login to NVMe LUNs, ignore FCP LUNs behind the same storage"
                                             : kNotAvailableText);
    }
    PrintField("Enable FCGD Support", CheckFeatureSupport(&port, Feature::CongestionManagement)
                                          ? TextOfCode(parameters.DisableSCM, {"Enabled", "Disabled"})
                                          : kNotAvailableText);
}

/// Returns whether the parameters could be read.
bool ShowParameters(SDMDevice& port, bool withMainHeader) {
    HBAParameters parameters{};
    if (GetHBAParamsInfo(&port, parameters, nullptr, CURRENT_MODE) != kSuccess) return false;
    if (!bXmlOutPut) {
        PrintRule(kReportRuleLength);
        PrintHBAParamsInfo(&port, parameters);
    } else if (port.isVirtual()) {
        // The XML report refuses such a port without a document around the refusal.
        ReportIgnoredVirtualPort(port);
    } else {
        XML_EmitHbaParametersSettingInfo(&port, parameters, withMainHeader, true);
    }
    return true;
}

}  // namespace

std::optional<int> FixedConnectionOption(const SDMDevice& device) {
    if (isStrandletAdapter(&device) != 0) return kLoopPreferred;
    if (isGraniteAdapter(&device)) return kLoopOnly;
    if (isSaffronHBA(&device) || isFCoECNA(&device)) return kPointToPointOnly;
    return std::nullopt;
}

bool HasBiosSetting(const SDMDevice& device) {
    if (isFcodeVersion(CleanStr(device.optionRomVersion()).c_str())) return false;
    return !isHostSystemType("ia64") || CoreGetHCPType(&device) < kChip5422;
}

bool HasOperationMode(const SDMDevice& device) {
    const ChipType chip = CoreGetHCPType(&device);
    return isStrandletAdapter(&device) == 0 && chip > kChip2200 && chip != kChipK4K && chip != kChipSteppe;
}

void PrintHBAParamsInfo(SDMDevice* device, const HBAParameters& parameters) {
    if (device == nullptr) return;
    if (device->isVirtual()) {
        ReportIgnoredVirtualPort(*device);
        return;
    }
    PrintHBAHeader(device);
    PrintLinkParameters(*device, parameters);
    PrintFirmwareParameters(*device, parameters);
    PrintFabricParameters(*device, parameters);
}

int DisplayAllHBAParamsInfo() {
    const XmlReportFrame document{CurrentXmlSchema(), bXmlOutPut != 0, false};
    document.begin(nullptr);
    int result = kSuccess;
    for (SDMDevice* port : PhysicalPorts()) {
        if (isHCP2431(port)) continue;
        if (!ShowParameters(*port, false)) {
            ReportOperationUnsupported(*port, kInsideDocument);
            result = kNvramUnreadable;
        }
        PauseInMenu();
    }
    document.end(result != kSuccess ? "Warning: Command completed with errors" : nullptr);
    return result;
}

int DisplayHBAParamsInfoByDevWWPN(const support::Wwn& wwpn) {
    SDMDevice* port = FindPortOrReport(wwpn);
    if (port == nullptr) return kAdapterNotFound;
    if (ShowParameters(*port, true)) return kSuccess;
    return ReportFailure(kNvramUnreadable, "Unable to retrieve HBA parameters of HBA WWPN %s!", wwpn.text().c_str());
}

int DisplayHBAParamsInfoByDevNum(uint32_t instance) {
    SDMDevice* port = FindPortOrReport(instance);
    if (port == nullptr) return kAdapterNotFound;
    if (ShowParameters(*port, true)) return kSuccess;
    return ReportFailure(kNvramUnreadable, "Unable to retrieve HBA parameters of HBA instance %d!", instance);
}

}  // namespace mgapi
