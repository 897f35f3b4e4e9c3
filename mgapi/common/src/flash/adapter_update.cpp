#include "mgapi/common/src/flash/adapter_update.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/anvil_update.hpp"
#include "mgapi/common/src/flash/bios_update.hpp"
#include "mgapi/common/src/flash/converged_update.hpp"
#include "mgapi/common/src/flash/image_analysis.hpp"
#include "mgapi/common/src/flash/manufacturing_regions.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/flash/online_update.hpp"
#include "mgapi/common/src/flash/option_rom_update.hpp"
#include "mgapi/common/src/flash/port_walk.hpp"
#include "mgapi/common/src/flash/update_report.hpp"
#include "mgapi/common/src/flash/update_request.hpp"
#include "mgapi/common/src/monitor/lockdown.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/xml/frame.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

constexpr const char* kSteppeEnabledKey = "node.hba.utility.flash.enable";
constexpr const char* kAnalyseOnlyKey = "node.hba.securedfw.flash.enable";
constexpr const char* kPrimaryOnlyKey = "node.hba.utility.flash.primary";
constexpr const char* kUnsupportedHostText = "Command aborted (Unsupported OS or driver)!";

constexpr int kNotActivated = static_cast<int>(SD_ERR_NOT_ACTIVATED);

// The results besides 0 that count as success.
constexpr unsigned kOrReboot = 1;
constexpr unsigned kOrNotActivated = 2;
constexpr unsigned kOrEither = kOrReboot | kOrNotActivated;

bool Succeeded(int result, unsigned also) {
    return result == kSuccess || (result == kRebootRequired && (also & kOrReboot) != 0) ||
           (result == kNotActivated && (also & kOrNotActivated) != 0);
}

// ---- The procedures, in one shape

int RunRegions(SDMDevice* port, const std::string& path, uint16_t /*disableReset*/) {
    return OptionROMRegionUpdate(port, path);
}

int RunBios(SDMDevice* port, const std::string& path, uint16_t /*disableReset*/) { return DoStdBiosUpdate(port, path); }

int RunAnvil(SDMDevice* port, const std::string& path, uint16_t disableReset) {
    uint64_t capabilities = 0;
    const bool online =
        CoreIsOnlineFlashUpdateSupportedSDMAPI() && CheckFlashUpdateCapabilities(port, capabilities) == kSuccess;
    return online ? AnvilOnlineFlashUpdate(port, path, disableReset) : AnvilFlashUpdate(port, path, disableReset);
}

int RunVesper(SDMDevice* port, const std::string& path, uint16_t disableReset) {
    return VesperOnlineFlashUpdate(port, path, disableReset,
                                   static_cast<uint32_t>(TCLIPreferenceGetKeyValue(kPrimaryOnlyKey)));
}

/// How a port that is not the updating one is answered.
enum class Bystander { RunningStatus, Unsupported, NothingToUpdate };

/// Whose cached versions are read again on a four-port adapter, which has a second flash behind its third port.
enum class Refresh { OtherPort, ThisPort, BothPorts };

struct Procedure {
    UpdateClass updateClass;
    int (*run)(SDMDevice* port, const std::string& path, uint16_t disableReset);
    unsigned success;
    /// The same for the run on the third port; empty where one run serves all four ports.
    std::optional<unsigned> otherSuccess;
    Bystander bystander = Bystander::NothingToUpdate;
    Refresh refresh = Refresh::OtherPort;
    uint16_t portsAlone = 1;
    uint16_t portsWithOther = 1;
    uint16_t portsWhenOtherFails = 1;
};

constexpr Procedure kProcedures[] = {
    {UpdateClass::Regions, RunRegions, kOrEither, kOrEither, Bystander::RunningStatus},
    {UpdateClass::Bios23xx, RunBios, kOrEither, kOrEither, Bystander::Unsupported, Refresh::BothPorts, 2, 2, 1},
    {UpdateClass::Bios63xx, RunBios, kOrReboot, kOrReboot, Bystander::Unsupported, Refresh::OtherPort, 1, 1, 0},
    {UpdateClass::Bios2200, RunBios, kOrEither, kOrEither, Bystander::Unsupported, Refresh::ThisPort, 1, 2, 1},
    {UpdateClass::Regions2322, RunRegions, kOrEither, kOrEither, Bystander::Unsupported},
    {UpdateClass::Pewter, CNAOptionROMRegionUpdate, kOrNotActivated, kOrNotActivated},
    {UpdateClass::K4K, CNAK4ORevA0ptionROMRegionUpdate, kOrNotActivated, kOrNotActivated},
    {UpdateClass::Tundra, CNATundraOptionROMRegionUpdate, kOrReboot, kOrReboot},
    {UpdateClass::Steppe, CNASteppeOptionROMRegionUpdate, 0, kOrReboot},
    {UpdateClass::Anvil, RunAnvil, kOrReboot, std::nullopt, Bystander::NothingToUpdate, Refresh::ThisPort},
    {UpdateClass::Vesper, RunVesper, kOrReboot, std::nullopt, Bystander::NothingToUpdate, Refresh::ThisPort},
};

// ---- One port

struct PortResult {
    int status;
    std::string message{};
    uint16_t ports = 0;
    bool silent = false;
};

bool IsUpdatingPort(int type) { return type == update_class::kFirstPort || type == update_class::kOddPortAllPorts; }

bool IsNeverUpdated(int type) {
    return type == update_class::kItaniumHost || type == update_class::kUnsupported ||
           type == update_class::kFcoeFunction || type == kFlashUnsupported;
}

SDMDevice* FindThirdPort(const SDMDevice& device) {
    if (GetNumberOfPortsOnThisHBA(&device) <= 2) return nullptr;
    const std::string serial = GetAdapterSerialNo(&device);
    return FindFirst(GetMyDeviceList(), [&](const SDMDevice& port) {
        const int index = GetPortIndex(&port);
        return index > 2 && index % 2 != 0 && port.portWwn() != device.portWwn() &&
               SameAdapter(GetAdapterSerialNo(&port), serial);
    });
}

/// An adapter that the host boots from must not be reset, unless the user insists.
uint16_t ChooseDisableReset(SDMDevice& device, uint16_t asked) {
    const bool disable = asked != 0 || (IsConfigureToBootFromSAN(&device) && CoreGetHCPType(&device) > kChip8000);
    const OptionROMUserRequest* request = getUserOptionROMReq();
    return disable && !(request && request->activateFw == 1);
}

/// The region of the firmware that starts; empty when the adapter does not tell.
std::optional<uint32_t> ActiveFirmwareRegion(const SDMDevice& device) {
    uint8_t mask = 0;
    uint16_t generation = 0;
    if (GetAdapterFlashActiveRegionInfo(&device, kRegionImageStatus, mask, generation) == kSuccess) {
        return mask == kImageStatusActive ? kRegionFirmware : kRegionFirmwareSecondary;
    }
    SD_ACTIVE_REGIONS active{};
    if (CoreGetActiveRegions(&device, &active) != kSuccess) return std::nullopt;
    if (active.ActiveGlobalRegions == SD_ACTIVE_PRIMARY) return kRegionFirmware;
    if (active.ActiveGlobalRegions == SD_ACTIVE_SECONDARY) return kRegionFirmwareSecondary;
    return std::nullopt;
}

class PortUpdate {
public:
    PortUpdate(SDMDevice& device, const std::string& path) : device_(device), the_(device, path) {}

    /// What forbids any update, if anything does.
    UpdateOutcome refusal() {
        uint8_t locked = 0;
        runningStatus_ = GetAdapterLockdownMode(&device_, kLockdownFirmware, locked);
        if (runningStatus_ == kSuccess && locked != 0) {
            return {kFirmwareLockedDown, Format("Fw update lockdown curently enabled with HBA instance %d (%s)!",
                                                the_.number, device_.model().c_str())};
        }
        if (CoreGetHCPType(&device_) <= kChip2432) return {};
        const std::string driver = device_.driverVersion();
        runningStatus_ = driver.empty() ? kFailure : kSuccess;
        if (isVMwareSpecificInboxDriver(CleanStr(driver).c_str()) == 1)
            return {kDriverUnsupported, kUnsupportedHostText};
        return {};
    }

    PortResult run(bool allPorts, uint16_t disableReset) {
        disableReset_ = ChooseDisableReset(device_, disableReset);
        type_ = CheckAdapterFlashUpdateStatus(&device_, false);
        if (!bMenu && IsNeverUpdated(type_)) return optionUnsupported();
        const UpdateClass updateClass = doHCPCheckForOptionROM(&device_);
        if (!bMenu && allPorts && updateClass != UpdateClass::Regions2322) type_ = update_class::kFirstPort;

        const auto* procedure = std::ranges::find(kProcedures, updateClass, &Procedure::updateClass);
        return procedure != std::end(kProcedures) ? dispatch(*procedure) : withoutProcedure(updateClass);
    }

private:
    PortResult optionUnsupported() const {
        return {kFlashTypeUnsupported,
                Format("Flash update/save option is unsupported with this HBA (Instance %lu - %s)!", the_.instance,
                       the_.model.c_str())};
    }

    PortResult notSupported() const {
        return {kFlashUnsupported, Format("Flash update is not supported with this HBA (Instance %lu - %s)!",
                                          the_.instance, the_.model.c_str())};
    }

    PortResult withoutProcedure(UpdateClass updateClass) {
        if (updateClass == UpdateClass::ItaniumHost) return {kFlashUnsupportedOnHost, kUnsupportedHostText};
        if (updateClass == UpdateClass::Unsupported) return notSupported();
        if (updateClass != UpdateClass::UnknownAdapter) return optionUnsupported();
        the_.useNvramIds();
        return {kUnknownAdapter, Format("Unknown HBA type (Instance %d SSVID=0x%04x SSDID=0x%04x)!", the_.number,
                                        the_.ssvid, the_.ssdid)};
    }

    PortResult standBy(Bystander kind) const {
        if (kind == Bystander::Unsupported) {
            if (type_ != update_class::kItaniumHost) return notSupported();
            return {kFlashUnsupportedOnHost, "Flash update/save is unsupported on this OS!"};
        }
        if (kind == Bystander::NothingToUpdate && IsNeverUpdated(type_)) return notSupported();
        if (bAllHBA) {
            return {kNothingToUpdate,
                    Format("HBA instance %d - %s does not need to be upgraded (Already at latest version).",
                           the_.number, the_.model.c_str())};
        }
        const int status = kind == Bystander::RunningStatus ? runningStatus_ : kNothingToUpdate;
        return {.status = status,
                .message = Format("Flash update is unsupported or disabled with current HBA (Intance %d - %s)!",
                                  the_.number, the_.model.c_str()),
                .silent = status == kSuccess};
    }

    int ensureRequest() const {
        return getUserOptionROMReq() ? kSuccess : addUserOptionROMRequest("all", the_.path.c_str());
    }

    PortResult dispatch(const Procedure& procedure) {
        const UpdateClass updateClass = procedure.updateClass;
        if (updateClass == UpdateClass::Steppe && TCLIPreferenceGetKeyValue(kSteppeEnabledKey) != 1)
            return notSupported();
        if (updateClass == UpdateClass::Anvil || updateClass == UpdateClass::Vesper) {
            if (const int status = ensureRequest()) return {status};
            if (RequestedRegion() == kRegionFirmware) return writeFirmware(ActiveFirmwareRegion(device_));
        }
        if (updateClass == UpdateClass::Vesper && TCLIPreferenceGetKeyValue(kAnalyseOnlyKey) != 0) {
            return {AnalyzeFlashImageFile(&device_, the_.path, false)};
        }
        if (!IsUpdatingPort(type_)) return standBy(procedure.bystander);
        if (const int status = ensureRequest()) return {status};

        const uint32_t region = RequestedRegion();
        if (updateClass == UpdateClass::Tundra && (region == kRegionFirmware || region == kRegionFcoeFirmware))
            return writeFirmware(region);
        PortResult result = runOnAdapter(procedure);
        if (updateClass == UpdateClass::Regions && result.status == kNotActivated) result.status = kRebootRequired;
        return result;
    }

    PortResult runOnAdapter(const Procedure& procedure) {
        int status = procedure.run(&device_, the_.path, disableReset_);
        if (!Succeeded(status, procedure.success)) return {status};
        SDMDevice* other = procedure.otherSuccess ? FindThirdPort(device_) : nullptr;
        if (!other || procedure.refresh != Refresh::OtherPort) UpdateHBADeviceNodeProperty(&device_);
        if (!other) return {.status = status, .ports = procedure.portsAlone};

        status = procedure.run(other, the_.path, disableReset_);
        if (!Succeeded(status, *procedure.otherSuccess))
            return {.status = status, .ports = procedure.portsWhenOtherFails};
        if (procedure.refresh != Refresh::ThisPort) UpdateHBADeviceNodeProperty(other);
        return {.status = status, .ports = procedure.portsWithOther};
    }

    PortResult writeFirmware(std::optional<uint32_t> region) {
        ShowStep("Updating Adapter FC FW.. ");
        const int status = region ? XMFGFlashRegionUpdate(&device_, the_.path, *region) : kRegionUnreadable;
        if (!Succeeded(status, kOrReboot)) {
            return {status, Format("Unable to update firmware on selected HBA (Instance %lu - %s)!", the_.instance,
                                   the_.model.c_str())};
        }
        // As after every other good write: the versions that are shown afterwards are those just written.
        UpdateHBADeviceNodeProperty(&device_);
        const std::string done =
            Format("Firmware update completed successfully (Instance %lu - %s)", the_.instance, the_.model.c_str());
        ShowLine("%s", done.c_str());
        return {.status = status, .message = bXmlOutPut ? "" : done, .ports = 1, .silent = status == kSuccess};
    }

    SDMDevice& device_;
    UpdateSubject the_;
    int runningStatus_ = kSuccess;  ///< of the last query that `refusal` made
    int type_ = update_class::kUnsupported;
    uint16_t disableReset_ = 0;
};

int ReportPort(const SDMDevice* device, int status, const std::string& message) {
    if (!bXmlOutPut) {
        if (!message.empty()) ShowLine("%s", message.c_str());
        return status;
    }
    BeginUpdateReport(device);
    XML_EmitHBAFooter();
    const int failed = Succeeded(status, kOrEither) ? 0 : 1;
    if (bAllHBA) {
        XML_EmitStatusMessageNoRebootOption(failed, message.c_str(), false, false);
    } else {
        XML_EmitStatusMessage(failed, message.c_str(), !failed && status != kSuccess, false, true);
    }
    return status;
}

}  // namespace

int updateOptionROMSingleHBA(SDMDevice* device, const std::string& path, uint16_t& portsUpdated, bool allPorts,
                             uint16_t disableReset) {
    TcliDebug("%s: Enter", __func__);
    if (!device) {
        portsUpdated = 0;
        return ReportPort(nullptr, kAdapterNotFound, kAdapterNotFoundText);
    }
    if (device->isVirtual()) return ReportUnavailableOnVirtualPort(*device);
    if (allPorts) device = FindSDMDeviceToUpdateFlash(device);

    PortUpdate update(*device, path);
    if (const UpdateOutcome refusal = update.refusal(); refusal.failed())
        return ReportPort(device, refusal.status, refusal.message);
    const PortResult result = update.run(allPorts, disableReset);
    if (!result.silent) ReportPort(device, result.status, result.message);
    portsUpdated = result.ports;
    TcliDebug("%s: return %d", __func__, result.status);
    return result.status;
}

int updateOptionROMAllHBAs(const std::string& path, bool allPorts, uint16_t disableReset) {
    if (GetMyDeviceList().empty()) return ReportNoCompatibleHba();
    if (bXmlOutPut) XML_EmitMainHeader();

    const auto ports = SelectPorts(PortWalk::EveryPort, [](const SDMDevice& port) { return !isFCOeHBA(&port); });
    unsigned long updated = 0;
    bool failed = false;
    for (SDMDevice* port : ports) {
        if (CoreGetHCPType(port) >= kChip5422 && port->DeviceFlashSequenceNumber % 2 == 0) continue;
        uint16_t count = 0;
        const int status = updateOptionROMSingleHBA(port, path, count, allPorts, disableReset);
        if (Succeeded(status, kOrEither)) {
            updated += count;
        } else if (status != kNothingToUpdate) {
            failed = true;
        }
    }
    if (bXmlOutPut) {
        Report({.status = failed, .head = false, .withText = failed},
               "Unable to update Flash to all HBAs (%lu of %d completed)!", updated, static_cast<int>(ports.size()));
    }
    return updated == 0 && failed ? kUpdateFailed : kSuccess;
}

}  // namespace mgapi
