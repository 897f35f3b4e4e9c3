#include "esx-cli-plugin/commands/port/boot_config.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "esx-cli-plugin/commands/staged_settings.hpp"
#include "esx-cli-plugin/commands/steps.hpp"
#include "support/row_text.hpp"
#include "support/text.hpp"
#include "support/wwn.hpp"

namespace fcplugin {
namespace {

using P = MGAPI_HBAParameters;
using support::Wwn;

constexpr StagedKind kStagedKind{
    .name = "BootConfig", .createStep = "CreateBootConfigFile", .updateStep = "UpdateBootConfigInFile"};

/// The adapter keeps one byte of a boot LUN.
constexpr SettingValues kBootLuns = UpTo(255);
/// The LUN that a boot target may be typed with: decimal digits that spell a 32-bit number. An emptied slot stages
/// LUN 0 whatever was typed, so only a LUN that goes with a target's name must also be one of `kBootLuns`.
constexpr SettingValues kTypedLuns = UpTo(std::numeric_limits<std::uint32_t>::max());

constexpr SettingRule kFabricAssignedLun{.key = "Fabric_Assigned_Boot_Lun",
                                         .longOption = "--fabric-assigned-boot-lun",
                                         .shortOption = "-f",
                                         .values = kEnableBit,
                                         .refusedOn = LacksFabricAssignment,
                                         .fieldLogName = "params.EnableFabricAssignBootLun"};
constexpr Setting<P, MG_INT32> kFlags[] = {
    {kFabricAssignedLun, &P::EnableFabricAssignBootLun},
    {{.key = "Boot_From_Selected_Device",
      .longOption = "--boot-from-selected-device",
      .shortOption = "-d",
      .values = kEnableBit,
      .fieldLogName = "params.EnableSelectableBoot"},
     &P::EnableSelectableBoot},
};

/// One WWN byte in each element.
using PortName = MG_UINT32[MGAPI_WWN_SIZE];

/// The row holds its texts, so that the table needs no relocation.
struct Slot {
    support::RowText<26> longOption;
    support::RowText<3> shortOption;
    support::RowText<29> wwpnKey;
    support::RowText<28> lunKey;
    support::RowText<29> wwpnLabel;
    support::RowText<28> lunLabel;
    /// How the log names the LUN that the option stages; null for its key.
    support::RowText<17> lunChoice;
    /// How the log names the record's fields, "params.<fieldStem>PortName" and "params.<fieldStem>LunNumber", when it
    /// gives what the file leaves in them.
    support::RowText<9> fieldStem;
    PortName P::*wwpn;
    MG_INT32 P::*lun;
};

// clang-format off
constexpr Slot kSlots[] = {
    {"--primary-boot-target", "-p", "Primary_Boot_Target_WWPN", "Primary_Boot_Target_LUN", "Primary Boot Target WWPN",
     "Primary Boot Target LUN", "Primary_Boot_LUN", "Boot", &P::BootPortName, &P::BootLunNumber},
    {"--alternate-boot-target-1", "-x", "Alternate_Boot_Target_1_WWPN", "Alternate_Boot_Target_1_LUN",
     "Alternate Boot Target_1_WWPN", "Alternate Boot Target_1_LUN", nullptr, "Alt1Boot",
     &P::Alt1BootPortName, &P::Alt1BootLunNumber},
    {"--alternate-boot-target-2", "-y", "Alternate_Boot_Target_2_WWPN", "Alternate_Boot_Target_2_LUN",
     "Alternate Boot Target_2_WWPN", "Alternate Boot Target_2_LUN", nullptr, "Alt2Boot",
     &P::Alt2BootPortName, &P::Alt2BootLunNumber},
    {"--alternate-boot-target-3", "-z", "Alternate_Boot_Target_3_WWPN", "Alternate_Boot_Target_3_LUN",
     "Alternate Boot Target_3_WWPN", "Alternate Boot Target_3_LUN", nullptr, "Alt3Boot",
     &P::Alt3BootPortName, &P::Alt3BootLunNumber},
};
// clang-format on

struct BootTarget {
    Wwn wwpn{};
    std::uint32_t lun = 0;
};

Wwn NameIn(const PortName& name) {
    Wwn wwpn;
    std::ranges::transform(name, wwpn.bytes.begin(),
                           [](MG_UINT32 element) { return static_cast<std::uint8_t>(element); });
    return wwpn;
}

BootTarget TargetIn(const Slot& slot, const P& record) {
    return {.wwpn = NameIn(record.*slot.wwpn), .lun = static_cast<std::uint32_t>(record.*slot.lun)};
}

/// How the log names one of the record's fields of the slot, such as "params.Alt1BootLunNumber".
std::string FieldName(const Slot& slot, const char* kind) {
    return support::Format("params.%s%s", slot.fieldStem.get(), kind);
}

/// "<WWPN>" or "<WWPN>:<LUN>", the LUN in decimal digits; nothing when a part is malformed.
/// A target is never read as far as it goes: a name read in part would stage zeros, or another target, in place of
/// what was meant.
std::optional<BootTarget> ParseTarget(std::string_view text) {
    const std::size_t colon = text.find(':');
    const auto wwpn = Wwn::parseTyped(text.substr(0, colon));
    if (!wwpn) return std::nullopt;
    BootTarget target{.wwpn = *wwpn};
    if (colon != std::string_view::npos) {
        const auto lun = kTypedLuns.parseNumber(text.substr(colon + 1));
        if (!lun) return std::nullopt;
        target.lun = *lun;
    }
    return target;
}

void AddTarget(StagedValues& values, const Slot& slot, const BootTarget& target) {
    values[slot.wwpnKey.get()] = target.wwpn.text();
    values[slot.lunKey.get()] = std::to_string(target.lun);
}

/// An emptied slot is logged too, since it stages zeros.
void AddChosenTarget(const Request& request, StagedValues& values, const Slot& slot, const BootTarget& target) {
    AddTarget(values, slot, target);
    const char* lunName = slot.lunChoice != nullptr ? slot.lunChoice : slot.lunKey;
    request.log("%s=%s", slot.wwpnKey.get(), values[slot.wwpnKey.get()].c_str());
    request.log("%s=%s", lunName, values[slot.lunKey.get()].c_str());
}

/// The port's target of that name, provided that it has the LUN.
const MGAPI_SDMTarget* FindDiscovered(const PortRef& port, const BootTarget& wanted) {
    for (const MGAPI_SDMTarget* target : TargetsOf(port)) {
        if (Wwn(target->DiscTargetProperty.PortWWN) != wanted.wwpn) continue;
        const auto isWanted = [&](const MGAPI_SDMLun* lun) { return lun->LunID == wanted.lun; };
        return std::ranges::any_of(LunsOf(*target), isWanted) ? target : nullptr;
    }
    return nullptr;
}

/// What the slot's option names, if it was given. A name of zeros empties the slot.
std::optional<BootTarget> ChosenTarget(const Request& request, const PortRef& port, const Slot& slot) {
    const auto word = request.option(slot.longOption.view(), slot.shortOption.view());
    if (!word) return std::nullopt;
    const char* name = slot.longOption + std::strlen("--");
    // A malformed target, and a LUN beyond the one byte that the adapter keeps, would stage another target or LUN than
    // the one typed, so both are refused. Neither names a target that the port lacks, so the log does not call them
    // "not present" but gives them as a value that the option does not take, in the words of the flags' refusals.
    const auto parsed = ParseTarget(word->c_str());
    if (!parsed) request.fail(kInvalidParameter, "%s=%s not supported", name, word->c_str());
    const BootTarget& wanted = *parsed;
    if (wanted.wwpn.isZero()) return BootTarget{};

    if (!kBootLuns.holds(wanted.lun)) request.fail(kInvalidParameter, "%s=%s not supported", name, word->c_str());
    const MGAPI_SDMTarget* target = FindDiscovered(port, wanted);
    if (target == nullptr) request.fail(kInvalidParameter, "%s=%s not present", name, word->c_str());
    if ((target->TargetFlags & MGAPI_TARGET_FLAG_NVME) != 0) {
        request.fail(kNotSupportedForNvme, "%s=%s not supported for NVMe target", name, word->c_str());
    }
    return wanted;
}

StagedValues BootConfigValues(const P& record) {
    StagedValues values = ValuesOf(record, kFlags);
    for (const Slot& slot : kSlots) AddTarget(values, slot, TargetIn(slot, record));
    return values;
}

StagedValues ChosenBootConfig(const Request& request, const PortRef& port) {
    StagedValues values = ChosenValues(request, port, kFlags);
    for (const Slot& slot : kSlots) {
        if (const auto target = ChosenTarget(request, port, slot)) AddChosenTarget(request, values, slot, *target);
    }
    return values;
}

/// Lays the staged values over the record, the flags first and then each slot's name and LUN.
void ReadBootConfigFromFile(const StagedRead& read, P& record) {
    read.layAll(kFlags, record);
    for (const Slot& slot : kSlots) {
        PortName& wwpn = record.*slot.wwpn;
        MG_INT32& lun = record.*slot.lun;
        const BootTarget own = TargetIn(slot, record);
        read.lay(
            slot.wwpnKey, own.wwpn.text(), Wwn::parseTyped,
            [&](const Wwn& name) { std::ranges::copy(name.bytes, wwpn); }, FieldName(slot, "PortName").c_str(),
            [&] { return "0x" + NameIn(wwpn).text(""); });
        read.lay(
            slot.lunKey, std::to_string(own.lun), [](std::string_view text) { return kBootLuns.parseNumber(text); },
            [&](std::uint32_t value) { lun = static_cast<MG_INT32>(value); }, FieldName(slot, "LunNumber").c_str(),
            [&] { return std::to_string(lun); });
    }
}

void DisplayBootConfigInfo(Request& request, const PortRef& port, const P& record) {
    request.showItem([&] {
        request.textLoggedAsBit("Boot From Selected Device", record.EnableSelectableBoot != 0);
        if (kFabricAssignedLun.isRefusedOn(port)) {
            request.text("Fabric Assigned Boot Lun", OUT_NA);
        } else {
            request.textLoggedAsBit("Fabric Assigned Boot Lun", record.EnableFabricAssignBootLun != 0);
        }
        for (const Slot& slot : kSlots) {
            const BootTarget target = TargetIn(slot, record);
            request.text(slot.wwpnLabel.view(), target.wwpn.text());
            request.number(slot.lunLabel.view(), target.lun);
        }
    });
}

/// How a command's log names its read of the boot settings, in the line of the read's failure and in that of an
/// output log that cannot be opened for it.
struct BootRead {
    const char* name;
    const char* when;  ///< ends the output log's line, as " before read"
};

// get calls its read by the name that the parameters' read has.
constexpr BootRead kGetRead{.name = "Get HBA Params Info", .when = ""};
constexpr BootRead kSetFileRead{.name = "Get Boot Config", .when = ""};
constexpr BootRead kSetRead{.name = "Get Boot Config", .when = " before read"};

/// The settings of the adapter's stored NVRAM; fails the request with kCfgReadFailed when they cannot be read.
P ReadBootSettings(const Request& request, const PortRef& port, const BootRead& read) {
    P record{};
    request.callOrFail(
        kCfgReadFailed, read.name, [&] { return MGAPI_GetBootDeviceInfo(port.device(), &record, MGAPI_INITIAL_MODE); },
        read.when);
    return record;
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    DisplayBootConfigInfo(request, port, ReadBootSettings(request, port, kGetRead));
}

void CmdSetFileCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    const StagedFile file(request, kStagedKind);  // before the read, as `StageOptions` explains
    P record = ReadBootSettings(request, port, kSetFileRead);
    StageOptions(
        file, request, record, BootConfigValues, [&] { return ChosenBootConfig(request, port); },
        ReadBootConfigFromFile);
    DisplayBootConfigInfo(request, port, record);
}

void CmdSetCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    P record = ReadBootSettings(request, port, kSetRead);
    const StagedFile file(request, kStagedKind);
    file.consume([&] {
        ReadBootConfigFromFile(StagedRead(request, file), record);
        request.callOrFail(
            kCfgUpdateFailed, "Update Boot Config", [&] { return MGAPI_SetBootDeviceInfo(port.device(), &record); },
            " before set");
        DisplayBootConfigInfo(request, port, record);
    });
}

constexpr ResultDocument kDocument{
    .structName = "BootConfigInfo", .listField = "BootConfig", .itemName = "BootConfigList"};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan HBA Boot Config information",
     .worker = CmdGetCommon,
     .document = kDocument,
     .usage = "Usage: get\r\n"},
    {.name = "setFile",
     .description = "set Corvan HBA Boot Config information in a local cache file",
     .worker = CmdSetFileCommon,
     .document = kDocument,
     .usage = "Usage: setFile\r\n"},
    {.name = "set",
     .description = "set Corvan HBA Boot Config information",
     .worker = CmdSetCommon,
     .document = kDocument.with(RebootField::kBeforeMessageOnFailure),
     .usage = "Usage: set\r\n"},
};

constexpr FailureText kFailures[] = {
    kInvalidParameter,     {kCfgReadFailed, "Failed, Boot Config read failed"},
    kHostNotFound,         {kCfgUpdateFailed, "Failed, Boot Config update failed"},
    kAdapterNotFound,      {kFeatureNotSupported, "Failed, feature not supported"},
    kNotSupportedForNvme,  kReadOnlyMode,
    kNotSupportedForVport,
};

constexpr CommandTable kTable{.className = "PhysicalPortBootConfigCmdsProcessor",
                              .mode = "Boot Config",
                              .verbs = kVerbs,
                              .failures = kFailures,
                              .exitLine = ExitLine::kNormalEnd};

}  // namespace

PhysicalPortBootConfigCmdsProcessor::PhysicalPortBootConfigCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
