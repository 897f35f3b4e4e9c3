// The adapter families, and how each lays out its flash.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace cvsim {

inline constexpr uint32_t kFlashBlockSize = 0x10000;

/// What a region holds when it leaves the factory.
enum class Content : uint8_t {
    Erased,
    LayoutTable,
    BootCode,
    FcoeBootCode,
    NicBootCode,
    IscsiBootCode,
    Firmware,
    FcoeFirmware,
    NicFirmware,
    MpiFirmware,
    ConvergedMpiFirmware,
    MpiConfiguration,
    EdcFirmware,
    PepFirmware,
    PepConfiguration,
    Preload,
    BoardConfiguration,
    PcieSerdes,
    SigningKeys,
    CrbInit,
    Pegtune,
    BootLoader,
    Features,
    ConvergedBoard,
    DcbxParameters,
    IscsiParameters,
    MemoBlock,
    ImageStatus,
    AuxiliaryStatus,
    Vpd,
    Nvram,
    FcoeNvram,
    Qos,
};

/// How many kinds of content there are: `Qos` stands last.
inline constexpr size_t kContentCount = static_cast<size_t>(Content::Qos) + 1;

/// How many ports of a chip have areas of their own.
inline constexpr uint8_t kAreaPorts = 4;

struct Region {
    // Values of `start` in a family's plan that leave the address to `LayoutOf`.
    static constexpr uint32_t kOwnBlock = UINT32_MAX;
    static constexpr uint32_t kAdjoining = UINT32_MAX - 1;

    uint16_t code = 0;
    Content content = Content::Erased;
    uint32_t size = kFlashBlockSize;
    uint32_t start = kOwnBlock;
    uint8_t port = 0;        ///< whose NVRAM, VPD or QoS table it is, from 0 to below `kAreaPorts`
    bool secondary = false;  ///< belongs to the second image set, or is the second copy of an area
};

struct Family {
    std::string_view name;
    std::span<const uint16_t> deviceIds;
    std::span<const Region> plan;
    uint32_t flashSize = 0x1000000;
    uint32_t firmwareKind = 0;     ///< the `supported` word of its firmware header
    uint8_t biosTypeCode = 0x40;   ///< of BIOS images for its chips that have no code of their own
    uint32_t statusSignature = 0;  ///< of its image-status records; 0 with a single image set
    bool converged = false;
    bool nvramThroughDriver = false;

    // What an adapter gets unless its description says otherwise.
    std::string_view model;
    uint16_t subsystemId = 0;
    uint32_t maxSpeed = 0;
};

std::span<const Family> Families();

/// An id that no family lists gets the 8 Gb family, so that a host can hold an adapter that the library refuses.
const Family& FamilyOf(uint16_t deviceId);

/// The family's regions, each at its address.
std::vector<Region> LayoutOf(const Family& family);

}  // namespace cvsim
