#include "mgapi/common/src/nvram/options.hpp"

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"

namespace mgapi {
namespace {

constexpr size_t kOptionsRuleLength = 27;

// The messages of these operations name the model as the port reports it, without the trimming and Sun suffix of the
// display model.
int ReportChipWithoutFeature(const SDMDevice& port) {
    return ReportFailure(kFeatureUnsupported, "%s", FeatureUnsupportedText(port.DeviceNumber, port.model()).c_str());
}

int ReportUnreadable(const SDMDevice& port) {
    return ReportFailure(kNvramUnreadable, "Unable to read current NVRAM of adapter %d (%s)", port.DeviceNumber,
                         port.model().c_str());
}

int RefuseMezzanine(const SDMDevice& port) {
    if (!isMezzHBA(&port)) return kSuccess;
    return ReportFailure(kDPortAdapterUnsupported, "Port Diagnostics test is unsupported with current adapter %d (%s)",
                         port.DeviceNumber, port.model().c_str());
}

int RefuseWithoutDPort(const SDMDevice& port) {
    if (!isFirmwareWithDPortSupport(CleanStr(port.firmwareVersion()))) {
        return ReportFailure(kDPortFirmwareUnsupported, "Unsupported firmware on HBA %d (%s)", port.DeviceNumber,
                             port.model().c_str());
    }
    return chip_sets::kFcFrom16Gb.has(port) ? kSuccess : ReportChipWithoutFeature(port);
}

std::vector<SDMDevice*> PortsConcerned(SDMDevice& port, bool allPorts) {
    return allPorts ? PortsOfAdapter(port) : std::vector{&port};
}

/// The ports that an all-ports request reaches. A virtual port shares the NVRAM of its physical port and a store
/// through it fails, so the change and the display pass over it rather than fail or show that port twice.
std::vector<SDMDevice*> PhysicalPortsConcerned(SDMDevice& port, bool allPorts) {
    std::vector<SDMDevice*> ports = PortsConcerned(port, allPorts);
    if (allPorts) std::erase_if(ports, [](const SDMDevice* each) { return each->isVirtual(); });
    return ports;
}

struct BitChange {
    const char* operation;  ///< the name that its log lines begin with
    EnumNVRAMVar variable;
    uint32_t value;
    bool alwaysNeedsReboot = false;
};

int StoreBit(SDMDevice& device, const BitChange& change, bool allPorts) {
    int result = kSuccess;
    for (SDMDevice* port : PhysicalPortsConcerned(device, allPorts)) {
        const int status = ChangePortNvram(*port, port->DeviceCurrentNVRAM, [&](NvramImage& image) {
            SetNvramVariable(*port, image, change.variable, change.value);
        });
        if (status == kNvramUnreadable) {
            TcliDebug("%s: HBA %d NVRAM unreadable", change.operation, port->DeviceNumber);
            return ReportUnreadable(*port);
        }
        // A port that could not store keeps the result failed: the last port's success must not hide it.
        if (status != kSuccess) {
            TcliDebug("%s: HBA %d not stored (%d)", change.operation, port->DeviceNumber, status);
            result = ReportNvramFailure(status, UpdateFailedText(*port));
            continue;
        }
        const bool reboot = change.alwaysNeedsReboot || IsNoRebootRequired() == 0;
        TcliDebug("%s: HBA %d stored, reboot %d", change.operation, port->DeviceNumber, reboot);
        ReportNvramOutcome({kSuccess, ParametersSavedText(*port, reboot), reboot});
        if (result == kSuccess && change.alwaysNeedsReboot) result = kRebootRequired;
    }
    return result;
}

int ChangeBit(SDMDevice& device, const BitChange& change, bool allPorts) {
    const int result = StoreBit(device, change, allPorts);
    TcliDebug("%s: result %d", change.operation, result);
    return result;
}

/// A refusal before anything is read, logged under the operation's name like every other step.
int Refused(const char* operation, int status) {
    TcliDebug("%s: refused, result %d", operation, status);
    return status;
}

void PrintDPortState(const SDMDevice& adapter, const SDMDevice& port) {
    PrintRule(kOptionsRuleLength);
    tcfxPrint("%s (SN %s) ", adapter.model().c_str(), GetAdapterSerialNo(&adapter).c_str());
    PrintRule(kOptionsRuleLength);
    tcfxPrint("=======");
    tcfxPrint("Port %d: ", GetPortIndex(&port));
    tcfxPrint("=======");
    const bool enabled = GetNvramVariable(port, port.DeviceCurrentNVRAM, NVRAMVarEnableDPort) != 0;
    tcfxPrint("%s", enabled ? "DPort  : Enable" : "DPort  : Disable");
}

}  // namespace

int ReadPortNvram(const SDMDevice& port, NvramImage& image) {
    const SD_UINT32 status =
        SDGetNVRam(port.DeviceHandle, kOnlyPort, SD_NVRAM_MODE_CURRENT, image.data(), NvramSize(port));
    if (status == SD_OK) return kSuccess;
    TcliDebug("Unable to read the NVRAM of HBA %d (0x%x - %s)", port.DeviceNumber, status, SDGetErrorString(status));
    return kNvramUnreadable;
}

int ChangePortNvram(SDMDevice& port, NvramImage& image, const std::function<void(NvramImage&)>& edit) {
    if (const int status = ReadPortNvram(port, image)) return status;
    edit(image);
    return updateNVRam(&port, UsedPart(port, image), BootSettings::FromImage) == kSuccess ? kSuccess
                                                                                          : kNvramWriteFailed;
}

int ConfigureAdapterDPortSettings(SDMDevice* device, uint8_t option, bool allPorts) {
    constexpr const char* kOperation = "ConfigureAdapterDPortSettings";
    if (device == nullptr) return Refused(kOperation, kSuccess);
    TcliDebug("ConfigureAdapterDPortSettings: HBA %d option=%d all ports=%d", device->DeviceNumber, option, allPorts);
    if (const int status = RefuseMezzanine(*device)) return Refused(kOperation, status);
    if (const int status = RefuseWithoutDPort(*device)) return Refused(kOperation, status);
    if (option > 1) {
        return Refused(kOperation, ReportFailure(kInvalidSetting,
                                                 "Unable to modify NVRAM settings of %d (%s). Invalid setting (Val=%d)",
                                                 device->DeviceNumber, device->model().c_str(), option));
    }
    return ChangeBit(*device, {"ConfigureAdapterDPortSettings", NVRAMVarEnableDPort, option}, allPorts);
}

int ConfigureAdapterSANCongMgmtOption(SDMDevice* device, uint8_t option, bool allPorts) {
    constexpr const char* kOperation = "ConfigureAdapterSANCongMgmtOption";
    if (device == nullptr) return Refused(kOperation, kSuccess);
    TcliDebug("ConfigureAdapterSANCongMgmtOption: HBA %d option=%d all ports=%d", device->DeviceNumber, option,
              allPorts);
    if (CoreGetHCPType(device) < kChipAnvil) return Refused(kOperation, ReportChipWithoutFeature(*device));
    if (option > 1) {
        return Refused(kOperation, ReportFailure(kInvalidSetting,
                                                 "Unable to modify NVRAM settings of %d (%s). Invalid setting (%d)",
                                                 device->DeviceNumber, device->model().c_str(), option));
    }
    return ChangeBit(*device,
                     {.operation = "ConfigureAdapterSANCongMgmtOption",
                      .variable = NVRAMVarDisableScm,
                      .value = 1U - option,
                      .alwaysNeedsReboot = true},
                     allPorts);
}

int DisplayAdapterDPortCfgInfo(SDMDevice* device, bool allPorts) {
    constexpr const char* kOperation = "DisplayAdapterDPortCfgInfo";
    if (device == nullptr) return Refused(kOperation, kSuccess);
    TcliDebug("DisplayAdapterDPortCfgInfo: HBA %d all ports=%d", device->DeviceNumber, allPorts);
    if (const int status = RefuseWithoutDPort(*device)) return Refused(kOperation, status);
    if (const int status = RefuseMezzanine(*device)) return Refused(kOperation, status);
    for (SDMDevice* port : PhysicalPortsConcerned(*device, allPorts)) {
        if (ReadPortNvram(*port, port->DeviceCurrentNVRAM) != kSuccess) {
            TcliDebug("DisplayAdapterDPortCfgInfo: HBA %d NVRAM unreadable", port->DeviceNumber);
            const int status = ReportUnreadable(*port);
            if (!allPorts) return status;
            continue;
        }
        TcliDebug("DisplayAdapterDPortCfgInfo: HBA %d D-Port %u", port->DeviceNumber,
                  GetNvramVariable(*port, port->DeviceCurrentNVRAM, NVRAMVarEnableDPort));
        if (bXmlOutPut == 0) PrintDPortState(*device, *port);
    }
    return kSuccess;
}

}  // namespace mgapi
