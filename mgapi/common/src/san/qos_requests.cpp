#include "mgapi/common/src/san/qos_requests.hpp"

#include <cstdio>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/san/qos_list.hpp"
#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/san/virtual_san.hpp"
#include "mgapi/common/src/san/vport_qos.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/id_set.hpp"
#include "support/text.hpp"

namespace mgapi {

constinit std::vector<sUserQoSvPortOptions> g_ParsingQoSvPortList;

namespace {

using Option = sUserQoSvPortOptions;
using support::Format;

constexpr QoSPortKind kVirtual = QoSPortKind::Virtual;
constexpr XmlStatus kSuccessInsideDocument{.status = kSuccess, .head = false, .foot = false, .withText = false};
constexpr float kMegabitsPerGigabit = 1024;

int StoreLock(const AdapterEntry* entry, bool on) { return SetQoSLockState(entry, on ? "true" : "false", kVirtual); }
int StoreEnable(const AdapterEntry* entry, bool on) {
    return SetQoSEnableState(entry, on ? "true" : "false", kVirtual);
}

// ---- Requests of the command line

/// Empty for a status without a text of its own.
std::string FailureText(int status, const Option& option) {
    const std::string name = option.WWPN.text();
    const std::string unable = "Unable to update vPort " + name + ".  ";
    switch (status) {
        case kVportInvalidArgument: return Format("Specified WWPN=%s is not a virtual port!", name.c_str());
        case kVportNotFound: return Format("Unable to find maching vPort %s!", name.c_str());
        case kVportLocked: return unable + "The selected vPort is currently locked!";
        case kVportOfOtherPort: return unable + "The selected vPort does not belong to the physical port!";
        case kQosVportEnableFailed: return Format("Failed to update QoS enable state of vPort %s!", name.c_str());
        case kQosVportLockFailed: return Format("Failed to update QoS locked state of vPort %s!", name.c_str());
        case kQosSpeedOutOfRange:
            return unable + Format("The new QoS bandwidth speed (%.02f %s) is out of range!", option.QoSVal,
                                   option.QoSValType == Option::kMbps ? "Mbps" : "Gbps");
        case kQosBandwidthExceeded: return unable + "The new QoS value exceeds the maximum QoS limit!";
        case kQosUnsupported: return Format("QoS is unsupported with vPort %s!", name.c_str());
        default: return {};
    }
}

/// Returns the status as the user is told it.
int ReportOutcome(const SDMDevice* device, const Option& option, int status) {
    if (bXmlOutPut) XML_EmitHBAHeaderFooter(device, true, false);
    if (status == kSuccess) {
        Report(kSuccessInsideDocument, "Successfully updated QoS Settings for vPort WWPN: %s",
               option.WWPN.text().c_str());
    } else if (const std::string text = FailureText(status, option); !text.empty()) {
        Report(kInsideDocument, "%s", text.c_str());
    } else {
        status = kQosStateChangeFailed;
        Report(kInsideDocument,
               "Unable to set HBA QoS of vPort WWPN: %s (Error=%d).\nPossible causes are:\n"
               "    1. Incorrect/old Firmware Preload Table is loaded for the specific adapter type.\n"
               "    2. The current O/S does not support MSI-X!\n"
               "    3. Insufficient system resources to support QoS!",
               option.WWPN.text().c_str(), status);
    }
    if (bXmlOutPut) XML_EmitHBAHeaderFooter(nullptr, false, true);
    return status;
}

bool EndsTheWalk(int status) {
    return support::IsAmong(
        status, {kVportInvalidArgument, kVportNotFound, kVportOfOtherPort, kQosSpeedOutOfRange, kQosBandwidthExceeded});
}

int Apply(const SDMDevice* device, Option& option) {
    bool needUpdate = false;
    if (const int status = ValidateQoSvPortUpdateOptions(device, option, needUpdate)) return status;
    const int status = SetvPortQoS(FindDeviceInDeviceListByDeviceWWPN(option.WWPN), option.QoSType,
                                   option.QoSSettingLock, option.QoSSettingEnable, TruncatedQoSValue(option.QoSVal));
    return status == kSuccess && needUpdate ? UpdateQoSForVPortsPerHBA(device, option.QoSType) : status;
}

uint32_t SpeedOf(const SDMDevice& port) { return ConvertPortSpeedToDecimal(port.DevicePortProperty.PortSpeed); }

int ConvertSpeed(const SDMDevice& physical, const SDMDevice& port, const AdapterEntry& entry, Option& option) {
    if (option.QoSVal < 0 || (option.QoSValType != Option::kGbps && option.QoSValType != Option::kMbps))
        return kQosSpeedOutOfRange;
    const float unitsPerGigabit = option.QoSValType == Option::kMbps ? kMegabitsPerGigabit : 1;
    const float speed = option.QoSVal / unitsPerGigabit;
    // Converting the speed in force back could lose a point.
    const bool unchanged = entry.QoSType == kQoSTypeBandwidth &&
                           speed == PercentageToSpeed(entry.QoSVal, SpeedOf(physical)) / unitsPerGigabit;
    const int16_t percentage = unchanged ? entry.QoSVal : SpeedToPercentage(speed, SpeedOf(port));
    if (percentage > MAX_BW_PERCENTAGE) return kQosSpeedOutOfRange;
    option.QoSVal = percentage;
    return kSuccess;
}

/// Whether a port that is being enabled has a value that cannot stand.
bool NeedsDefaultValue(const AdapterEntry& entry) {
    if (entry.QoSType == kQoSTypePriority) return !IsQoSPriority(entry.QoSVal);
    if (entry.QoSType != kQoSTypeBandwidth) return false;
    InitializeQoSList();
    const QoSvPortList* list = GetVirtualPortList(entry.WWPN);
    return list != nullptr && GetTotalPercentageBW(*list, entry.QoSVal) > MAX_BW_PERCENTAGE;
}

/// What is wrong with a port of a list that is to have the type; `sum` adds up the shares that are right.
int Reconcile(QoSvPortEntry& port, int16_t type, int& sum) {
    if (port.QoSType != type) {
        port.QoSType = type == kQoSTypeBandwidth ? kQoSTypeBandwidth : kQoSTypePriority;
        return kQosTypeInvalid;
    }
    if (type == kQoSTypePriority) return IsQoSPriority(port.QoSVal) ? kSuccess : kQosPriorityInvalid;
    if (type != kQoSTypeBandwidth) return kQosTypeInvalid;
    if (port.QoSVal > MAX_BW_PERCENTAGE || sum + port.QoSVal > MAX_BW_PERCENTAGE) return kQosPercentageInvalid;
    sum += port.QoSVal;
    return kSuccess;
}

// ---- The menu

constexpr int kStateMenuDone = 1;

/// The number on the next line of input; -1 for anything else.
int Ask(const std::string& prompt) {
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    char line[64];
    if (std::fgets(line, sizeof(line), stdin) == nullptr) return -1;
    const auto number = support::ParseUnsigned(support::Trimmed(line));
    return number && *number <= INT16_MAX ? static_cast<int>(*number) : -1;
}

int RefuseSelection() {
    std::fputs("\n\tError : Invalid Selection...\n", stdout);
    return 0;
}

enum Action : unsigned { kReturn = 0, kEnable = 1, kDisable = 2, kUnlock = 4, kUnlockInList = 8 };

/// `choices` holds the actions of each line of the menu.
int RunStateMenu(QoSvPortEntry& port, QoSvPortList& list, const char* state, const char* menu,
                 std::initializer_list<unsigned> choices) {
    tcfxPrint("\n  Adapter : %s  is currently %s", port.WWPN.text().c_str(), state);
    const int choice = Ask(std::string(menu) + "\n  Enter Selection : ");
    if (choice < 1 || choice > std::ssize(choices)) return RefuseSelection();
    const unsigned actions = choices.begin()[choice - 1];
    const AdapterEntry* entry = FindAdapterInAdapterListByWWN(port.WWPN);
    if (actions & kUnlock) StoreLock(entry, false);
    if (actions & (kEnable | kDisable)) StoreEnable(entry, (actions & kEnable) != 0);
    if (actions & kUnlockInList) UnlockVirtualPort(&port, &list);
    return kStateMenuDone;
}

void LockAndApply(const QoSvPortEntry& port) {
    CommitChangesToAdapterList();
    const SDMDevice* device = FindDeviceInDeviceListByDeviceWWPN(port.WWPN);
    const AdapterEntry* entry = FindAdapterInAdapterListByWWN(port.WWPN);
    const int status = entry != nullptr ? SetvPortQoS(device, entry->QoSType, entry->QoSSettingLock,
                                                      entry->QoSSettingEnable, entry->QoSVal)
                                        : kFailure;
    if (status == kSuccess) {
        UpdateQoSForVPortsPerHBA(device, entry->QoSType);
        StoreLock(entry, true);
    } else if (status == kQosUnsupported) {
        std::printf("\n\tError : QoS settings is currently disabled with selected virtual port %d\n", port.vPortId);
    } else {
        std::fputs("\n\tError : Failed to LOCK...\n", stdout);
    }
}

int RunBandwidthMenu(QoSvPortEntry& port, QoSvPortList& list) {
    constexpr int kApplyNow = 1;
    constexpr int kApplyLater = 2;
    const int share = Ask(Format("\n  Enter Bandwidth Percent [0-%d]: ", list.MaxRemainingPercentageBW));
    bool acquired = false;
    if (SetPercentBwFor(port, list, static_cast<int16_t>(share), acquired) != kSuccess) {
        std::fputs("\n\tError :  Can't allocate the bandwidth\n", stdout);
        return 0;
    }
    tcfxPrint("\n  Adapter : %s  is currently UNLOCKED\n\n", port.WWPN.text().c_str());
    const int choice =
        Ask("  1. LOCK and apply new setting\n  2. Return to Previous Menu with new value (apply setting later)\n\n  "
            "Enter Selection : ");
    if (choice == kApplyNow) LockAndApply(port);
    return choice == kApplyNow || choice == kApplyLater ? kSuccess : RefuseSelection();
}

}  // namespace

void BuildUservPortQoSParameters(const sUserQoSvPortOptions& item) { g_ParsingQoSvPortList.push_back(item); }

std::vector<sUserQoSvPortOptions>& GetUserQoSvPortList() { return g_ParsingQoSvPortList; }

void FreeParsingvPortList() {
    TcliDebug("FreeParsingvPortList: Enter...");
    g_ParsingQoSvPortList.clear();
    TcliDebug("FreeParsingvPortList: Exit...");
}

int UpdateVirtualPorts(SDMDevice* device) {
    if (bXmlOutPut) XML_EmitMainHeader();
    int result = kSuccess;
    for (Option& option : GetUserQoSvPortList()) {
        const int status = ReportOutcome(device, option, Apply(device, option));
        if (result == kSuccess) result = status;
        if (EndsTheWalk(status)) break;
    }
    if (bXmlOutPut) XML_EmitMainFooter();
    FreeParsingvPortList();
    return result;
}

int UpdateVirtualFabrics(const SDMDevice* device) {
    if (bXmlOutPut) {
        XML_EmitMainHeader();
        XML_EmitHBAHeaderFooter(device, true, false);
    }
    int result = kSuccess;
    for (const sUservSANOptions& option : g_ParsingVSANList) {
        const int32_t number = option.iVSANNumber;
        const bool exists = DoesVSANExist(number);
        const int status = exists ? AddUserVSANParameters(number, option.iPriorityQoS, {}, kVsanCommandSetPriority)
                                  : kVirtualFabricNotFound;
        if (result == kSuccess) result = status;
        if (exists && status != kSuccess) continue;

        if (bXmlOutPut) XML_EmitVirtualFabricHeaderFooter(number, true, false);
        if (exists) {
            Report(kSuccessInsideDocument, "VF QoS Priority Settings completed with good status for VF %d", number);
        } else {
            Report(kInsideDocument, "Virtual Fabric %d does not exist!", number);
        }
        if (bXmlOutPut) XML_EmitVirtualFabricHeaderFooter(number, false, true);
        if (!exists) break;
    }
    FreeParsingvSANList();
    if (bXmlOutPut) {
        XML_EmitHBAHeaderFooter(nullptr, false, true);
        XML_EmitMainFooter();
    }
    return result;
}

int ValidateQoSvPortUpdateOptions(const SDMDevice* device, Option& option, bool& needUpdate) {
    const SDMDevice* port = FindDeviceInDeviceListByDeviceWWPN(option.WWPN);
    if (port == nullptr) return kVportNotFound;
    if (!port->isVirtual()) return kVportInvalidArgument;
    const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(port);
    if (entry == nullptr) return kVportNotFound;
    option.vPortId = entry->vPortId;
    if (option.vPortId > GetDeviceMaxVportsSupportQOS(port)) return kQosUnsupported;
    if (option.QoSType == kQoSNotGiven) return kSuccess;

    if (option.QoSType != entry->QoSType) needUpdate = true;
    if (option.QoSType == kQoSTypeBandwidth) {
        if (option.QoSSubType == Option::kSpeed && option.QoSVal != 0) {
            if (const int status = ConvertSpeed(device != nullptr ? *device : *port, *port, *entry, option))
                return status;
        }
        option.QoSSubType = Option::kPercentage;
    }
    if (GetQoSLockState(entry, nullptr, kVirtual) == 1 && option.QoSSettingLock != 0) {
        option.QoSVal = 0;
        option.QoSType = option.QoSSubType = kQoSNotGiven;
        return kVportLocked;
    }
    return ValidateQoSTypeAndValue(option.WWPN, option.QoSType, TruncatedQoSValue(option.QoSVal), needUpdate);
}

int SetvPortQoS(const SDMDevice* port, int16_t type, int16_t lock, int16_t enable, int16_t value) {
    AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(port);
    if (entry == nullptr) return kFailure;
    const int enabled = GetQoSEnableState(entry, nullptr, kVirtual);
    if (enabled == 0) return kQosUnsupported;

    const int locked = GetQoSLockState(entry, nullptr, kVirtual);
    const bool changesLock = lock != kQoSNotGiven && lock != locked;
    const bool lockedNow = changesLock && locked == 0;
    int stored = changesLock ? StoreLock(entry, lock != 0) : kSuccess;  // the first store that fails is the answer
    if (changesLock && !lockedNow && stored == kSuccess) entry->QoSSettingLock = lock;

    const bool changesEnable = enable != kQoSNotGiven && enable != enabled;
    const bool reset = changesEnable && enable != 0 && type == kQoSNotGiven && NeedsDefaultValue(*entry);
    if (changesEnable) {
        const int status = StoreEnable(entry, enable != 0);
        if (status == kSuccess) entry->QoSSettingEnable = enable;
        if (stored == kSuccess) stored = status;
    }
    if (type == kQoSNotGiven && !reset) return lock == kQoSNotGiven && !changesEnable ? kFailure : stored;
    if (entry->QoSSettingLock != 0 && !lockedNow && !reset) return kVportLocked;

    if (reset) {
        entry->QoSVal = entry->QoSType == kQoSTypePriority ? kQoSPriorityLow : 0;
    } else {
        entry->QoSType = type;
        entry->QoSVal = value;
    }
    if (lockedNow) entry->QoSSettingLock = lock;
    const int status = UpdatevPortQoSTypeAndValue(*port, entry->QoSType, entry->QoSVal);
    // A lock or enable state that could not be stored is still reported when the type was applied: answering the
    // type's success alone would tell the caller that a state is kept which the next run will not find.
    return status != kSuccess ? status : stored;
}

int AutoAdjustAndUpdateQoS(const AdapterEntry* entry, int16_t type, int16_t value, bool& needUpdate) {
    if (entry == nullptr) return kFailure;
    InitializeQoSList();
    if (value < 0) return kQosValueNegative;
    const QoSvPortEntry* port = GetVirtualPort(entry->WWPN);
    if (port == nullptr || (type != kQoSTypePriority && type != kQoSTypeBandwidth)) return kFailure;
    const int16_t checked = port->QoSBwType == kQoSBwTypePercentage ? value : port->QoSVal;
    if (type == kQoSTypeBandwidth && checked > MAX_BW_PERCENTAGE) return kQosPercentageInvalid;
    return ValidateQoSTypeAndValue(entry->WWPN, type, value, needUpdate);
}

int ValidateAndAdjustQoSList(const AdapterEntry* entry, int16_t type, int16_t value) {
    if (masterList.empty()) return kSuccess;
    if (entry == nullptr) return kQosListInvalid;
    int result = kSuccess;
    for (QoSvPortList& list : masterList) {
        int sum = 0;
        for (QoSvPortEntry& port : list.ports) {
            if (port.WWPN == entry->WWPN) {
                port.QoSType = type;
                port.QoSVal = value;
            }
            const int fault = Reconcile(port, type, sum);
            if (fault == kSuccess) continue;
            result = fault;
            const SDMDevice* device = FindDeviceInDeviceListByDeviceWWPN(port.WWPN);
            if (device == nullptr) return kVportNotFound;
            if (const int status = UpdatevPortQoSTypeAndValue(*device, type, port.QoSVal)) return status;
        }
    }
    if (result != kSuccess) CommitChangesToAdapterList();
    return result;
}

int16_t GetMaxQoSBandWidthValue(const support::Wwn& wwpn, int16_t type) {
    if (type == kQoSNotGiven) return 0;
    InitializeQoSList();
    QoSvPortList* list = GetVirtualPortList(wwpn);
    if (list == nullptr) return 0;
    SetMaxPercentageBW(*list, MAX_BW_PERCENTAGE);
    if (type != kQoSTypeBandwidth) return 0;
    if (CalculateRemainingPercentageBW(list) == kSuccess) return list->MaxRemainingPercentageBW;
    return static_cast<int16_t>(MAX_BW_PERCENTAGE - GetLockedPercentBw(*list));
}

int SelectAndSetBandwidth(size_t listIndex, size_t portIndex) {
    if (listIndex >= masterList.size() || portIndex >= masterList[listIndex].ports.size()) return kQosListInvalid;
    QoSvPortList& list = masterList[listIndex];
    QoSvPortEntry& port = list.ports[portIndex];
    const bool locked = IsVirtualPortLocked(&port) != 0;
    if (IsVirtualPortEnabled(&port) != 0) {
        if (!locked) return RunBandwidthMenu(port, list);
        return RunStateMenu(port, list, "LOCKED and ENABLED\n ", "  1. Unlock vPort\n  2. Disable vPort\n  3. Return\n",
                            {kUnlock, kDisable, kReturn});
    }
    if (!locked)
        return RunStateMenu(port, list, "UNLOCKED and DISABLED\n", "  1. Enable vPort\n  2. Return\n",
                            {kEnable, kReturn});
    return RunStateMenu(port, list, "LOCKED and DISABLED\n",
                        "  1. Enable and Unlock vPort\n  2. Enable vPort\n  3. Unlock vPort\n  4. Return\n",
                        {kUnlock | kEnable, kEnable, kUnlock | kUnlockInList, kReturn});
}

int UpdatevPortQoSTypeAndValue(const SDMDevice& port, int16_t type, int16_t value) {
    return UpdateAdapterQoS(&port, {.iAdapterNumber = port.DeviceNumber,
                                    .iTypeValue = GetVirtualPortID(port),
                                    .iQoSType = static_cast<uint32_t>(type),
                                    .iQoSValue = static_cast<uint32_t>(value)});
}

int UpdateAdapterQoS(const SDMDevice* /*device*/, const SDMQoS& /*record*/) { return kSuccess; }
int UpdateQoSForVPortsPerHBA(const SDMDevice* /*device*/, int16_t /*type*/) { return kSuccess; }

int DetectAndAdjustQoSInconsistenciesPerHBA(const SDMDevice* device) {
    if (DetectQoSTypeInconsistenciesPerHBA(device)) UpdateQoSForVPortsPerHBA(device, kQoSTypeBandwidth);
    return kSuccess;
}

int DetectAndReAdjustQoSSettings() {
    for (const SDMDevice& device : GetDeviceList()) {
        if (device.isPhysical() && IsQoSSupportedDevice(device.DeviceChipProperty.DeviceID))
            DetectAndAdjustQoSInconsistenciesPerHBA(&device);
    }
    return kSuccess;
}

}  // namespace mgapi
