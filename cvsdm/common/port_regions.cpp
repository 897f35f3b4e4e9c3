#include "cvsdm/common/port_regions.hpp"

#include <array>

#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/versions.hpp"

namespace cvsdm {
namespace {

struct RegionPair {
    uint32_t primary;
    uint32_t secondary;

    uint32_t of(RegionCopy copy) const { return copy == RegionCopy::kPrimary ? primary : secondary; }
};

struct FunctionRegions {
    RegionPair vpd;
    RegionPair nvram;
    uint32_t qos;
};

constexpr auto kRegionsByFunction = std::to_array<FunctionRegions>({
    {.vpd = {20, 268}, .nvram = {21, 269}, .qos = 135},
    {.vpd = {22, 270}, .nvram = {23, 271}, .qos = 136},
    {.vpd = {212, 272}, .nvram = {213, 273}, .qos = 60},
    {.vpd = {214, 274}, .nvram = {215, 275}, .qos = 61},
});

constexpr ChipSet kChipsWithFcoeNvram{0x8031, 0x8044};
constexpr std::array kFcoeNvramRegions{kRegionFcoeNvram0, kRegionFcoeNvram1};

// Current chips have up to four ports. Older ones have two, on the even and the odd PCI functions.
size_t PortIndex(const cv_priv_db& port) {
    const size_t function = port.adapter().pci_func_num;
    if (!port.isIn(kCurrentChips)) return function % 2;
    return function < kRegionsByFunction.size() ? function : 0;
}

}  // namespace

uint32_t NvramRegion(const cv_priv_db& port, RegionCopy copy) {
    if (port.isIn(kChipsWithFcoeNvram)) return kFcoeNvramRegions[PortIndex(port)];
    return kRegionsByFunction[PortIndex(port)].nvram.of(copy);
}

uint32_t VpdRegion(const cv_priv_db& port, RegionCopy copy) { return kRegionsByFunction[PortIndex(port)].vpd.of(copy); }

uint32_t QosRegion(const cv_priv_db& port) { return kRegionsByFunction[PortIndex(port)].qos; }

std::optional<uint32_t> PartnerRegion(uint32_t region) {
    for (const FunctionRegions& regions : kRegionsByFunction) {
        for (const RegionPair& pair : {regions.vpd, regions.nvram}) {
            if (region == pair.primary) return pair.secondary;
            if (region == pair.secondary) return pair.primary;
        }
    }
    return std::nullopt;
}

ActiveCopy QueryActiveCopy(const cv_priv_db& port) {
    if (!port.isIn(kDualCopyChips)) return {};
    cv_active_regions regions{};
    const DriverStatus status = cvfcapi_get_active_regions(port, regions);
    return {.status = status,
            .copy = regions.ActiveVpdNvram == kActivePrimary ? RegionCopy::kPrimary : RegionCopy::kSecondary,
            .recorded = regions.ActiveVpdNvram != 0};
}

}  // namespace cvsdm
