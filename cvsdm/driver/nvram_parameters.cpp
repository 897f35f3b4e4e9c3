// Where each numbered parameter lies in an NVRAM image.
#include <cvsdm/sd_nvram.h>

#include <algorithm>
#include <array>

#include "cvsdm/driver/nvram.hpp"

namespace cvsdm {
namespace {

/// A run of bits in the little-endian 32-bit word at `offset`. A parameter that the layout lacks has no bits.
struct Field {
    std::uint16_t offset = 0;
    std::uint8_t bit = 0;
    std::uint8_t length = 0;

    [[nodiscard]] constexpr std::uint32_t mask() const {
        return static_cast<std::uint32_t>(((std::uint64_t{1} << length) - 1) << bit);
    }
};

/// A world-wide name is eight parameters, one for each byte.
constexpr std::uint8_t kNameBytes = 8;

constexpr struct {
    EnumNVRAMVar first;
    std::uint16_t offset;
    std::uint8_t bit;
    std::uint8_t length;
    std::uint8_t count = 1;
} kLayout[] = {
    {NVRAMVarId, 0x0, 0, 32},
    {NVRAMVarVersion, 0x4, 0, 16},
    {NVRAMVarRiscEnableHardLoopID, 0x2C, 0, 1},
    {NVRAMVarEnableFairness, 0x2C, 1, 1},
    {NVRAMVarEnableFullDuplex, 0x2C, 2, 1},
    {NVRAMVarEnableFastPosting, 0x2C, 3, 1},
    {NVRAMVarEnableTargetMode, 0x2C, 4, 1},
    {NVRAMVarDisableInitiatorMode, 0x2C, 5, 1},
    {NVRAMVarEnableADISC, 0x2C, 6, 1},
    {NVRAMVarTargetInquiryData, 0x2C, 7, 1},
    {NVRAMVarEnablePDBCNotify, 0x2C, 8, 1},
    {NVRAMVarNonParticipatingLIP, 0x2C, 9, 1},
    {NVRAMVarDescendingSearchLoopID, 0x2C, 10, 1},
    {NVRAMVarAcquireLoopIDInLIPA, 0x2C, 11, 1},
    {NVRAMVarStopPortQOnFullStatus, 0x2C, 12, 1},
    {NVRAMVarFullLoginAfterLIP, 0x2C, 13, 1},
    {NVRAMVarNodeNameOption, 0x2C, 14, 1},
    {NVRAMVarFramePayloadSize, 0xC, 0, 16},
    {NVRAMVarMaxIocbAllocation, 0x10, 0, 16},
    {NVRAMVarExecutionThrottle, 0xE, 0, 16},
    {NVRAMVarRetryCount, 0x24, 0, 8},
    {NVRAMVarPortName0, 0x14, 0, 8, kNameBytes},
    {NVRAMVarAdapterHardLoopID, 0x12, 0, 16},
    {NVRAMVarLoginTimeout, 0x2A, 0, 16},
    {NVRAMVarNodeName0, 0x1C, 0, 8, kNameBytes},
    {NVRAMVarTimerOperationMode, 0x30, 0, 4},
    {NVRAMVarInitConfigMode, 0x30, 4, 3},
    {NVRAMVarEnableNonPartOnLIHAFailure, 0x30, 7, 1},
    {NVRAMVarEnableClass2, 0x30, 8, 1},
    {NVRAMVarEnableAck0, 0x30, 9, 1},
    {NVRAMVarEnableFCTape, 0x30, 12, 1},
    {NVRAMVarInterruptDelayTimer, 0x28, 0, 16},
    {NVRAMVarEnableReadXfrRdy, 0x34, 0, 1},
    {NVRAMVarFcpRspPayload, 0x34, 4, 2},
    {NVRAMVarRecvOutOfOrderDataBit, 0x34, 6, 1},
    {NVRAMVarDataRate, 0x34, 13, 3},
    {NVRAMVarDisableBIOS, 0x100, 1, 1},
    {NVRAMVarEnableSelectableBoot, 0x100, 3, 1},
    {NVRAMVarDisableRISCCodeLoad, 0x100, 4, 1},
    {NVRAMVarEnableLIPFullLogin, 0x100, 10, 1},
    {NVRAMVarEnableTargetReset, 0x100, 11, 1},
    {NVRAMVarBootNodeName0, 0x114, 0, 8, kNameBytes},
    {NVRAMVarBootLUNNumber, 0x11C, 0, 16},
    {NVRAMVarResetDelay, 0x148, 0, 8},
    {NVRAMVarPortDownRetryCount, 0x154, 0, 16},
    {NVRAMVarMaximumLUNsPerTarget, 0x150, 0, 16},
    {NVRAMVarSelectiveLogin, 0x144, 0, 1},
    {NVRAMVarEnableAltBootDevice, 0x144, 1, 1},
    {NVRAMVarEnableBootOrderList, 0x144, 3, 1},
    {NVRAMVarEnableSelectiveLUN, 0x144, 5, 1},
    {NVRAMVarForceWorldLogin, 0x144, 7, 1},
    {NVRAMVarLinkDownTimeout, 0x156, 0, 16},
    {NVRAMVarAlt1BootPortName0, 0x120, 0, 8, kNameBytes},
    {NVRAMVarAlt1BootLUNNumber, 0x128, 0, 16},
    {NVRAMVarAlt2BootPortName0, 0x12C, 0, 8, kNameBytes},
    {NVRAMVarAlt2BootLUNNumber, 0x134, 0, 16},
    {NVRAMVarAlt3BootPortName0, 0x138, 0, 8, kNameBytes},
    {NVRAMVarAlt3BootLUNNumber, 0x140, 0, 16},
    {NVRAMVarSubSystemVendorID0, 0x1F8, 0, 16},
    {NVRAMVarSubSystemDeviceID0, 0x1FA, 0, 16},
    {NVRAMVarSubSystemVendorID1, 0x1F8, 0, 16},
    {NVRAMVarSubSystemDeviceID1, 0x1FA, 0, 16},
    {NVRAMVarCheckSum, 0x1FC, 0, 32},
    {NVRAMVarEnableFabricAssigWWPN, 0x2C, 6, 1},
    {NVRAMVarEnableFabricAssgBootLun, 0x19C, 0, 1},
    {NVRAMVarEnableDPort, 0x2C, 7, 1},
    {NVRAMVarExtBBCrd4LR, 0x196, 0, 1},
    {NVRAMVarEnableDistanceSupport, 0x196, 2, 4},
    {NVRAMVarMinSpeed, 0xC0, 0, 8},
    {NVRAMVarPreferFCP, 0x196, 6, 1},
    {NVRAMVarDisableScm, 0x196, 7, 1},
    {NVRAMVarScmrDriverDefault, 0xB4, 0, 1},
    {NVRAMVarScmrDefaultQueue, 0xB4, 1, 1},
    {NVRAMVarScmrDriverThrottling, 0xB4, 2, 1},
    {NVRAMVarScmrProfile, 0xB5, 0, 8},
};

constexpr auto kFields = [] {
    std::array<Field, NVRAMVarEnd> fields{};
    for (const auto& row : kLayout) {
        for (std::size_t i = 0; i < row.count; ++i) {
            fields[row.first + i] = {static_cast<std::uint16_t>(row.offset + i), row.bit, row.length};
        }
    }
    return fields;
}();

/// The identifier is a text: nothing follows its first zero byte.
std::uint32_t CutAtZeroByte(le32 characters) {
    const OutBytes bytes = support::MutableBytesOf(characters);
    std::fill(std::ranges::find(bytes, 0), bytes.end(), 0);
    return characters;
}

}  // namespace

std::uint32_t cvfcapi_get_nvram_param(InBytes nvram, std::uint32_t nvar) {
    if (nvar >= kFields.size()) return 0;
    const Field& field = kFields[nvar];
    return (nvram.read<le32>(field.offset).value_or(0) & field.mask()) >> field.bit;
}

DriverStatus cvfcapi_set_nvram_param(OutBytes nvram, std::uint32_t nvar, std::uint32_t setto) {
    if (nvar >= kFields.size()) return kDriverInvalidParameter;
    const Field& field = kFields[nvar];
    const auto word = nvram.read<le32>(field.offset);
    if (!word) return kDriverInvalidParameter;
    if (setto == cvfcapi_get_nvram_param(nvram, nvar)) return kDriverOk;

    const std::uint32_t value = nvar == NVRAMVarId ? CutAtZeroByte(setto) : setto;
    nvram.write(field.offset, le32((*word & ~field.mask()) | ((value << field.bit) & field.mask())));
    return kDriverOk;
}

}  // namespace cvsdm
