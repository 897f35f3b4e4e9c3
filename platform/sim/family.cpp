#include "platform/sim/family.hpp"

#include <algorithm>
#include <array>
#include <iterator>

namespace cvsim {
namespace {

using enum Content;

constexpr uint32_t kOwnBlock = Region::kOwnBlock;
constexpr uint32_t kAdjoining = Region::kAdjoining;
constexpr uint32_t kPortArea = 0x200;
constexpr uint32_t kTable = 0x1000;
constexpr uint32_t kQosTable = 0x8000;
constexpr uint32_t kCode = 0x40000;

constexpr Region Second(uint16_t code, Content content, uint32_t size = kFlashBlockSize) {
    return {.code = code, .content = content, .size = size, .secondary = true};
}

/// The VPD and the NVRAM of two neighbouring ports, which have consecutive codes.
constexpr std::array<Region, 4> PortAreas(uint16_t code, uint32_t start, uint8_t port = 0, bool secondary = false) {
    const auto area = [&](int step, Content content) {
        return Region{static_cast<uint16_t>(code + step),    content,  kPortArea, step == 0 ? start : kAdjoining,
                      static_cast<uint8_t>(port + step / 2), secondary};
    };
    return {area(0, Vpd), area(1, Nvram), area(2, Vpd), area(3, Nvram)};
}

template <size_t... Sizes>
constexpr auto Join(const std::array<Region, Sizes>&... parts) {
    std::array<Region, (Sizes + ...)> all{};
    auto next = all.begin();
    ((next = std::ranges::copy(parts, next).out), ...);
    return all;
}

// clang-format off
constexpr auto kTwoQosTables = std::to_array<Region>({
    {0x87, Qos, kQosTable},
    {0x88, Qos, kQosTable, kAdjoining, 1},
});

constexpr auto kFourQosTables = Join(kTwoQosTables, std::to_array<Region>({
    {0x3C, Qos, kQosTable, kOwnBlock, 2},
    {0x3D, Qos, kQosTable, kAdjoining, 3},
}));

// The library knows the first megabyte by heart. NVRAM and VPD lie behind it, where only the driver looks.
constexpr auto k4GbPlan = Join(std::to_array<Region>({
    {0xFF, Erased, 0x100000, 0},
    {0x07, BootCode, kCode, 0},
    {0x87, Qos, kQosTable, 0x40000},
    {0x88, Qos, kQosTable, 0x48000, 1},
    {0x29, Erased, 0x4000, 0x58000},
    {0x2A, Erased, 0x4000, 0x5C000},
    {0x01, Firmware, 0x80000, 0x80000},
}), PortAreas(0x14, 0x120000));

constexpr auto k8GbPlan = Join(std::to_array<Region>({
    {0xFF, Erased, 0x200000, 0},
    {0x07, BootCode, kCode, 0},
    {0x11, Erased, kCode, 0},
    {0x01, Firmware, kCode, 0x80000},
    {0x12, Erased, 0x20000, 0xC0000},
    {0xA0, Erased, 0x400, 0xE0000},
    {0x87, Qos, kQosTable, 0xF0000},
    {0x88, Qos, kQosTable, 0xF8000, 1},
    {0x13, Preload, 0x10000, 0x100000},
    {0x08, Erased, 0x10000, 0x120000},
    {0x19, Erased, 0x10000, 0x130000},
    {0x18, Erased, 0x400, 0x140000},
    {0x1C, LayoutTable, kTable, 0x141000},
    {0x2B, Erased, 0x8000, 0x148000},
    {0x29, Erased, 0x4000, 0x170000},
    {0x2A, Erased, 0x4000, 0x174000},
}), PortAreas(0x14, 0x120000));

constexpr auto kPewterPlan = Join(std::to_array<Region>({
    {0x1C, LayoutTable, kTable, 0x361000},
    {0x2E, NicBootCode, kCode},
    {0x07, BootCode, kCode},
    {0x01, Firmware, kCode},
    {0x40, ConvergedMpiFirmware, 0x20000},
    {0x41, MpiConfiguration},
    {0x45, EdcFirmware, 0x20000},
    {0x2C, Vpd, kPortArea},
    {0x2D, Vpd, kPortArea, kAdjoining, 1},
    {0x13, Preload},
}), PortAreas(0x14, kOwnBlock), kTwoQosTables);

// The Ethernet side, which the K4K, Tundra and Steppe families share.
constexpr auto kNicPlan = std::to_array<Region>({
    {0x1C, LayoutTable, kTable, 0x3F1000},
    {0x97, NicFirmware, 0x80000, 0x100000},
    {0x70, CrbInit, 0x4000},
    {0x71, ConvergedBoard},
    {0x72, BootLoader, 0x20000},
    {0x73, Pegtune, 0x20000},
    {0x2E, NicBootCode, kCode},
    {0x4F, IscsiBootCode, kCode},
    {0x81, Vpd, 0x400},
    {0x76, DcbxParameters, 0x400},
    {0x85, DcbxParameters, 0x400, kAdjoining, 1},
    {0x65, IscsiParameters, 0x1000},
    {0x69, Erased},
    {0x6E, Erased, 0x1000},
    {0x6F, Erased, 0x2000},
});

constexpr auto kFcoePlan = std::to_array<Region>({
    {0xA2, FcoeBootCode, kCode},
    {0xA4, FcoeFirmware, kCode},
    {0xAA, FcoeNvram, kPortArea},
    {0xAC, FcoeNvram, kPortArea, kAdjoining, 1},
});

constexpr auto kK4kPlan = Join(kNicPlan, std::to_array<Region>({
    {0x74, Erased, 0x80000, 0x100000},  // the firmware's code on chip revision 0x54
    {0x07, BootCode, kCode},
}), PortAreas(0x14, kOwnBlock));

constexpr auto kTundraPlan = Join(kNicPlan, kFcoePlan, std::to_array<Region>({
    {0x07, BootCode, kCode},
    {0x01, Firmware, kCode},
    {0x13, Preload},
    {0x82, Features},
    {0x89, MemoBlock},
    {0xBA, BoardConfiguration},
    {0xD3, MpiFirmware},
}), PortAreas(0x14, kOwnBlock), kTwoQosTables);

constexpr auto kSteppePlan = Join(kNicPlan, kFcoePlan, std::to_array<Region>({
    {0xA3, Erased},
    {0xB1, Erased},
    {0xDF, MemoBlock},
}));

// The MPI and PEP firmware come first of their kinds: a chip's versions are read from the first of each.
constexpr auto kTwoSetPlan = std::to_array<Region>({
    {0x9E, SigningKeys},         Second(0x9F, SigningKeys),
    {0x07, BootCode, kCode},     Second(0x09, BootCode, kCode),
    {0x01, Firmware, kCode},     Second(0x02, Firmware, kCode),
    {0xD3, MpiFirmware},
    {0xD1, PepFirmware},
    {0x95, ImageStatus},         Second(0x96, ImageStatus),
    {0x13, Preload},
    {0xBA, BoardConfiguration},
    {0xCF, PepConfiguration},
    {0xDF, MemoBlock},
});

// Both image sets start from the one MPI and PEP firmware; only the extended MPI firmware and the trunking PEP
// firmware have a copy in each.
constexpr auto kAnvilPlan = Join(kTwoSetPlan, std::to_array<Region>({
    {0x1C, LayoutTable, kTable, 0x3F1000},
    {0xE1, MpiFirmware},         Second(0xE5, MpiFirmware),
    {0x66, PepFirmware},         Second(0x67, PepFirmware),
}), PortAreas(0x14, kOwnBlock), PortAreas(0xD4, kAdjoining, 2),
    PortAreas(0x50, kOwnBlock, 0, true), PortAreas(0xD8, kAdjoining, 2, true), kFourQosTables);

/// The regions of the first image set, and the first copy of each port area: a chip that keeps only one set.
template <const auto& plan>
constexpr auto FirstSetOf() {
    constexpr auto kept = [](const Region& region) { return !region.secondary && region.content != ImageStatus; };
    std::array<Region, std::ranges::count_if(plan, kept)> first{};
    std::ranges::copy_if(plan, first.begin(), kept);
    return first;
}

// A 32 Gb chip that the device library serves with a single image set, unlike the rest of its family.
constexpr auto kFerrulePlan = FirstSetOf<kAnvilPlan>();

// Each copy of the port areas has a block to itself, with every area at the same place in it.
constexpr auto kVesperPlan = Join(kTwoSetPlan, std::to_array<Region>({
    Second(0xF0, MpiFirmware),
    Second(0xF1, PepFirmware),
    {0x1C, LayoutTable, kTable, 0x11000},
    Second(0x107, Preload),
    Second(0x10B, BoardConfiguration),
    Second(0x106, PepConfiguration),
    Second(0x124, MemoBlock),
    {0x11, Erased},              Second(0x0A, Erased),
    {0xD2, PepFirmware},         Second(0x105, PepFirmware),
    {0x101, MpiFirmware},        Second(0x108, MpiFirmware),
    {0x102, PcieSerdes},         Second(0x109, PcieSerdes),
    {0x103, MpiFirmware},        Second(0x10A, MpiFirmware),
    {0x125, AuxiliaryStatus},    Second(0x126, AuxiliaryStatus),
}), PortAreas(0x14, kOwnBlock), PortAreas(0xD4, kAdjoining, 2),
    PortAreas(0x10C, kOwnBlock, 0, true), PortAreas(0x110, kAdjoining, 2, true),
    PortAreas(0x190, kOwnBlock), PortAreas(0x194, kAdjoining, 2),  // the factory defaults
    kFourQosTables);

// clang-format on

constexpr auto k4GbIds = std::to_array<uint16_t>({0x2422, 0x2432, 0x5422, 0x5432, 0x8432});
constexpr auto k8GbIds = std::to_array<uint16_t>({0x2532, 0x2533});
constexpr auto kPewterIds = std::to_array<uint16_t>({0x8001});
constexpr auto kK4kIds = std::to_array<uint16_t>({0x8021, 0x0101});
constexpr auto kTundraIds = std::to_array<uint16_t>({0x2031, 0x2831});
constexpr auto kTundraCnaIds = std::to_array<uint16_t>({0x8031});
// The device library serves neither 0x8041 nor 0x2171, 0x2371 and 0x2061, so nothing tells how their flash differs
// from that of the rest of their family: they are laid out as it is, with both image sets on the 32 Gb chips.
constexpr auto kSteppeIds = std::to_array<uint16_t>({0x8044, 0x8041});
constexpr auto kAnvilIds =
    std::to_array<uint16_t>({0x2261, 0x2071, 0x2271, 0x2871, 0x2971, 0x2A61, 0x2171, 0x2371, 0x2061});
constexpr auto kFerruleIds = std::to_array<uint16_t>({0x2B61});
constexpr auto kVesperIds =
    std::to_array<uint16_t>({0x2281, 0x2081, 0x2089, 0x2181, 0x2189, 0x2289, 0x2381, 0x2389, 0x2881, 0x2981, 0x2989});

constexpr auto kFamilies = std::to_array<Family>({
    {.name = "8gb",
     .deviceIds = k8GbIds,
     .plan = k8GbPlan,
     .flashSize = 0x200000,
     .firmwareKind = 0x04,
     .biosTypeCode = 0x2F,
     .nvramThroughDriver = true,
     .model = "CVE2562",
     .subsystemId = 0x015C,
     .maxSpeed = 8},
    {.name = "4gb",
     .deviceIds = k4GbIds,
     .plan = k4GbPlan,
     .flashSize = 0x200000,
     .firmwareKind = 0x03,
     .biosTypeCode = 0x25,
     .nvramThroughDriver = true,
     .model = "CVE2462",
     .subsystemId = 0x0138,
     .maxSpeed = 4},
    {.name = "pewter",
     .deviceIds = kPewterIds,
     .plan = kPewterPlan,
     .flashSize = 0x400000,
     .firmwareKind = 0x08,
     .biosTypeCode = 0x32,
     .converged = true,
     .model = "CVE8152",
     .subsystemId = 0x017B,
     .maxSpeed = 10},
    {.name = "k4k",
     .deviceIds = kK4kIds,
     .plan = kK4kPlan,
     .biosTypeCode = 0x33,
     .converged = true,
     .model = "CVE8242",
     .subsystemId = 0x0207,
     .maxSpeed = 10},
    {.name = "tundra",
     .deviceIds = kTundraIds,
     .plan = kTundraPlan,
     .firmwareKind = 0x20,
     .model = "CVE2672",
     .subsystemId = 0x0249,
     .maxSpeed = 16},
    {.name = "tundra-cna",
     .deviceIds = kTundraCnaIds,
     .plan = kTundraPlan,
     .firmwareKind = 0x20,
     .converged = true,
     .model = "CVE8362",
     .subsystemId = 0x0243,
     .maxSpeed = 10},
    {.name = "steppe",
     .deviceIds = kSteppeIds,
     .plan = kSteppePlan,
     .firmwareKind = 0x20,
     .biosTypeCode = 0x44,
     .converged = true,
     .model = "CVE8442",
     .subsystemId = 0x0266,
     .maxSpeed = 10},
    {.name = "anvil",
     .deviceIds = kAnvilIds,
     .plan = kAnvilPlan,
     .firmwareKind = 0x40,
     .statusSignature = 0xFACEFADE,
     .model = "CVE2692",
     .subsystemId = 0x029B,
     .maxSpeed = 16},
    {.name = "ferrule",
     .deviceIds = kFerruleIds,
     .plan = kFerrulePlan,
     .firmwareKind = 0x40,
     .model = "CVE2692",
     .subsystemId = 0x029B,
     .maxSpeed = 16},
    {.name = "vesper",
     .deviceIds = kVesperIds,
     .plan = kVesperPlan,
     .firmwareKind = 0x80,
     .statusSignature = 0xFACEFADF,
     .model = "CVE2872",
     .subsystemId = 0x02E9,
     .maxSpeed = 64},
});

static_assert(std::ranges::all_of(kFamilies, [](const Family& family) {
    return std::ranges::all_of(family.plan, [](const Region& region) {
        return region.port < kAreaPorts && static_cast<size_t>(region.content) < kContentCount;
    });
}));

uint32_t BlockAtOrAfter(uint32_t address) {
    return (address + kFlashBlockSize - 1) / kFlashBlockSize * kFlashBlockSize;
}

/// The first block from `address` on at which `size` bytes keep clear of the regions that have a fixed place.
uint32_t FreeBlock(std::span<const Region> fixed, uint32_t address, uint32_t size) {
    address = BlockAtOrAfter(address);
    for (const Region& region : fixed) {
        if (address < region.start + region.size && region.start < BlockAtOrAfter(address + size)) {
            return FreeBlock(fixed, region.start + region.size, size);
        }
    }
    return address;
}

}  // namespace

std::span<const Family> Families() { return kFamilies; }

const Family& FamilyOf(uint16_t deviceId) {
    for (const Family& family : kFamilies) {
        if (std::ranges::count(family.deviceIds, deviceId) != 0) return family;
    }
    return kFamilies.front();
}

std::vector<Region> LayoutOf(const Family& family) {
    std::vector<Region> layout(family.plan.begin(), family.plan.end());
    // Looked over for every region placed in a block of its own, so gathered once.
    std::vector<Region> fixed;
    std::ranges::copy_if(family.plan, std::back_inserter(fixed),
                         [](const Region& region) { return region.start < kAdjoining; });
    uint32_t firstFree = 0;
    uint32_t previousEnd = 0;
    for (Region& region : layout) {
        if (region.start == kOwnBlock) {
            region.start = FreeBlock(fixed, firstFree, region.size);
            firstFree = region.start + region.size;
        } else if (region.start == kAdjoining) {
            region.start = previousEnd;
        }
        previousEnd = region.start + region.size;
    }
    return layout;
}

}  // namespace cvsim
