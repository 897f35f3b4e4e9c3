#include "mgapi/common/src/nvram/boot_devices.hpp"

#include <algorithm>

#include "mgapi/common/src/cna/iscsi_areas.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using P = HBAParameters;
using support::Wwn;

constexpr int32_t kLargestBootLun = 255;

struct BootOption {
    int32_t P::*field;
    EnumNVRAMVar variable;
};

constexpr BootOption kBiosOptions[] = {{&P::DisableBIOS, NVRAMVarDisableBIOS},
                                       {&P::EnableSelectableBoot, NVRAMVarEnableSelectableBoot}};
constexpr BootOption kFabricAssignedLun{&P::EnableFabricAssignBootLun, NVRAMVarEnableFabricAssgBootLun};
constexpr BootOption kEfiOptions[] = {{&P::EnableSelectiveLogin, NVRAMVarSelectiveLogin},
                                      {&P::EnableSelectiveLUN, NVRAMVarEnableSelectiveLUN},
                                      {&P::EnableAltBootDevice, NVRAMVarEnableAltBootDevice},
                                      {&P::EnableBootOrderList, NVRAMVarEnableBootOrderList}};
constexpr BootOption kForceWorldLogin{&P::ForceWorldLogin, NVRAMVarForceWorldLogin};

/// An EFI host keeps both names of the primary target on the 1 and 2 Gb chips; otherwise only port names are stored.
bool StoresNodeName(const SDMDevice& port) { return IsEfiHost() && CoreGetHCPType(&port) < kChip5422; }

EnumNVRAMVar PortNameVariable(const SDMDevice& port, const BootSlot& slot) {
    return StoresNodeName(port) ? NVRAMVarFcodeBootPortName0 : slot.firstNameVariable;
}

Wwn NodeNameOfTarget(SDMDevice& port, const Wwn& portName) {
    const SDMTarget* target = FindTargetInTargetListByWWPN(&port, portName);
    return target != nullptr ? target->nodeWwn() : Wwn();
}

void ReadBootFields(SDMDevice& port, const NvramImage& image, P& parameters) {
    const auto read = [&](const BootOption& option) {
        parameters.*option.field = static_cast<uint8_t>(GetNvramVariable(port, image, option.variable));
    };
    std::ranges::for_each(kEfiOptions, read);
    read(kForceWorldLogin);
    if (!IsEfiHost()) {
        std::ranges::for_each(kBiosOptions, read);
        if (HasFabricAssignedBootLun(&port)) read(kFabricAssignedLun);
    }
    for (const BootSlot& slot : BootSlotsOfHost()) {
        SetBootName(parameters.*slot.portName, GetNvramName(port, image, PortNameVariable(port, slot)));
        read({slot.lun, slot.lunVariable});
    }
    SetBootName(parameters.BootNodeName, StoresNodeName(port)
                                             ? GetNvramName(port, image, NVRAMVarBootNodeName0)
                                             : NodeNameOfTarget(port, WwnOfBootName(parameters.BootPortName)));
}

void WriteBootFields(SDMDevice& port, NvramImage& image, const P& parameters) {
    const auto write = [&](const BootOption& option) {
        SetNvramVariable(port, image, option.variable, static_cast<uint8_t>(parameters.*option.field));
    };
    SetNvramVariable(port, image, NVRAMVarExtIFWCBEnableBit, 1);
    if (IsEfiHost()) {
        std::ranges::for_each(kEfiOptions, write);
        if (StoresNodeName(port)) {
            SetNvramName(port, image, NVRAMVarBootNodeName0, WwnOfBootName(parameters.BootNodeName));
        } else {
            write(kForceWorldLogin);
        }
    } else {
        std::ranges::for_each(kBiosOptions, write);
        if (HasFabricAssignedBootLun(&port)) write(kFabricAssignedLun);
    }
    for (const BootSlot& slot : BootSlotsOfHost()) {
        SetNvramName(port, image, PortNameVariable(port, slot), WwnOfBootName(parameters.*slot.portName));
        write({slot.lun, slot.lunVariable});
    }
}

bool LunsFit(const P& parameters) {
    return std::ranges::all_of(BootSlotsOfHost(), [&](const BootSlot& slot) {
        return parameters.*slot.lun >= 0 && parameters.*slot.lun <= kLargestBootLun;
    });
}

/// The fields that the host or the adapter lacks must be 0.
bool BootsFromAnyDevice(const P& parameters) {
    return parameters.EnableSelectableBoot != 0 || parameters.EnableFabricAssignBootLun != 0 ||
           parameters.EnableSelectiveLogin != 0;
}

/// Whether a refreshed target of the port is present (bit 1 of its agent flags), answered its inquiry and is not NVMe.
/// One walk stands for all the boot entries that name no target: each would walk the same targets to the same answer,
/// and only ask the driver for them again.
bool SeesBootableTarget(SDMDevice& port) {
    for (size_t position = 0; position < port.TargetList.size(); ++position) {
        const SDMTarget& target = RefreshedTarget(port, position);
        if (target.isOnline() && !target.isNvme()) return true;
    }
    return false;
}

bool BootsOverIscsi(SDMDevice& port) {
    uint8_t mode = 0;
    GetiSCSIBootConfigInfo(&port, mode);
    return mode != 0;
}

}  // namespace

Wwn WwnOfBootName(const BootName& name) {
    Wwn wwn;
    std::ranges::transform(name, wwn.bytes.begin(), [](uint32_t element) { return static_cast<uint8_t>(element); });
    return wwn;
}

void SetBootName(BootName& name, const Wwn& wwn) { std::ranges::copy(wwn.bytes, name); }

bool NamesBootTarget(const HBAParameters& parameters) {
    return std::ranges::any_of(
        kBootSlots, [&](const BootSlot& slot) { return !WwnOfBootName(parameters.*slot.portName).isZero(); });
}

bool IsEfiHost() { return g_bIsIA64Host != 0 || g_MacOSXi386 != 0; }

std::span<const BootSlot> BootSlotsOfHost() {
    return std::span(kBootSlots).first(IsEfiHost() ? 1 : std::size(kBootSlots));
}

bool HasFabricAssignedBootLun(SDMDevice* device) {
    return !isMezzHBA(device) && !isBrocadeFeatureUnSupportedAdapters(device);
}

int GetBootDeviceInfo(SDMDevice* device, HBAParameters& parameters, NVRAMUPDATETYPE mode) {
    if (device == nullptr) return kAdapterNotFound;
    const SD_UINT32 status = ReadNvramImage(*device, mode);
    ReadBootFields(*device, device->nvram(mode), parameters);
    PrintStructBootParamsInfo(device, parameters);
    return static_cast<int>(status);
}

int SetBootDeviceInfo(SDMDevice* device, const HBAParameters& parameters) {
    if (device == nullptr) return kAdapterNotFound;
    if (!LunsFit(parameters)) return kLunNotFound;
    WriteBootFields(*device, device->DeviceCurrentNVRAM, parameters);

    // This is about the settings before the change; the write decides anew once it has succeeded.
    const bool bootsFromSan = IsConfigureToBootFromSAN(device);
    SetNoRebootRequired(bootsFromSan ? 0 : 1);
    TcliDebug("SetBootDeviceInfo: DisableReset flag = %d", bootsFromSan);
    return updateNVRam(device, UsedPart(*device, device->DeviceCurrentNVRAM), BootSettings::FromImage);
}

int GetAdapterBootDeviceInfo(SDMDevice* device, HBAParameters& parameters) {
    if (device == nullptr) return kAdapterNotFound;
    if (!isAdapterSupported(device)) return kFeatureUnsupported;
    if (GetBootDeviceInfo(device, parameters, CURRENT_MODE) == kSuccess) return kSuccess;
    TcliDebug("Unable to retrieve HBA parameters of HBA WWPN %s!", WwpnText(*device).c_str());
    return kBootSettingsUnreadable;
}

bool GetFCBootConfigInfo(SDMDevice* device) {
    if (device == nullptr) {
        TcliDebug("%s", kAdapterNotFoundText);
        return false;
    }
    HBAParameters parameters{};
    const bool readable = GetBootDeviceInfo(device, parameters, INITIAL_MODE) == kSuccess;
    if (readable && parameters.DisableBIOS != 0) return false;
    if (NamesBootTarget(parameters)) return true;
    return readable && BootsFromAnyDevice(parameters) && SeesBootableTarget(*device);
}

bool IsConfigureToBootFromSAN(SDMDevice* device) {
    if (device == nullptr) return false;
    const ChipType chip = CoreGetHCPType(device);
    if (chip == kChip8001 || chip == kChipTundraCna || chip == kChipSteppe) return true;

    const auto boots = [&](SDMDevice* port) {
        return GetFCBootConfigInfo(port) || (chip == kChipK4K && BootsOverIscsi(*port));
    };
    // An adapter with one physical port has no other port below, so the port's own answer is final. Asking it a
    // second time would give the same answer after reading the NVRAM and the targets again.
    return boots(device) || std::ranges::any_of(PortsOfAdapter(*device), [&](SDMDevice* other) {
               return !other->isVirtual() && GetPortIndex(other) != GetPortIndex(device) && boots(other);
           });
}

void PrintStructBootParamsInfo(const SDMDevice* device, const HBAParameters& parameters) {
    if (device == nullptr) return;
    TcliDebug("Boot settings of HBA instance %u: DisableBIOS=%d EnableSelectableBoot=%d EnableFabricAssignBootLun=%d",
              device->DeviceNumber, parameters.DisableBIOS, parameters.EnableSelectableBoot,
              parameters.EnableFabricAssignBootLun);
    TcliDebug(
        "EnableSelectiveLogin=%d EnableSelectiveLUN=%d EnableAltBootDevice=%d EnableBootOrderList=%d "
        "ForceWorldLogin=%d",
        parameters.EnableSelectiveLogin, parameters.EnableSelectiveLUN, parameters.EnableAltBootDevice,
        parameters.EnableBootOrderList, parameters.ForceWorldLogin);
    TcliDebug("BootNodeName=%s", WwnOfBootName(parameters.BootNodeName).text().c_str());
    for (const BootSlot& slot : kBootSlots) {
        TcliDebug("%s: %s LUN %d", slot.label, WwnOfBootName(parameters.*slot.portName).text().c_str(),
                  parameters.*slot.lun);
    }
}

int CheckBootTargetID(const SDMDevice*, const SDMTarget*, uint32_t) { return kSuccess; }

}  // namespace mgapi
