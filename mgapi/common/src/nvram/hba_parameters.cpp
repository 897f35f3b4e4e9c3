#include "mgapi/common/src/nvram/hba_parameters.hpp"

#include <algorithm>

#include "mgapi/common/src/device/parameter_table.hpp"
#include "mgapi/common/src/nvram/boot_devices.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/image_status.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/preserve.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"
#include "support/row_text.hpp"

namespace mgapi {
namespace {

using chip_sets::kAll;
using chip_sets::kFcFrom16Gb;
using chip_sets::kNone;
using P = HBAParameters;

constexpr ChipSet kFrom2Gb = ChipSet::from(kChip2300);
constexpr ChipSet kUpTo2Gb = ChipSet::below(kChip5422);
constexpr ChipSet kFrom4Gb = ~kUpTo2Gb;
constexpr ChipSet kLongRange = ChipSet::of(kChip2532, kChip8001, kChipTundraCna) | ChipSet::from(kChipTundraFc);
constexpr ChipSet kFromAnvil = ChipSet::from(kChipAnvil);

/// On which chips each routine handles a field. kParameterFields says which variable it mirrors.
struct FieldUse {
    support::RowText<30> name;
    int32_t P::*member;
    ChipSet update;  ///< UpdateHBAParameters, which goes in this order
    ChipSet save;    ///< SaveAdapterNVRAMSettings
    ChipSet read;    ///< GetAdapterNVRAMSettings
};

constexpr FieldUse kUses[] = {
    {"ConnectionOptions", &P::ConnectionOptions, kAll, kAll, kAll},
    {"DataRate", &P::DataRate, kFrom2Gb, kFrom2Gb, kFrom2Gb},
    {"FrameSize", &P::FrameSize, kAll, kAll, kAll},
    {"HardLoopId", &P::HardLoopId, kAll, kAll, kAll},
    {"LoopResetDelay", &P::LoopResetDelay, kAll, kAll, kAll},
    {"EnableHardLoopId", &P::EnableHardLoopId, kAll, kAll, kAll},
    {"EnableFibreChannelTapeSupport", &P::EnableFibreChannelTapeSupport, kAll, kAll, kAll},
    {"EnableFibreChannelConfirm", &P::EnableFibreChannelConfirm, kUpTo2Gb, kUpTo2Gb, kUpTo2Gb},
    {"OperationMode", &P::OperationMode, kFrom2Gb, kFrom2Gb, kFrom2Gb},
    {"InterruptDelayTimer", &P::InterruptDelayTimer, kFrom2Gb, kFrom2Gb, kFrom2Gb},
    {"ExecutionThrottle", &P::ExecutionThrottle, kAll, kAll, kAll},
    {"EnableExtendedLogging", &P::EnableExtendedLogging, kUpTo2Gb, kAll, kAll},
    {"LoginRetryCount", &P::LoginRetryCount, kAll, kAll, kAll},
    {"EnableLipReset", &P::EnableLipReset, kUpTo2Gb, kUpTo2Gb, kAll},
    {"PortDownRetryCount", &P::PortDownRetryCount, kAll, kAll, kAll},
    {"EnableLipFullLogin", &P::EnableLipFullLogin, kAll, kAll, kAll},
    {"LinkDownTimeout", &P::LinkDownTimeout, kAll, kAll, kAll},
    {"EnableTargetReset", &P::EnableTargetReset, kAll, kAll, kAll},
    {"MaxLunsPerTarget", &P::MaxLunsPerTarget, kAll, kAll, kAll},
    {"DisableBIOS", &P::DisableBIOS, kAll, kAll, kNone},  // this and the next are read with the boot fields
    {"EnableSelectableBoot", &P::EnableSelectableBoot, kAll, kAll, kNone},
    {"RecvOutOfOrderDataBit", &P::RecvOutOfOrderDataBit, kFrom4Gb, kFrom4Gb, kFrom4Gb},
    {"DescendingLoopIDSearch", &P::DescendingLoopIDSearch, kAll, kAll, kAll},
    {"EnableLRBit", &P::EnableLRBit, kLongRange, kNone, kNone},
    {"EnableFabricAssignWWN", &P::EnableFabricAssignWWN, kFcFrom16Gb, kNone, kFcFrom16Gb},
    {"EnableFabricAssignBootLun", &P::EnableFabricAssignBootLun, kFcFrom16Gb, kNone, kFcFrom16Gb},
    {"EnableDistanceSupport", &P::EnableDistanceSupport, kFromAnvil, kNone, kNone},
    {"MinSpeed", &P::MinSpeed, kAll, kNone, kNone},
    {"PreferFCP", &P::PreferFCP, kFromAnvil, kNone, kNone},
    {"DisableSCM", &P::DisableSCM, kFromAnvil, kNone, kNone},
    {"Enable64BitsAddressing", &P::Enable64BitsAddressing, kNone, kNone, kAll},
    {"EnableFastCommandPosting", &P::EnableFastCommandPosting, kNone, kNone, kAll},
};

// Where the 256-byte layout says that it holds a node name.
constexpr size_t kNodeNameOptionByte = 10;
constexpr uint8_t kNodeNameOptionBit = 0x40;

uint32_t bNoRebootReq = 0;

constexpr const ParameterField* FindParameterField(const FieldUse& use) {
    return std::ranges::find(kParameterFields, use.member, &ParameterField::member);
}

// A field's variable is looked up by its member, so a row here without one there would be found nowhere.
static_assert(std::ranges::all_of(kUses, [](const FieldUse& use) {
    return FindParameterField(use) != std::ranges::end(kParameterFields);
}));

EnumNVRAMVar VariableOf(const FieldUse& field) { return FindParameterField(field)->variable; }

void SetParameters(const char* caller, const SDMDevice& port, NvramImage& image, const P& parameters,
                   ChipSet FieldUse::*column) {
    SetNvramVariable(port, image, NVRAMVarExtIFWCBEnableBit, 1);
    for (const FieldUse& field : kUses) {
        if (!(field.*column).has(port)) continue;
        TcliDebug("%s: %s = %d", caller, field.name.get(), parameters.*field.member);
        SetNvramVariable(port, image, VariableOf(field), static_cast<uint32_t>(parameters.*field.member));
    }
}

void GetBootFields(const SDMDevice& port, const NvramImage& image, P& parameters) {
    const auto value = [&](EnumNVRAMVar variable) {
        return static_cast<int32_t>(GetNvramVariable(port, image, variable));
    };
    const auto copyName = [&](EnumNVRAMVar first, MG_UINT32* field) {
        std::ranges::copy(GetNvramName(port, image, first).bytes, field);
    };
    if (!IsEfiHost()) {
        parameters.EnableSelectableBoot = value(NVRAMVarEnableSelectableBoot);
        parameters.DisableBIOS = value(NVRAMVarDisableBIOS);
        copyName(NVRAMVarBootNodeName0, parameters.BootPortName);
    } else {
        parameters.EnableSelectiveLogin = value(NVRAMVarSelectiveLogin);
        parameters.EnableAltBootDevice = value(NVRAMVarEnableAltBootDevice);
        parameters.EnableBootOrderList = value(NVRAMVarEnableBootOrderList);
        parameters.EnableSelectiveLUN = value(NVRAMVarEnableSelectiveLUN);
        parameters.ForceWorldLogin = value(NVRAMVarForceWorldLogin);
        if (kUpTo2Gb.has(port)) {
            copyName(NVRAMVarBootNodeName0, parameters.BootNodeName);
            copyName(NVRAMVarFcodeBootPortName0, parameters.BootPortName);
        }
    }
    for (const BootSlot& slot : kBootSlots) {
        if (&slot != &kPrimaryBootSlot) copyName(slot.firstNameVariable, parameters.*slot.portName);
        parameters.*slot.lun = value(slot.lunVariable);
    }
}

/// The step at which a store ended, with the SD status where it has one.
struct StoreResult {
    enum Step { Done, Check, Write, SwitchCopies, Reload } failedStep = Done;
    SD_UINT32 status = SD_OK;
};

/// Writes the image, makes it the copy in use and starts it. Sets the reboot flag.
StoreResult StoreAndReload(const char* caller, SDMDevice& port, support::MutableByteView image) {
    SetNoRebootRequired(0);
    // A cached image is blank when its read failed at start-up, and an image from a caller or a file may be anything.
    // Storing either would wipe the port's names and settings, so whatever is not an NVRAM image is refused here.
    if (support::ByteView(image).read<support::le32>().value_or(0) != kNvramSignature) {
        TcliDebug("%s: Not an NVRAM image!", caller);
        return {StoreResult::Check};
    }
    const SD_UINT32 written = SDUpdateNVRam(port.DeviceHandle, SD_RESET_DISABLED, SD_NVRAM_MODE_UPDATE, image.data(),
                                            static_cast<SD_UINT32>(image.size()));
    TcliDebug("%s: SDUpdateNVRam() return 0x%x (%s)", caller, written, SDGetErrorString(written));
    if (written != SD_OK) return {StoreResult::Write, written};

    SD_ACTIVE_REGIONS regions{};
    if (CoreGetHCPType(&port) >= kChipVesper &&
        CoreUpdateAuxImageStatus(&port, regions, true, kAuxVpdNvram) != kSuccess) {
        TcliDebug("%s: Unable to update aux image status!", caller);
        return {StoreResult::SwitchCopies};
    }

    // A restart would take the boot disk away from the running host.
    if (IsConfigureToBootFromSAN(&port)) return {};
    const SD_UINT32 reloaded = SDReloadNvramAndInitFw(port.DeviceHandle, kOnlyPort);
    SetNoRebootRequired(reloaded == SD_OK ? 1 : 0);
    if (reloaded == SD_OK || reloaded == SD_ERR_NOT_ACTIVATED) return {};
    TcliDebug("%s: SDUpdateNVRam failed (0x%x - %s)!", caller, reloaded, SDGetErrorString(reloaded));
    return {StoreResult::Reload, reloaded};
}

/// The status of the step that the caller passes on; any other failure is a failed write.
int ResultOf(const StoreResult& result, StoreResult::Step passedOn) {
    if (result.failedStep == StoreResult::Done) return kSuccess;
    return result.failedStep == passedOn ? static_cast<int>(result.status) : kNvramWriteFailed;
}

}  // namespace

uint32_t IsNoRebootRequired() { return bNoRebootReq; }

void SetNoRebootRequired(uint32_t option) { bNoRebootReq = option; }

support::MutableByteView UsedPart(const SDMDevice& port, NvramImage& image) {
    return support::MutableByteView(image).clamp(0, NvramSize(port));
}

int UpdateHBAParameters(SDMDevice* device, const HBAParameters& parameters) {
    TcliDebug("UpdateHBAParameters: Enter");
    if (device == nullptr) return kAdapterNotFound;
    NvramImage& image = device->DeviceCurrentNVRAM;
    SetParameters(__func__, *device, image, parameters, &FieldUse::update);
    if (kLongRange.has(*device)) {
        TcliDebug("UpdateHBAParameters: New Extended BB Credits (LR) = %d",
                  GetNvramVariable(*device, image, NVRAMVarExtBBCrd4LR));
    }
    const int status = ResultOf(StoreAndReload(__func__, *device, UsedPart(*device, image)), StoreResult::Reload);
    TcliDebug("UpdateHBAParameters: exit %d", status);
    return status;
}

int PostVerifyHBAParameter(SDMDevice* device) {
    return device == nullptr ? kAdapterNotFound : static_cast<int>(ReadNvramImage(*device, CURRENT_MODE));
}

int updateNVRam(SDMDevice* device, support::MutableByteView image, BootSettings bootSettings) {
    if (device == nullptr) return kAdapterNotFound;
    const bool defaults = bootSettings == BootSettings::FromImage;
    TcliDebug("updateNVRam: size=%zu option=%d device id=0x%x", image.size(), defaults,
              device->DeviceChipProperty.DeviceID);

    NvramImage preserved = ToNvramImage(image);
    if (!ReadMissingNvramImages(*device) || PreserveNvramData(*device, preserved, defaults) != kSuccess) {
        TcliDebug("updateNVRam: Unable to preserve NVRAM Data!");
        return kNvramNotPreserved;
    }
    support::CopyBytes(image, preserved);
    if (const int status = ResultOf(StoreAndReload(__func__, *device, image), StoreResult::Write)) return status;

    if (ReadNvramImage(*device, CURRENT_MODE) != SD_OK) {
        TcliDebug("updateNVRam: Unable to query adapter NVRAM after update!");
        return kNvramUnreadable;
    }
    return kSuccess;
}

int GetAdapterNVRAMSettings(const SDMDevice* device, const NvramImage& image, HBAParameters& parameters) {
    if (device == nullptr) return kAdapterNotFound;
    for (const FieldUse& field : kUses) {
        if (!field.read.has(*device)) continue;
        parameters.*field.member = static_cast<int32_t>(GetNvramVariable(*device, image, VariableOf(field)));
    }
    if (parameters.LinkDownTimeout > kLongestLinkDownTimeout) parameters.LinkDownTimeout = 0;
    GetBootFields(*device, image, parameters);
    return kSuccess;
}

int SaveAdapterNVRAMSettings(SDMDevice* device, NvramImage& image, const HBAParameters& parameters,
                             BootSettings bootSettings) {
    if (device == nullptr) return kAdapterNotFound;
    SetParameters(__func__, *device, image, parameters, &FieldUse::save);
    return updateNVRam(device, UsedPart(*device, image), bootSettings);
}

int UpdateNVRAMPortNameAndNodeName(const SDMDevice* device, NvramImage& image, const support::Wwn& nodeName,
                                   const support::Wwn& portName) {
    if (device == nullptr) return kAdapterNotFound;
    SetNvramName(*device, image, NVRAMVarPortName0, portName);
    const uint8_t option = device->DeviceInitialNVRAM[kNodeNameOptionByte] & kNodeNameOptionBit;
    image[kNodeNameOptionByte] = static_cast<uint8_t>((image[kNodeNameOptionByte] & ~kNodeNameOptionBit) | option);
    if (option != 0) SetNvramName(*device, image, NVRAMVarNodeName0, nodeName);
    return kSuccess;
}

}  // namespace mgapi
