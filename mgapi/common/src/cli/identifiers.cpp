#include "mgapi/common/src/cli/identifiers.hpp"

#include <algorithm>
#include <new>
#include <optional>

#include "mgapi/common/src/cli/parse_error.hpp"
#include "mgapi/common/src/nvram/boot_requests.hpp"
#include "mgapi/common/src/nvram/driver_parameters.hpp"
#include "mgapi/common/src/nvram/serial_options.hpp"
#include "mgapi/common/src/san/binding_list.hpp"
#include "mgapi/common/src/san/lun_names.hpp"
#include "mgapi/common/src/san/selective_luns.hpp"
#include "mgapi/common/src/san/target_selection.hpp"
#include "mgapi/common/src/selections/operations.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr int kLargestInstance = 128;
constexpr int kLargestShortId = 65534;
constexpr size_t kLongestUdevName = 80;
constexpr size_t kLongestNovramWord = 32;
constexpr int kInvalidNovramOption = 85;
constexpr int kUnsupportedTargetSpeed = 119;
constexpr int32_t kNewOnlyOn = 2;

constexpr char kInvalidLunText[] = "Invalid LUN ID!";
constexpr char kInvalidNumberText[] = "Invalid number!";
constexpr char kNotQueuedText[] = "Unable to update new configuration!";
constexpr char kInvalidPairText[] = "Invalid command option (%s=%s)!";

// Bare digits, or pairs of them with separators.
bool HasLengthOf(std::string_view text, size_t bytes) {
    return text.size() == 2 * bytes || text.size() == 3 * bytes - 1;
}

// A number past 65534 is refused rather than cut to 16 bits, where it would name another LUN or target; 65535 is the
// value that stands for none.
std::optional<uint16_t> ReadShortId(std::string_view text) {
    const int32_t number = CheckNumber(text);
    if (number < 0 || number > kLargestShortId) return std::nullopt;
    return static_cast<uint16_t>(number);
}

int ReadLun(std::string_view text, uint16_t& lun) {
    const auto number = ReadShortId(text);
    if (!number) return ParseError(kInvalidLunId, kInvalidLunText);
    lun = *number;
    return kSuccess;
}

int StoreLunId(std::string_view text) {
    uint16_t lun = UINT16_MAX;
    const int status = ReadLun(text, lun);
    lunID = static_cast<int16_t>(lun);
    return status;
}

// Every refusal marks the line as refused, the range too: otherwise the command would go on without the binding.
int ReadTargetId(std::string_view text, uint16_t& id) {
    const int32_t number = CheckNumber(text);
    if (number < 0) return ParseError(kInvalidTargetId, kInvalidNumberText);
    if (number > kLargestTargetId) return ParseError(kInvalidTargetId, "Target ID value must be 0-254!");
    id = static_cast<uint16_t>(number);
    return kSuccess;
}

int ReadNames(std::string_view wwnnText, std::string_view wwpnText, support::Wwn& wwnn, support::Wwn& wwpn,
              int refusal) {
    if (WWNatoi(wwnnText, wwnn.bytes) != kSuccess) return ParseError(refusal, kInvalidNodeNameText);
    if (WWNatoi(wwpnText, wwpn.bytes) != kSuccess) return ParseError(refusal, kInvalidPortNameText);
    return kSuccess;
}

bool AnyEmpty(std::initializer_list<std::string_view> texts) {
    return std::ranges::any_of(texts, &std::string_view::empty);
}

// Runs an addition to one of the request lists. A request that cannot be queued for want of memory refuses the line
// with 115: passing it would report a binding or a selection that was never made.
template <typename Add>
int Queue(Add add) {
    int status = kOutOfMemory;
    if (!support::TryAllocate([&] { status = add(); })) status = kOutOfMemory;
    if (status == kDuplicateTargetId) return ParseError(status, "Error: Dupplicate target ID!");
    return status == kSuccess ? kSuccess : ParseError(status, kNotQueuedText);
}

int QueueTargetOnce(const support::Wwn& wwpn, std::string_view request, int index) {
    if (FindTargetInBeaconList(nullptr, wwpn)) return kSuccess;
    return AddTargetToBeaconTargetList(nullptr, wwpn.bytes, request, static_cast<uint16_t>(index), 0);
}

int CheckUdevName(std::string_view name) {
    switch (ValidateUdevLUNNames(name)) {
        case kSuccess: return kSuccess;
        case kUdevNameMissing: return ParseError(kUdevNameInvalid, "The LUN name cannot be empty!\n");
        case kUdevNameTooLong:
            return ParseError(kUdevNameInvalid, "The LUN name can not exceed %d characters!\n", int{kLongestUdevName});
        default:
            return ParseError(kUdevNameInvalid,
                              "The LUN name must consist of the alphabetic characters [a-z] and [A-Z], the numeric "
                              "characters [0-9] and special characters. Special characters must conform to existing "
                              "platform udev rules. It must also be non-empty and no more than 80 characters long!");
    }
}

const char* SerialFaultText(int fault) {
    switch (fault) {
        case serial_fault::kTooShort: return "Error: Missing digits Serial Number!";
        case serial_fault::kTooLong: return "Error: Serial Number must be a 13 characters!";
        case serial_fault::kBadLetter: return "Error: Serial Number must be between a00000 - u97151!";
        case serial_fault::kBadDigit: return "Error: The last 5 characters of serial number must be numberic values!";
        case serial_fault::kTooLarge: return "Error: Serial Number must be less then u97152";
        default: return "Error: Invalid Serial Number!";
    }
}

int StoreNovramOption(NovramOption option, const std::string& name, std::string value) {
    if (option == kNovramSerialNumber) {
        const int fault = validateSerialNumber(value.data());
        return fault == kSuccess ? kSuccess : ParseError(kSerialNumberInvalid, "%s", SerialFaultText(fault));
    }
    if (option != kNovramMultiPort) return ParseError(kOptionDisabled, kUnsupportedOptionText);
    const int32_t flag = CheckNumber(value);
    if (flag != 0 && flag != 1) return ParseError(kInvalidNovramOption, kInvalidPairText, name.c_str(), value.c_str());
    return addOptionForProgrammingNOVRAM("MP", static_cast<uint32_t>(flag));
}

}  // namespace

void ParseHBAId(std::string_view id) {
    if (id.empty()) {
        bParseErr = 1;
    } else if (IsOneOf(id, {"ALL"})) {
        bAllHBA = 1;
    } else if (HasLengthOf(id, support::Wwn::kSize)) {
        RetrieveAdapterWWN(id);
    } else {
        RetrieveAdapterNumber(id);
    }
}

void RetrieveAdapterWWN(std::string_view wwn) {
    if (WWNatoi(wwn, deviceWWPortName.bytes) == kSuccess) {
        bSearchByDevWWPN = 1;
    } else {
        ParseError(kInvalidWwn, "Unable to find the specified HBA (WWPN %s)!", deviceWWPortName.text().c_str());
    }
}

void RetrieveAdapterNumber(std::string_view number) {
    deviceNumber = CheckNumber(number);
    if (deviceNumber < 0) {
        ParseError(kFailure, "Invalid HBA number!");
    } else if (deviceNumber > kLargestInstance) {
        ParseError(kFailure, "HBA instance number must be from 0 to %d!", kLargestInstance);
    } else {
        bSearchByDevNumber = 1;
    }
}

void ParseTargetId(std::string_view id) {
    if (id.empty()) {
        bAllTarget = 1;
    } else if (HasLengthOf(id, support::Wwn::kSize)) {
        RetrieveTargetWWPN(id);
    } else if (HasLengthOf(id, targetPortID.size())) {
        RetrieveTargetPortId(id);
    } else {
        ParseError(kInvalidPortId, kInvalidPortIdText);
    }
}

void RetrieveTargetWWPN(std::string_view wwn) {
    if (WWNatoi(wwn, targetWWPortName.bytes) == kSuccess) {
        bSearchByTargetWWPN = 1;
        return;
    }
    ParseError(kInvalidWwn, kInvalidPortNameText);
    ReportError(kInvalidPortNameText);
    bRefusalPrinted = 1;
}

void RetrieveTargetWWNN(std::string_view wwn) {
    if (WWNatoi(wwn, targetWWNodeName.bytes) == kSuccess) {
        bSearchByTargetWWNN = 1;
    } else {
        ParseError(kInvalidWwn, kInvalidNodeNameText);
    }
}

void RetrieveTargetPortId(std::string_view portId) {
    if (PortIDatoi(portId, targetPortID) == kSuccess) {
        bSearchByTargetPortID = 1;
    } else {
        ParseError(kInvalidPortId, kInvalidPortIdText);
    }
}

void ParseLunId(std::string_view lun) {
    if (lun.empty()) {
        bAllLun = 1;
    } else {
        StoreLunId(lun);
    }
}

int ParseTargetWWN(std::string_view wwnn, std::string_view wwpn) {
    return ReadNames(wwnn, wwpn, targetWWNodeName, targetWWPortName, kInvalidTargetWwn);
}

int ParseTargetWWNAndLunId(std::string_view wwnn, std::string_view wwpn, std::string_view lun) {
    if (const int status = ParseTargetWWN(wwnn, wwpn)) return status;
    return StoreLunId(lun);
}

int ParsePBParameters(std::string_view wwnn, std::string_view wwpn, std::string_view portId,
                      std::string_view targetId) {
    if (AnyEmpty({wwnn, wwpn, portId, targetId})) return ParseError(kInvalidWwn, kInvalidPortNameText);
    sTargetItem item;
    if (const int status = ReadNames(wwnn, wwpn, item.WWNN, item.WWPN, kInvalidWwn)) return status;
    if (PortIDatoi(portId, item.portid) != kSuccess) return ParseError(kInvalidPortId);
    if (const int status = ReadTargetId(targetId, item.targetid)) return status;
    TcliDebug("ParsePBParameters: WWNN=%s WWPN=%s id=%d type=%d", item.WWNN.text().c_str(), item.WWPN.text().c_str(),
              item.targetid, ADD_FROM_COMMAND_LINE);
    return Queue([&] { return AddTargetItemToList(item, ADD_FROM_COMMAND_LINE); });
}

int ParseSelectiveLUNParameters(std::string_view wwnn, std::string_view wwpn, std::string_view lun,
                                std::string_view select) {
    LunItem item;
    if (const int status = ReadNames(wwnn, wwpn, item.WWNN, item.WWPN, kInvalidTargetWwn)) return status;
    if (const int status = ReadLun(lun, item.lunid)) return status;
    item.lundata = IsOneOf(select, {"1", "select", "enable"});
    if (!item.lundata && !IsOneOf(select, {"0", "unselect", "disable"})) {
        return ParseError(kInvalidArgument, "Invalid option - 0 for disable, 1 for enable!");
    }
    return Queue([&] { return AddLunItemToList(item, ADD_FROM_COMMAND_LINE); });
}

int FindBootSlot(std::string_view word) {
    constexpr std::string_view kSlotWords[kBootSlots] = {"prim", "alt1", "alt2", "alt3"};
    for (int slot = 0; slot < std::ssize(kSlotWords); ++slot) {
        if (IsOneOf(word, {kSlotWords[slot]})) return slot;
    }
    return kFailure;
}

int ParseBootDeviceParameters(std::string_view wwnn, std::string_view wwpn, std::string_view targetId,
                              std::string_view lun, std::string_view slot, uint32_t bootMode) {
    TcliDebug("ParseBootDeviceParameters: enter...");
    if (AnyEmpty({wwnn, wwpn, targetId, lun})) return ParseError(kInvalidTargetWwn, kInvalidPortNameText);
    support::Wwn nodeName;
    support::Wwn portName;
    if (const int status = ReadNames(wwnn, wwpn, nodeName, portName, kInvalidWwn)) return status;
    const int32_t targetNumber = CheckNumber(targetId);
    if (targetNumber < 0 || static_cast<uint16_t>(targetNumber) == UINT16_MAX) {
        return ParseError(kInvalidTargetId, kInvalidNumberText);
    }
    uint16_t lunNumber = 0;
    if (const int status = ReadLun(lun, lunNumber)) return status;
    // Cut to 16 bits, a larger number would name another target. It is refused only after the LUN, since the
    // dispatcher gives the LUN word as the target number too, and a LUN that is too large is refused as a LUN.
    const auto target = ReadShortId(targetId);
    if (!target) return ParseError(kInvalidTargetId, kInvalidNumberText);
    const int entry = slot.empty() ? 0 : FindBootSlot(slot);
    if (entry < 0) {
        return ParseError(kTooManyBootDevices, "Maximum number of boot devices can be configured is %lu!",
                          static_cast<unsigned long>(kBootSlots));
    }
    TcliDebug("ParseBootDeviceParameters: Settings boot type=%d", entry);
    return Queue([&] {
        return AddBootDeviceToDeviceList(nodeName, portName, *target, lunNumber, static_cast<uint32_t>(entry), bootMode,
                                         ADD_FROM_COMMAND_LINE);
    });
}

int ParseTargetBeaconParameters(std::string_view wwpn, std::string_view command, int count, int index,
                                std::string& message) {
    if (!wwpn.empty() && index >= count - 1) return kInvalidTargetWwn;
    support::Wwn portName;
    if (WWNatoi(wwpn, portName.bytes) == kSuccess) return QueueTargetOnce(portName, command, index);
    message = kInvalidPortNameText;
    return ParseError(wwpn.empty() ? kInvalidTargetWwn : kInvalidWwn);
}

int AddTargetToTargetCmdList(std::string_view wwpn, std::string_view speed, int count, int index) {
    TcliDebug("AddTargetToTargetCmdList: enter...");
    if (wwpn.empty()) return ParseError(kInvalidTargetWwn, kInvalidPortNameText);
    if (index > count - 1) return kInvalidTargetWwn;
    support::Wwn portName;
    if (WWNatoi(wwpn, portName.bytes) != kSuccess) return ParseError(kInvalidWwn, kInvalidPortNameText);
    TcliDebug("AddTargetToTargetCmdList: Set Link Speed Mode");
    if (!IsOneOf(speed, {"1", "2", "3", "4", "8", "10", "16", "32", "64", "128"})) {
        return ParseError(kUnsupportedTargetSpeed, kUnsupportedWordText, std::string(speed).c_str());
    }
    return QueueTargetOnce(portName, speed, index);
}

int ValidateUdevLUNNames(std::string_view name) {
    if (name.empty()) return kUdevNameMissing;
    if (name.size() > kLongestUdevName) return kUdevNameTooLong;
    if (name.starts_with('/')) return kUdevNameIsPath;
    constexpr std::string_view kAllowed = "abcdefghijklmnopqrstuvwxyz0123456789#%@_";
    return support::ToLower(name).find_first_not_of(kAllowed) == std::string::npos ? kSuccess : kUdevNameBadCharacter;
}

int ParseUDevParameters(std::string_view targetId, std::string_view lun, std::string_view name, int operation) {
    TcliDebug("ParseUDevParameters: iOption=%d", operation);
    if (AnyEmpty({targetId, lun})) return ParseError(kMissingArgument, kUnsupportedInputText);
    uint16_t target = 0;
    uint16_t lunNumber = 0;
    if (const int status = ReadTargetId(targetId, target)) return status;
    if (const int status = ReadLun(lun, lunNumber)) return status;
    if (operation == kOpUdevSet || operation == kOpUdevDelete) {
        if (const int status = CheckUdevName(name)) return status;
    }
    const std::string lunName(name);
    TcliDebug("ParseUDevParameters: Adding TID=%d LID=%d UDevLunName=%s Type=%d", target, lunNumber, lunName.c_str(),
              operation);
    if (CreateUDevTargetLunList(target, lunNumber, lunName) != kSuccess) return ParseError(kInvalidArgument);
    UdevName = lunName;
    return kSuccess;
}

NovramOption validateNOVRAMProgramParam(std::string_view name) {
    if (IsOneOf(name, {"SerialNo", "SN"})) return kNovramSerialNumber;
    return IsOneOf(name, {"MultiPort", "MP"}) ? kNovramMultiPort : kNovramUnknown;
}

int parseNOVRAMProgramOption(const std::string& name, const std::string& value) {
    if (AnyEmpty({name, value}) || std::max(name.size(), value.size()) > kLongestNovramWord) {
        return ParseError(kInvalidNovramOption);
    }
    TcliDebug("parseNOVRAMProgramOption: %s %s", name.c_str(), value.c_str());
    const NovramOption option = validateNOVRAMProgramParam(name);
    TcliDebug("parseNOVRAMProgramOption: returns index (%d)", option);
    const int status = StoreNovramOption(option, name, value);
    TcliDebug("parseNOVRAMProgramOption: returns %d", status);
    return status;
}

int ParseFeatureParameter(const std::string& name, std::string& value) {
    if (AnyEmpty({name, value})) return ParseError(kFailure);
    const int row = ValidateFeatureName(name);
    if (row < 0) return ParseError(kFailure, kInvalidPairText, name.c_str(), value.c_str());
    if (IsOneOf(value, {"Enable"})) value = "1";
    if (IsOneOf(value, {"Disable"})) value = "0";
    TcliDebug("ParseFeatureParameter: paramIndex=%d value=%s", row, value.c_str());
    const int32_t number = CheckNumber(value);
    if (number < 0) return ParseError(kFailure, kInvalidPairText, name.c_str(), value.c_str());
    const int status = ValidateFeatureValue(row, row == kRowNewOnly && number == 1 ? kNewOnlyOn : number);
    return status == kSuccess ? kSuccess : ParseError(status);
}

}  // namespace mgapi
