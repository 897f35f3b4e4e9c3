/*
 * Reads, changes and seals NVRAM images held in memory. Named variables go through the device
 * library, which needs the port's handle to find them; names and subsystem IDs are put together
 * from such variables. Setting a variable here does not renew the checksum, so
 * ComputeNVRAMDataChecksum has to run after the last change.
 */
#include "mgapi/core/nvram_image.hpp"

#include "support/checksum.hpp"

namespace mgapi {
namespace {

// Relies on the eight variables of a name having consecutive enum values.
EnumNVRAMVar NameByte(EnumNVRAMVar first, size_t index) { return static_cast<EnumNVRAMVar>(first + index); }

}  // namespace

uint32_t ComputeNVRAMDataChecksum(support::MutableByteView image) {
    if (image.data() == nullptr) return 0;
    if (image.size() == kSmallNvramSize) {
        // If the first 255 bytes sum to 0x34, the last becomes 0xCC and the full 0xFFFFFFCC is
        // returned.
        const uint32_t check = 0U - support::Sum8(image.first(kSmallNvramSize - 1));
        image.back() = static_cast<uint8_t>(check);
        return check;
    }
    if (image.size() < sizeof(NvramImage)) return SD_ERR_BUFFER_TOO_SMALL;
    // The check word itself is left out of the sum, so running this again on an unchanged image
    // gives the same result.
    const uint32_t check = 0U - support::Sum32(image.first(kNvramCheckWordOffset));
    image.write(kNvramCheckWordOffset, support::le32(check));
    return check;
}

uint32_t GetNvramVariable(const SDMDevice& port, const NvramImage& image, EnumNVRAMVar variable) {
    return SDGetVariableValue(port.DeviceHandle, image.data(), variable);
}

void SetNvramVariable(const SDMDevice& port, NvramImage& image, EnumNVRAMVar variable, uint32_t value) {
    SDSetVariableValue(port.DeviceHandle, image.data(), variable, value);
}

support::Wwn GetNvramName(const SDMDevice& port, const NvramImage& image, EnumNVRAMVar first) {
    support::Wwn name;
    for (size_t i = 0; i < name.bytes.size(); ++i) {
        name.bytes[i] = static_cast<uint8_t>(GetNvramVariable(port, image, NameByte(first, i)));
    }
    return name;
}

void SetNvramName(const SDMDevice& port, NvramImage& image, EnumNVRAMVar first, const support::Wwn& name) {
    for (size_t i = 0; i < name.bytes.size(); ++i) SetNvramVariable(port, image, NameByte(first, i), name.bytes[i]);
}

NvramSubsystemIds GetNvramSubsystemIds(const SDMDevice& port, const NvramImage& image) {
    return {.vendor = static_cast<uint16_t>(GetNvramVariable(port, image, NVRAMVarSubSystemVendorID1)),
            .device = static_cast<uint16_t>(GetNvramVariable(port, image, NVRAMVarSubSystemDeviceID1))};
}

NvramSubsystemIds GetNvramSubsystemIds(const SDMDevice& port) {
    return GetNvramSubsystemIds(port, port.DeviceCurrentNVRAM);
}

NvramImage ToNvramImage(support::ByteView region) {
    NvramImage image{};
    support::CopyBytes(image, region);
    return image;
}

}  // namespace mgapi
