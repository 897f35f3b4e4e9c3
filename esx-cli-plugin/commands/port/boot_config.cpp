#include "esx-cli-plugin/commands/port/boot_config.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "esx-cli-plugin/commands/staged_settings.hpp"
#include "esx-cli-plugin/commands/steps.hpp"
#include "support/row_text.hpp"
#include "support/wwn.hpp"

namespace fcplugin {
namespace {

using P = MGAPI_HBAParameters;
using support::Wwn;

constexpr StagedKind kStagedKind{
    .name = "BootConfig", .createStep = "CreateBootConfigFile", .updateStep = "UpdateBootConfigInFile"};

/// The adapter keeps one byte of a boot LUN.
constexpr SettingValues kBootLuns = UpTo(255);
/// What a boot target's LUN may spell before it is known whether the slot is emptied, which takes any LUN.
constexpr SettingValues kTypedLuns = UpTo(std::numeric_limits<std::uint32_t>::max());

constexpr SettingRule kFabricAssignedLun{.key = "Fabric_Assigned_Boot_Lun",
                                         .longOption = "--fabric-assigned-boot-lun",
                                         .shortOption = "-f",
                                         .values = kEnableBit,
                                         .refusedOn = LacksFabricAssignment,
                                         .logsChoice = true,
                                         .fieldLogName = "params.EnableFabricAssignBootLun"};
constexpr Setting<P, MG_INT32> kFlags[] = {
    {kFabricAssignedLun, &P::EnableFabricAssignBootLun},
    {{.key = "Boot_From_Selected_Device",
      .longOption = "--boot-from-selected-device",
      .shortOption = "-d",
      .values = kEnableBit,
      .logsChoice = true,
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
    /// How the log names a LUN that the option stages, which is not always its key.
    support::RowText<28> lunChoice;
    /// How the log names the fields when it gives what the file leaves in them.
    support::RowText<24> wwpnField;
    support::RowText<25> lunField;
    PortName P::*wwpn;
    MG_INT32 P::*lun;
};

// clang-format off
constexpr Slot kSlots[] = {
    {"--primary-boot-target", "-p", "Primary_Boot_Target_WWPN", "Primary_Boot_Target_LUN", "Primary Boot Target WWPN",
     "Primary Boot Target LUN", "Primary_Boot_LUN", "params.BootPortName", "params.BootLunNumber",
     &P::BootPortName, &P::BootLunNumber},
    {"--alternate-boot-target-1", "-x", "Alternate_Boot_Target_1_WWPN", "Alternate_Boot_Target_1_LUN",
     "Alternate Boot Target_1_WWPN", "Alternate Boot Target_1_LUN", "Alternate_Boot_Target_1_LUN",
     "params.Alt1BootPortName", "params.Alt1BootLunNumber", &P::Alt1BootPortName, &P::Alt1BootLunNumber},
    {"--alternate-boot-target-2", "-y", "Alternate_Boot_Target_2_WWPN", "Alternate_Boot_Target_2_LUN",
     "Alternate Boot Target_2_WWPN", "Alternate Boot Target_2_LUN", "Alternate_Boot_Target_2_LUN",
     "params.Alt2BootPortName", "params.Alt2BootLunNumber", &P::Alt2BootPortName, &P::Alt2BootLunNumber},
    {"--alternate-boot-target-3", "-z", "Alternate_Boot_Target_3_WWPN", "Alternate_Boot_Target_3_LUN",
     "Alternate Boot Target_3_WWPN", "Alternate Boot Target_3_LUN", "Alternate_Boot_Target_3_LUN",
     "params.Alt3BootPortName", "params.Alt3BootLunNumber", &P::Alt3BootPortName, &P::Alt3BootLunNumber},
};
// clang-format on

struct BootTarget {
    Wwn wwpn{};
    std::uint32_t lun = 0;
};

BootTarget TargetIn(const Slot& slot, const P& record) {
    BootTarget target{.lun = static_cast<std::uint32_t>(record.*slot.lun)};
    std::ranges::transform(record.*slot.wwpn, target.wwpn.bytes.begin(),
                           [](MG_UINT32 element) { return static_cast<std::uint8_t>(element); });
    return target;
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
    request.log("%s=%s", slot.wwpnKey.get(), values[slot.wwpnKey.get()].c_str());
    request.log("%s=%s", slot.lunChoice.get(), values[slot.lunKey.get()].c_str());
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

/// The staged value of `key` as `parse` reads its text, or nothing when the file lacks the key. A text that does not
/// parse, or lies out of range, fails the request: applying the port's own value in its place would answer "Success"
/// for a value that nobody chose.
template <class Parse>
auto StagedValue(const Request& request, const StagedFile& file, const char* key, Parse parse)
    -> decltype(parse(std::string_view())) {
    const auto text = file.text(key);
    if (!text) return std::nullopt;
    auto value = parse(*text);
    if (!value) request.fail(kInvalidParameter, "staged %s=%s not supported", key, text->c_str());
    return value;
}

/// Lays the staged values over the record, but for the keys that `replaced` holds.
void ReadBootConfigFromFile(const Request& request, const StagedFile& file, P& record,
                            const StagedValues& replaced = {}, StagedRead read = StagedRead::kApply) {
    ReadStagedValues(request, file, kFlags, record, replaced, read);
    const bool logs = read == StagedRead::kApply;
    const auto lun = [](std::string_view text) { return kBootLuns.parseNumber(text); };
    for (const Slot& slot : kSlots) {
        if (replaced.contains(slot.wwpnKey.get())) continue;
        if (const auto wwpn = StagedValue(request, file, slot.wwpnKey, Wwn::parseTyped)) {
            std::ranges::copy(wwpn->bytes, record.*slot.wwpn);
            if (logs) request.log("%s=0x%s", slot.wwpnField.get(), TargetIn(slot, record).wwpn.text("").c_str());
        }
        if (const auto value = StagedValue(request, file, slot.lunKey, lun)) {
            record.*slot.lun = static_cast<MG_INT32>(*value);
            if (logs) request.log("%s=%d", slot.lunField.get(), record.*slot.lun);
        }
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
    file.stage(BootConfigValues(record), [&] {
        StagedValues chosen = ChosenBootConfig(request, port);
        P staged = record;  // what the file keeps must be usable too, before anything is written
        ReadBootConfigFromFile(request, file, staged, chosen, StagedRead::kCheck);
        return chosen;
    });
    ReadBootConfigFromFile(request, file, record);
    DisplayBootConfigInfo(request, port, record);
}

void CmdSetCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    P record = ReadBootSettings(request, port, kSetRead);
    const StagedFile file(request, kStagedKind);
    file.consume([&] {
        ReadBootConfigFromFile(request, file, record);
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

constexpr CommandTable kTable{
    .className = "PhysicalPortBootConfigCmdsProcessor", .mode = "Boot Config", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortBootConfigCmdsProcessor::PhysicalPortBootConfigCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
