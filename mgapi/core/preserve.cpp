#include "mgapi/core/preserve.hpp"

#include <initializer_list>

#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/nvram_image.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

struct Area {
    size_t offset;
    size_t size;
};

constexpr Area kEnodeMac{kNvramEnodeMacOffset, kNvramMacSize};
constexpr Area kSecondMac{352, kNvramMacSize};
constexpr Area kAlternateNames{384, 16};
constexpr Area kFirmwareSettings{128, 128};
constexpr Area kFirmwareTrailer{488, 15};
constexpr Area kFirmware54xxSettings{476, 4};
constexpr int k4GbType54xx = 2;

// The switches that go with the alternate names.
constexpr size_t kAlternateModeByte = 257;
constexpr uint8_t kAlternateModeBits = 0xE0;
constexpr size_t kAlternateStateByte = 259;
constexpr uint8_t kAlternateStateCleared = 0x01;
constexpr uint8_t kAlternateStateKept = 0x02;

constexpr size_t kOptionRomSize = 0x100000;
constexpr Area kUnusedLowWindow{0x40000, 0x40000};
constexpr Area kUnusedHighWindow{0xC0000, 0x40000};

void CopyAreas(support::MutableByteView to, support::ByteView from, std::initializer_list<Area> areas) {
    for (const Area& area : areas) to.writeBytes(area.offset, from.clamp(area.offset, area.size));
}

void CopyBits(uint8_t& to, uint8_t from, uint8_t mask) { to = static_cast<uint8_t>((to & ~mask) | (from & mask)); }

/// Copies named variables from one image into another.
struct VariableCopier {
    const SDMDevice& port;
    NvramImage& to;
    const NvramImage& from;

    void values(std::initializer_list<EnumNVRAMVar> variables) const {
        for (const EnumNVRAMVar variable : variables) {
            SetNvramVariable(port, to, variable, GetNvramVariable(port, from, variable));
        }
    }
    void names(std::initializer_list<EnumNVRAMVar> firsts) const {
        for (const EnumNVRAMVar first : firsts) SetNvramName(port, to, first, GetNvramName(port, from, first));
    }
};

bool IsFrom16Gb(const SDMDevice& port) {
    return CoreGetHCP16GbType(&port) || CoreGetHCP32GbType(&port) || CoreGetHCP64GbType(&port);
}

void PreserveBootSettings(const SDMDevice& port, NvramImage& image) {
    const VariableCopier copy{port, image, port.DeviceCurrentNVRAM};
    copy.values({NVRAMVarDisableBIOS, NVRAMVarDisableLUNs, NVRAMVarEnableSelectableBoot});
    if (CoreIsHostSystemEFISupportedType()) {
        copy.values({NVRAMVarSelectiveLogin, NVRAMVarEnableSelectiveLUN, NVRAMVarEnableAltBootDevice,
                     NVRAMVarEnableBootOrderList, NVRAMVarForceWorldLogin});
        copy.names({NVRAMVarFcodeBootPortName0});
    }
    copy.names(
        {NVRAMVarBootNodeName0, NVRAMVarAlt1BootPortName0, NVRAMVarAlt2BootPortName0, NVRAMVarAlt3BootPortName0});
    copy.values(
        {NVRAMVarBootLUNNumber, NVRAMVarAlt1BootLUNNumber, NVRAMVarAlt2BootLUNNumber, NVRAMVarAlt3BootLUNNumber});
    if (IsFrom16Gb(port)) copy.values({NVRAMVarEnableFabricAssigWWPN, NVRAMVarEnableFabricAssgBootLun});
    copy.values({NVRAMVarPCIParityDisable, NVRAMVarEnableExtendedLogging});
}

}  // namespace

int PreserveNvramData(const SDMDevice& port, NvramImage& image, bool defaults) {
    PreserveNvramNames(port, image, port.DeviceInitialNVRAM);
    if (!defaults) PreserveBootSettings(port, image);

    const NvramImage& current = port.DeviceCurrentNVRAM;
    const int type4Gb = CoreGetHCP4GbType(&port);
    const bool converged = CoreGetHCP80xxType(&port) != 0;
    if (type4Gb != 0) PreserveFirmwareNVRAMData(type4Gb, image, current);
    if (type4Gb != 0 || CoreGetHCP8GbType(&port) || IsFrom16Gb(port) || converged) {
        PreserveAltWWNNVRAMData(image, current);
    }
    if (converged) PreserveMACAddressNVRAMData(image, current);
    return kSuccess;
}

void PreserveNvramNames(const SDMDevice& port, NvramImage& image, const NvramImage& existing) {
    const VariableCopier copy{port, image, existing};
    copy.names({NVRAMVarPortName0});
    copy.values({NVRAMVarNodeNameOption});
    if (GetNvramVariable(port, existing, NVRAMVarNodeNameOption) != 0) copy.names({NVRAMVarNodeName0});
}

int PreserveMACAddressNVRAMData(NvramImage& image, const NvramImage& existing) {
    CopyAreas(image, existing, {kEnodeMac, kSecondMac});
    return kSuccess;
}

int PreserveAltWWNNVRAMData(NvramImage& image, const NvramImage& existing) {
    CopyAreas(image, existing, {kAlternateNames});
    CopyBits(image[kAlternateModeByte], existing[kAlternateModeByte], kAlternateModeBits);
    CopyBits(image[kAlternateStateByte], existing[kAlternateStateByte], kAlternateStateKept);
    CopyBits(image[kAlternateStateByte], 0, kAlternateStateCleared);
    return kSuccess;
}

int PreserveFirmwareNVRAMData(int type, NvramImage& image, const NvramImage& existing) {
    CopyAreas(image, existing, {kFirmwareSettings, kFirmwareTrailer});
    if (type == k4GbType54xx) CopyAreas(image, existing, {kFirmware54xxSettings});
    return kSuccess;
}

int PreserveOptionROMUnusedData(support::MutableByteView newImage, support::ByteView existingImage) {
    if (newImage.size() < kOptionRomSize || existingImage.size() < kOptionRomSize) return kCoreFailure;
    CopyAreas(newImage, existingImage, {kUnusedLowWindow, kUnusedHighWindow});
    return kSuccess;
}

}  // namespace mgapi
