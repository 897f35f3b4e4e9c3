// What the adapter must be told after a flash region has been written.
#include <algorithm>

#include "cvsdm/driver/channel.hpp"
#include "cvsdm/driver/flash.hpp"

namespace cvsdm {
namespace {

constexpr std::uint32_t kRegionSecondaryFirmware = 2;
constexpr std::uint32_t kRegionMpiConfig = 65;
constexpr std::uint32_t kRegionSecondaryNvram0 = 81;
constexpr std::uint32_t kRegionSecondaryNvram1 = 83;
constexpr std::uint32_t kRegionOlderNicFirmware = 116;
constexpr std::uint32_t kRegionNicFirmware = 151;
constexpr std::uint32_t kRegionFcoeFirmware = 164;
constexpr std::uint32_t kRegionSecondaryNvram2 = 217;
constexpr std::uint32_t kRegionSecondaryNvram3 = 219;

constexpr struct SubCode {
    std::uint32_t activation;
    std::uint32_t subCode;
} kSubCodes[] = {
    {kActivateChipReset, kResetFirmware},       {kActivateMpiReset, kResetMpi},
    {kActivateContextReset, kResetFcoeContext}, {kActivateVersionRefresh, kResetRefreshVersions},
    {kActivateLinkReset, kResetLink},
};

enum class Ports : std::uint8_t { ThisOne, All };

struct Rule {
    std::array<std::uint32_t, 4> regions;  ///< 0 fills the places that are left.
    ChipSet chips;
    std::uint32_t activation;
    Ports ports = Ports::ThisOne;
};

constexpr std::array kNvramRegions{kRegionNvram0, kRegionNvram1, kRegionNvram2, kRegionNvram3};
constexpr std::array kSecondaryNvramRegions{kRegionSecondaryNvram0, kRegionSecondaryNvram1, kRegionSecondaryNvram2,
                                            kRegionSecondaryNvram3};

constexpr Rule kRules[] = {
    {{kActivateVersionRefresh}, kAllChips, kActivateVersionRefresh, Ports::All},
    {{kRegionFirmware}, kDriverVpdChips | kFcFlashLayoutChips | kChip8001, kActivateChipReset, Ports::All},
    {{kRegionSecondaryFirmware}, kCurrentChips, kActivateChipReset, Ports::All},
    {kNvramRegions, kFcFlashLayoutChips | kChip8001, kActivateChipReset},
    {kNvramRegions, kChips8021And8044, kActivateContextReset},
    {{kRegionMpiFirmware, kRegionMpiConfig, kRegionEdcFirmware}, kChip8001, kActivateMpiReset},
    {kSecondaryNvramRegions, kCurrentChips, kActivateChipReset},
    {{kRegionOlderNicFirmware, kRegionNicFirmware}, kChips8021And8044, kActivateChipReset},
    {{kRegionNicFirmware}, kChip8031, kActivateMpiReset},
    {{kRegionFcoeFirmware}, kChip8031, kActivateChipReset, Ports::All},
    {{kRegionFcoeNvram0, kRegionFcoeNvram1}, kChip8031, kActivateChipReset},
    {{kRegionFcoeNvram0, kRegionFcoeNvram1}, ChipSet{0x8044}, kActivateContextReset},
    {{kActivateChipReset}, kAllChips - kFixedLayoutChips, kActivateChipReset},
    {{kActivateLinkReset}, kAllChips - kFixedLayoutChips, kActivateLinkReset},
};

constexpr ChipSet kQuadPortChips{0x2071, 0x2081, 0x2089};

const Rule* FindRule(const Trace& trace, const cv_priv_db& record, std::uint32_t region) {
    bool otherChipsNeedIt = false;
    for (const Rule& rule : kRules) {
        if (region == 0 || std::ranges::find(rule.regions, region) == rule.regions.end()) continue;
        if (record.isIn(rule.chips)) return &rule;
        otherChipsNeedIt = true;
    }
    if (otherChipsNeedIt && !record.isIn(kFixedLayoutChips)) {
        trace.error("): Invalid Region for reset, Region=", Hex{region});
    }
    return nullptr;
}

DriverStatus ActivateOtherPorts(const Trace& trace, const cv_priv_db& record, std::uint32_t activation) {
    const unsigned expected = record.isIn(kQuadPortChips) ? 3 : 1;
    unsigned reached = 0;
    // Each sibling once: on a four-port chip "the other port of this PCI device" is one of ports 3 and 4, so taking
    // it and then ports 3 and 4 would reset one port twice, or the written port a second time.
    for (const cv_priv_db& other : cvfcapi_pdb) {
        if (!IsSiblingPort(record, other)) continue;
        ++reached;
        if (const DriverStatus status = cvfcapi_activate_region(other, activation)) {
            return trace.fail(status, ": activation callback failed for port ", reached, ". status=", status);
        }
        if (!record.isIn(kQuadPortChips)) break;
    }
    if (reached < expected) trace.error("): port ", reached + 1, " does not present.");
    return kDriverOk;
}

}  // namespace

DriverStatus cvfcapi_activate_region(const cv_priv_db& record, std::uint32_t region) {
    const auto* row = std::ranges::find(kSubCodes, region, &SubCode::activation);
    if (row == std::end(kSubCodes)) return kDriverInvalidParameter;
    return Call<Callback::ResetFw>(
        {__func__, "): reset fw failed. status="}, record, [&](auto& request) { request.sub_code = row->subCode; },
        kNothing);
}

DriverStatus cvfcapi_reset_region(const cv_priv_db& record, std::uint32_t region) {
    TraceScope trace(__func__, record);
    const Rule* rule = FindRule(trace, record, region);
    if (rule == nullptr) return trace.leave(kDriverOk);

    trace.info(": Performing Region reset.");
    if (const DriverStatus status = cvfcapi_activate_region(record, rule->activation)) {
        return trace.check(status, "): activation callback failed. status=");
    }
    return trace.leave(rule->ports == Ports::All ? ActivateOtherPorts(trace, record, rule->activation) : kDriverOk);
}

}  // namespace cvsdm
