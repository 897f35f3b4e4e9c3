#include "mgapi/common/src/nvram/user_settings.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/common/src/selections/user_parameters.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"

namespace mgapi {
namespace {

using P = HBAParameters;

constexpr int kSecondStrandlet = 2;
constexpr int32_t kLargestPlainFrame = 2048;

enum DataRate : int32_t { k1Gb, k2Gb, kAuto, k4Gb, k8Gb, k16Gb, k32Gb, k64Gb };
enum Connection : int32_t { kLoopOnly, kPointToPointOnly, kLoopPreferred, kPointToPointPreferred };
enum OperationMode : int32_t { kEveryCompletion = 0, kOnTimer = 5, kOnTimerOrIdle = 6 };

constexpr ChipSet k1GbChips = ChipSet::below(kChip2300);
constexpr ChipSet kWithoutLoop = ChipSet::of(kChip8001, kChipK4K, kChipSteppe);
constexpr ChipSet kFixedDataRate = ChipSet::of(kChip8432, kChip8001, kChipTundraCna);
constexpr ChipSet kFixedConnection = kFixedDataRate | kWithoutLoop;
constexpr ChipSet kWithoutThrottle = ChipSet::of(kChipK4K, kChipTundraCna) | chip_sets::kFcFrom16Gb;
constexpr ChipSet kFcFrom32Gb = ChipSet::of(kChipAnvil, kChipVesper);

enum class Verdict {
    Store,
    Skip,
    PassOver,      ///< not permitted, but the other rows may be
    NotPermitted,  ///< ends the walk
    Invalid,
    Unsupported,
    Only2Gb,
    HardLoopIdDisabled,
    TimerUnused,
    LoopConflict,
};

/// One given row, with the record as the earlier rows left it.
struct Request {
    SDMDevice& port;
    const P& record;
    int32_t value;

    bool is(ChipSet chips) const { return chips.has(port); }
    bool within(int32_t lowest, int32_t highest) const { return value >= lowest && value <= highest; }
    bool hasClass() const { return Get4GbAnd8GbHCPType(&port) > kClassOther; }
};

Verdict StoreIf(bool allowed, Verdict refusal) { return allowed ? Verdict::Store : refusal; }

/// What a setting will be: the user's value, or else the record's.
int32_t InEffect(const char* name, int32_t recorded) {
    const int32_t given = SearchUserNVRAMConfig(name);
    return given == kNotGiven ? recorded : given;
}

// ---- Data rate and connection option

/// No loop runs at 16 Gb or above.
Verdict JudgeLoop(const Request& r, int32_t connection, int32_t rate) {
    const bool tooFast = (rate == k16Gb && r.is(chip_sets::kFcFrom16Gb)) || (rate == k32Gb && r.is(kFcFrom32Gb)) ||
                         (rate == k64Gb && r.is(ChipSet::of(kChipVesper)));
    return StoreIf(connection != kLoopOnly || !tooFast, Verdict::LoopConflict);
}

Verdict JudgeConnection(const Request& r) {
    if (r.is(k1GbChips)) {
        if (isGraniteAdapter(&r.port)) return r.value <= kLoopOnly ? Verdict::Skip : Verdict::Invalid;
        return StoreIf(r.value <= kPointToPointPreferred, Verdict::Invalid);
    }
    if (r.value > kLoopPreferred) return Verdict::Invalid;
    if (r.is(kFixedConnection)) return Verdict::NotPermitted;
    if (r.is(ChipSet::of(kChipTundraFc)) && isLagoonHBA(&r.port)) {
        return StoreIf(r.value == kPointToPointOnly, Verdict::NotPermitted);
    }
    return JudgeLoop(r, r.value, InEffect("DataRate", r.record.DataRate));
}

/// By the driver's mask, in which each rate has the bit of its own code.
bool IsReportedRate(const Request& r, int32_t fastest) {
    const auto supported = [&](int32_t rate) {
        return rate >= k1Gb && rate <= fastest && rate != kAuto &&
               GetSupportedDataRateSetting(&r.port, static_cast<uint32_t>(rate));
    };
    if (r.value != kAuto) return r.value > k64Gb || supported(r.value);
    int choices = 0;
    for (int32_t rate = k1Gb; rate <= fastest; ++rate) choices += supported(rate) ? 1 : 0;
    return choices > 1;
}

Verdict JudgeAnvilRate(const Request& r) {
    if (isDriverWithSupportedSpeed(&r.port)) return StoreIf(IsReportedRate(r, k32Gb), Verdict::Invalid);
    if (isAnvil32GHBA(&r.port) || isFerrule32GHBA(&r.port)) {
        return StoreIf((r.value == kAuto || r.within(k8Gb, k32Gb)) && !isMezz32GHBA(&r.port), Verdict::Invalid);
    }
    return r.within(kAuto, k16Gb) ? StoreIf(!isMezz16GHBA(&r.port), Verdict::NotPermitted) : Verdict::Invalid;
}

bool IsRateOfChip(const Request& r) {
    const ChipType chip = CoreGetHCPType(&r.port);
    const bool autoOnly = isVEM4GAdapter(&r.port);
    switch (chip) {
        case kChip2422:
        case kChip2432: return r.within(k1Gb, autoOnly ? kAuto : k4Gb);
        case kChip2532: return r.within(k2Gb, autoOnly ? kAuto : k8Gb);
        case kChipTundraFc:
            if (is16GN4FCOnlyHBA(&r.port)) return r.value == kAuto || r.within(k8Gb, k16Gb);
            return r.within(kAuto, k16Gb) && !isBasaltHBA(&r.port);
        case kChipVesper:
            if (isDriverWithSupportedSpeed(&r.port)) return IsReportedRate(r, k64Gb);
            return r.value == kAuto || r.within(k8Gb, k64Gb);
        default: return chip >= kChip2300 && chip < kChip5422 && r.within(k1Gb, kAuto);
    }
}

Verdict JudgeDataRate(const Request& r) {
    if (r.is(kFixedDataRate)) return Verdict::NotPermitted;
    const Verdict verdict =
        r.is(ChipSet::of(kChipAnvil)) ? JudgeAnvilRate(r) : StoreIf(IsRateOfChip(r), Verdict::Invalid);
    if (verdict != Verdict::Store) return verdict;
    return JudgeLoop(r, InEffect("ConnectionOption", r.record.ConnectionOptions), r.value);
}

// ---- The other settings

Verdict Always(const Request&) { return Verdict::Store; }
Verdict NeedsLoop(const Request& r) { return StoreIf(!r.is(kWithoutLoop), Verdict::Invalid); }
Verdict Needs16Gb(const Request& r) { return StoreIf(r.is(chip_sets::kFcFrom16Gb), Verdict::PassOver); }
bool HasInterruptModes(const Request& r) { return r.is(ChipSet::from(kChip2310)); }

Verdict JudgeHardLoopId(const Request& r) {
    if (r.is(kWithoutLoop)) return Verdict::Invalid;
    return StoreIf(r.record.EnableHardLoopId == 1 || SearchUserNVRAMConfig("EnableHardLoopID") == 1,
                   Verdict::HardLoopIdDisabled);
}

Verdict JudgeFrameSize(const Request& r) {
    return StoreIf(r.value <= kLargestPlainFrame || CoreIsAdapterWithEncryption(&r.port), Verdict::Invalid);
}

Verdict JudgeDelayTimer(const Request& r) {
    if (!HasInterruptModes(r)) return Verdict::PassOver;
    if (SearchUserNVRAMConfig("OperationMode") == kEveryCompletion) {
        return r.value < 1 ? Verdict::Skip : Verdict::TimerUnused;
    }
    return StoreIf(r.record.OperationMode == kOnTimer || r.record.OperationMode == kOnTimerOrIdle,
                   Verdict::TimerUnused);
}

/// What storing a value involves besides the plain assignment.
enum class Effect { None, ConfirmFollows, ResetsTimer, OnlyZeroOrOne, Inverted, NeedsReboot };

/// On which ports IsConfigChanged looks at a setting.
enum class Compared { Always, Never, Not4Gb, After2100, From8Gb, WithClass };

struct Setting {
    const char* name;
    int32_t P::*field;
    Verdict (*judge)(const Request&) = Always;
    Effect effect = Effect::None;
    Compared compared = Compared::Always;
};

constexpr Setting kSettings[] = {
    {"DataRate", &P::DataRate, JudgeDataRate},
    {"ConnectionOption", &P::ConnectionOptions, JudgeConnection},
    {"EnableFCTape", &P::EnableFibreChannelTapeSupport, Always, Effect::ConfirmFollows},
    {"MaximumLunsPerTarget", &P::MaxLunsPerTarget},
    {"EnableHardLoopID", &P::EnableHardLoopId, NeedsLoop},
    {"HardLoopID", &P::HardLoopId, JudgeHardLoopId},
    {"FrameSize", &P::FrameSize, JudgeFrameSize},
    {"EnableLipReset", &P::EnableLipReset, [](const Request& r) { return StoreIf(!r.hasClass(), Verdict::Invalid); }},
    {"EnableLipFullLogin", &P::EnableLipFullLogin, NeedsLoop},
    {"EnableTargetReset", &P::EnableTargetReset},
    {"EnableExtendedLogging", &P::EnableExtendedLogging,
     [](const Request& r) { return StoreIf(!r.hasClass(), Verdict::Only2Gb); }, Effect::None, Compared::Not4Gb},
    {"ResetDelay", &P::LoopResetDelay},
    {"LoginRetryCount", &P::LoginRetryCount},
    {"LinkDownTimeout", &P::LinkDownTimeout},
    {"PortDownRetryCount", &P::PortDownRetryCount},
    {"ExecutionThrottle", &P::ExecutionThrottle,
     [](const Request& r) { return StoreIf(!r.is(kWithoutThrottle), Verdict::Invalid); }},
    {"OperationMode", &P::OperationMode,
     [](const Request& r) { return StoreIf(HasInterruptModes(r), Verdict::NotPermitted); }, Effect::ResetsTimer},
    {"InterruptDelayTimer", &P::InterruptDelayTimer, JudgeDelayTimer, Effect::None, Compared::After2100},
    // The parser has already turned the user's value into the sense of the field.
    {"EnableBIOS", &P::DisableBIOS, Always, Effect::OnlyZeroOrOne},
    {"EnableReceiveOutOfOrderFrame", &P::RecvOutOfOrderDataBit,
     [](const Request& r) { return StoreIf(r.hasClass(), Verdict::Skip); }, Effect::None, Compared::From8Gb},
    {"DescendingLoopIDSearch", &P::DescendingLoopIDSearch,
     [](const Request& r) { return StoreIf(HasInterruptModes(r), Verdict::PassOver); }},
    {"EnableLR", &P::EnableLRBit,
     [](const Request& r) { return StoreIf(isCNAWithLROptionEnable(&r.port), Verdict::PassOver); }},
    {"EnableSelectableBoot", &P::EnableSelectableBoot, Always, Effect::NeedsReboot, Compared::Never},
    {"EnableFabricAssignWWN", &P::EnableFabricAssignWWN, Needs16Gb, Effect::None, Compared::From8Gb},
    {"EnableFabricAssignBootLun", &P::EnableFabricAssignBootLun, Needs16Gb, Effect::NeedsReboot, Compared::WithClass},
    {"EnableDPort", &P::EnableDport, Needs16Gb},
    {"EnableDistanceSupport", &P::EnableDistanceSupport,
     [](const Request& r) { return StoreIf(r.is(kFcFrom32Gb) && isAdapterLRType(&r.port), Verdict::PassOver); }},
    {"EnableMinSpeed", &P::MinSpeed},
    {"PreferFCP", &P::PreferFCP},
    {"EnableFCGD", &P::DisableSCM,
     [](const Request& r) {
         return StoreIf(CheckFeatureSupport(&r.port, Feature::CongestionManagement), Verdict::PassOver);
     },
     Effect::Inverted},
};

// ---- Walking the table

bool IsNamed(const UserNVRamConfig& row, std::string_view name) {
    return striscmp(std::string_view(row.NVRAM_Name), name) == 0;
}

const Setting* SettingOf(const UserNVRamConfig& row) {
    const std::span settings(kSettings);
    return FindFirst(settings, [&](const Setting& setting) { return IsNamed(row, setting.name); });
}

std::vector<UserNVRamConfig> GivenRows(int rows) {
    std::vector<UserNVRamConfig> given;
    std::copy_if(User_NVRam_Entry.begin(),
                 User_NVRam_Entry.begin() + std::clamp<ptrdiff_t>(rows, 0, std::ssize(User_NVRam_Entry)),
                 std::back_inserter(given), [](const UserNVRamConfig& row) { return row.Value != kNotGiven; });
    return given;
}

bool IsZeroOrOne(int32_t value) { return value == 0 || value == 1; }

int32_t FieldValue(const Setting& setting, int32_t value) {
    return setting.effect == Effect::Inverted && IsZeroOrOne(value) ? 1 - value : value;
}

void Store(const Setting& setting, int32_t value, P& record) {
    if (setting.effect == Effect::OnlyZeroOrOne && !IsZeroOrOne(value)) return;
    record.*setting.field = FieldValue(setting, value);
    if (setting.effect == Effect::ConfirmFollows) record.EnableFibreChannelConfirm = value == 1 ? 1 : 0;
    if (setting.effect == Effect::ResetsTimer && value == kEveryCompletion) record.InterruptDelayTimer = 0;
    if (setting.effect == Effect::NeedsReboot) SetNoRebootRequired(0);
}

/// The few settings that a Strandlet adapter leaves to the user.
bool StrandletAllows(int member, const Setting& setting) {
    return setting.field == &P::DisableBIOS || setting.field == &P::EnableSelectableBoot ||
           (setting.field == &P::EnableExtendedLogging && member != kSecondStrandlet);
}

Verdict Judge(const Setting* setting, const Request& request) {
    if (const int member = isStrandletAdapter(&request.port)) {
        return StoreIf(setting != nullptr && StrandletAllows(member, *setting), Verdict::PassOver);
    }
    return setting == nullptr ? Verdict::Unsupported : setting->judge(request);
}

int ReportLoopConflict(int32_t rate) {
    const char* text = "Connection Option of Loop Only and Data Rate of 16Gbit/s is not supported!";
    if (rate == k32Gb) text = "Connection Option of Loop Only and Data Rate of 32Gbit/s is not supported!";
    if (rate == k64Gb) text = "Connection Option of Loop Only and Data Rate of 64Gbit/s is not supported!";
    return ReportNvramFailure(kDataRateConflict, text);
}

int ReportRefusal(Verdict verdict, const SDMDevice& port, const UserNVRamConfig& row, const P& record) {
    switch (verdict) {
        case Verdict::LoopConflict: return ReportLoopConflict(InEffect("DataRate", record.DataRate));
        case Verdict::Unsupported:
            return ReportFailure(kInvalidSetting,
                                 "Specify HBA parameter '%s' is unsupported with HBA instance %lu (%s)!",
                                 row.NVRAM_Name, LongInstance(port), port.model().c_str());
        case Verdict::Only2Gb:
            return ReportFailure(kInvalidSetting, "Selected HBA parameter %s is only available with 2G HBAs!",
                                 row.NVRAM_Name);
        case Verdict::HardLoopIdDisabled:
            return ReportFailure(
                kInvalidSetting,
                "Unable to modify Hard Loop ID settings (Enable HardLoop ID option is currently disabled)!");
        case Verdict::TimerUnused:
            return ReportFailure(kInvalidSetting,
                                 "Unable to change Interrupt Delay setting to %d with current Operation Mode set to 0",
                                 row.Value);
        default:
            return ReportFailure(kInvalidSetting, "Invalid HBA parameter setting for HBA instance %d (%s=%d)!",
                                 port.DeviceNumber, row.NVRAM_Name, row.Value);
    }
}

bool IsCompared(const SDMDevice& port, const Setting& setting) {
    if (setting.compared == Compared::Never) return false;
    if (const int member = isStrandletAdapter(&port)) return StrandletAllows(member, setting);
    switch (setting.compared) {
        case Compared::Not4Gb: return CoreGetHCP4GbType(&port) == 0;
        case Compared::After2100: return CoreGetHCPType(&port) > kChip2100;
        case Compared::From8Gb: return CoreGetHCPType(&port) >= kChip2532;
        case Compared::WithClass: return Get4GbAnd8GbHCPType(&port) > kClassOther;
        default: return true;
    }
}

}  // namespace

int UpdateUserNVRAMConfig(SDMDevice* device, HBAParameters& parameters, int rows) {
    if (device == nullptr) return kAdapterNotFound;
    bool applied = false;
    bool refused = false;
    for (const UserNVRamConfig& row : GivenRows(rows)) {
        const Setting* setting = SettingOf(row);
        const Verdict verdict = Judge(setting, {*device, parameters, row.Value});
        if (verdict == Verdict::Store) {
            Store(*setting, row.Value, parameters);
            applied = true;
        } else if (verdict == Verdict::PassOver || verdict == Verdict::NotPermitted) {
            refused = true;
            if (verdict == Verdict::NotPermitted) break;
        } else if (verdict != Verdict::Skip) {
            return ReportRefusal(verdict, *device, row, parameters);
        }
    }
    // A table of which nothing was applied and something refused is a refused change, whichever its last row: answering
    // 0 would let the caller go on and write settings that the adapter does not take.
    if (applied || !refused) return kSuccess;
    return ReportFailure(kChangeNotPermitted,
                         "Unable to apply new settings to HBA instance %d (%s). Change is not permitted!",
                         device->DeviceNumber, device->model().c_str());
}

int32_t SearchUserNVRAMConfig(std::string_view name) {
    const UserNVRamConfig* found = FindFirst(User_NVRam_Entry, [&](const UserNVRamConfig& row) {
        return IsNamed(row, name) || striscmp(std::string_view(row.NVRAM_Alias), name) == 0;
    });
    return found == nullptr ? kNotGiven : found->Value;
}

bool IsConfigChanged(const SDMDevice* device, const HBAParameters& parameters) {
    return device != nullptr && std::ranges::any_of(User_NVRam_Entry, [&](const UserNVRamConfig& row) {
               const Setting* setting = row.Value == kNotGiven ? nullptr : SettingOf(row);
               return setting != nullptr && IsCompared(*device, *setting) &&
                      parameters.*setting->field != FieldValue(*setting, row.Value);
           });
}

bool CheckForRebootMsg(int rows) {
    return std::ranges::any_of(GivenRows(rows),
                               [](const UserNVRamConfig& row) { return !IsNamed(row, "ExecutionThrottle"); });
}

}  // namespace mgapi
