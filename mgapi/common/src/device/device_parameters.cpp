// The read side of a port's NVRAM parameters.
#include <algorithm>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/device_info.hpp"
#include "mgapi/common/src/device/parameter_table.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/region_update.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

constexpr int32_t kDataRate10Gb = 5;
constexpr int32_t kPointToPointOnly = 1;

/// Replaces what the NVRAM holds where the hardware has no choice, or the value is out of range.
void ApplyFixedValues(const SDMDevice& device, HBAParameters& parameters) {
    if (PassesGate(device, ChipGate::From2Gb) && (isFCoECNA(&device) || isBasaltHBA(&device))) {
        parameters.DataRate = kDataRate10Gb;
    }
    if (CoreGetHCPType(&device) == kChip8001) parameters.ConnectionOptions = kPointToPointOnly;
    // A timeout out of range becomes 0, not the limit: the longest allowed value stays, and one
    // more gives 0.
    if (parameters.LinkDownTimeout > kLongestLinkDownTimeout) parameters.LinkDownTimeout = 0;
}

// The check covers the NvramSize bytes that belong to the chip, since the buffer can be larger
// than its NVRAM.
bool IsValidNvram(SDMDevice& device, NVRAMUPDATETYPE mode) {
    return CoreIsValidNvram(&device, support::ByteView(device.nvram(mode)).clamp(0, NvramSize(device)));
}

}  // namespace

// Decides by chip whether a parameter applies. Gates that use >= depend on the order of the chip
// constants, so the value of a new constant decides which of them it passes. The FcFrom gates name
// their chips, and a new one must be added there by hand.
bool PassesGate(const SDMDevice& device, ChipGate gate) {
    const ChipType chip = CoreGetHCPType(&device);
    switch (gate) {
        case ChipGate::All: return true;
        case ChipGate::From2Gb: return chip >= kChip2300;
        case ChipGate::NoClass: return Get4GbAnd8GbHCPType(&device) == kClassOther;
        case ChipGate::AnyClass: return Get4GbAnd8GbHCPType(&device) > kClassOther;
        case ChipGate::FcFrom16Gb: return chip == kChipTundraFc || chip == kChipAnvil || chip == kChipVesper;
        case ChipGate::FcFrom32Gb: return chip == kChipAnvil || chip == kChipVesper;
        case ChipGate::FromAnvil: return chip >= kChipAnvil;
    }
    // Reached for a value that is none of the enumerators; such a parameter is left out.
    return false;
}

uint32_t NvramSize(const SDMDevice& device) {
    return CoreGetHCPType(&device) < kChip5422 ? kSmallNvramSize : sizeof(NvramImage);
}

// The mode picks the buffer in the device record that receives the image. The size is the chip's,
// so with the small NVRAM the read asks for less than the whole buffer.
SD_UINT32 ReadNvramImage(SDMDevice& device, NVRAMUPDATETYPE mode) {
    return SDGetNVRam(device.DeviceHandle, kOnlyPort, SD_NVRAM_MODE_CURRENT, device.nvram(mode).data(),
                      NvramSize(device));
}

bool ReadMissingNvramImages(SDMDevice& device) {
    // A buffer of zeros counts as not yet read, so an image already there costs no driver call.
    // The initial image comes first, and if reading it fails the current one is not tried.
    return std::ranges::all_of(std::array{INITIAL_MODE, CURRENT_MODE}, [&](NVRAMUPDATETYPE mode) {
        return !support::AllBytesAre(device.nvram(mode), 0) || ReadNvramImage(device, mode) == SD_OK;
    });
}

std::optional<NvramImage> CurrentNvramImage(const SDMDevice& device) {
    if (!support::AllBytesAre(device.DeviceCurrentNVRAM, 0)) return device.DeviceCurrentNVRAM;
    // The device is const, so an image read here goes to the caller and not into the record. The
    // buffer starts as zeros, which is what remains past the end of a small NVRAM.
    NvramImage image{};
    if (SDGetNVRam(device.DeviceHandle, kOnlyPort, SD_NVRAM_MODE_CURRENT, image.data(), NvramSize(device)) != SD_OK)
        return std::nullopt;
    return image;
}

// Reads the image afresh into the buffer for the mode, then fills the caller's structure from it.
// A failed read returns the driver's status unchanged, before any parameter is written.
int GetHBAParamsInfo(SDMDevice* device, HBAParameters& parameters, HBAParamsStructErrorFlags* /*errorFlags*/,
                     NVRAMUPDATETYPE mode) {
    if (device == nullptr) return kAdapterNotFound;
    if (isHCP2431(device)) return kChipUnsupported;
    if (const SD_UINT32 status = ReadNvramImage(*device, mode); status != SD_OK) {
        TcliDebug("GetHBAParamsInfo: Error=0x%x (%s)", status, SDGetErrorString(status));
        return static_cast<int>(status);
    }
    // Only for its log lines: the settings of a damaged image are still shown.
    IsValidNvram(*device, mode);

    const auto read = [&](int variable) {
        return SDGetVariableValue(device->DeviceHandle, device->nvram(mode).data(),
                                  static_cast<EnumNVRAMVar>(variable));
    };
    // A parameter whose gate the chip fails is not written, so its field keeps the value the
    // caller put there.
    for (const ParameterField& field : kParameterFields) {
        if (PassesGate(*device, field.gate)) parameters.*field.member = static_cast<int32_t>(read(field.variable));
    }
    int variable = NVRAMVarBootNodeName0;
    for (auto& byte : parameters.BootPortName) byte = read(variable++);
    // Has to follow the loop, which would otherwise overwrite the fixed values.
    ApplyFixedValues(*device, parameters);
    return kSuccess;
}

// Gives 0 for a null device, a failed read or an image that does not pass the check.
// GetHBAParamsInfo, by contrast, still gives values from such an image. A call also reads the
// current image into the record again.
int GetAdapterMinSupportedSpeed(SDMDevice* device) {
    if (device == nullptr || ReadNvramImage(*device, CURRENT_MODE) != SD_OK) return 0;
    if (!IsValidNvram(*device, CURRENT_MODE)) return 0;
    return static_cast<int>(
        SDGetVariableValue(device->DeviceHandle, device->DeviceCurrentNVRAM.data(), NVRAMVarMinSpeed));
}

}  // namespace mgapi
