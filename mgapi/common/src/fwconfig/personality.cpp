#include "mgapi/common/src/fwconfig/personality.hpp"

#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/common/src/fwconfig/area.hpp"
#include "mgapi/common/src/fwconfig/assumed_layouts.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

using assumed::FeatureConfig;

constexpr AreaFormat kFeatureConfig{"Feature configuration", FeatureConfig::kSignature, sizeof(FeatureConfig)};
constexpr size_t kPersonalityOffset = offsetof(FeatureConfig, personality);

int RequireTundra(const SDMDevice* device) { return RequirePortOf(device, {kChipTundraCna, kChipTundraFc}); }

uint8_t FeatureMaskOf(support::ByteView region) {
    constexpr unsigned kShift = 22;
    constexpr uint32_t kBits = 0x3;
    return region.read<support::le32>(offsetof(FeatureConfig, features)).value_or(0) >> kShift & kBits;
}

}  // namespace

int GetAdapterFeatureMask(const SDMDevice* device, uint8_t& mask) {
    if (const int status = RequireTundra(device)) return status;
    support::Bytes region;
    if (const int status = ReadWholeRegion(device, kRegionFeatureConfig, region)) return status;
    mask = FeatureMaskOf(region);
    return kSuccess;
}

bool CheckTundraPersonalityChangeOption(const SDMDevice* device) {
    uint8_t mask = 0;
    return GetAdapterFeatureMask(device, mask) == kSuccess && mask == kMaskAllowsPersonalityChange;
}

int GetAdapterFeatureConfigArea(const SDMDevice* device, uint8_t& personality) {
    if (const int status = RequireTundra(device)) return status;
    ConfigArea area(*device, kFeatureConfig, kRegionFeatureConfig);
    if (const int status = area.load()) return status;
    personality = area.table()[kPersonalityOffset];
    return kSuccess;
}

int SetAdapterFeatureConfigArea(const SDMDevice* device, uint8_t personality) {
    if (const int status = RequireTundra(device)) return status;
    if (personality != kPersonalityFc && personality != kPersonalityCna) return kInvalidSetting;
    ConfigArea area(*device, kFeatureConfig, kRegionFeatureConfig);
    if (const int status = area.load()) return status;
    if (FeatureMaskOf(area.table()) != kMaskAllowsPersonalityChange) return kChangeNotPermitted;
    area.table()[kPersonalityOffset] = personality;
    return area.store();
}

}  // namespace mgapi
