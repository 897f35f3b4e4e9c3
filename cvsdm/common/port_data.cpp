#include "cvsdm/common/port_data.hpp"

#include <cvsdm/sd_constants.h>

#include "cvsdm/driver/semaphores.hpp"
#include "cvsdm/driver/versions.hpp"
#include "formats/al_pa.hpp"

namespace cvsdm {
namespace {

// A newer driver reports the code of its highest speed. Each row gives that speed and the two below it.
struct SpeedRule {
    uint32_t bits;
    uint32_t mask;
    bool exact = false;
};

constexpr auto kSpeedRules = std::to_array<SpeedRule>({
    {SD_SPEED_64GBIT, 0xE0},
    {SD_SPEED_32GBIT, 0x70},
    {SD_SPEED_16GBIT, 0x38},
    {SD_SPEED_10GBIT, 0x04, true},
    {SD_SPEED_8GBIT, 0x1A},
    {SD_SPEED_4GBIT, 0x0B},
    {SD_SPEED_2GBIT, 0x03},
    {SD_SPEED_1GBIT, 0x01},
});

constexpr ChipSet kChipsWithoutFlashVersions{0x0101, 0x8021};

}  // namespace

uint32_t SupportedSpeedMask(const cv_priv_db& port, uint32_t driverSpeeds) {
    if (cvfcapi_is_new_speed_defs(port) != kDriverOk) return driverSpeeds;
    for (const SpeedRule& rule : kSpeedRules) {
        if ((rule.exact ? driverSpeeds : driverSpeeds & rule.bits) == rule.bits) return rule.mask;
    }
    return 0;
}

void CompleteFlashVersions(const cv_priv_db& port, cv_hba_node& node) {
    if (port.isIn(kChipsWithoutFlashVersions)) cvfcapi_read_flash_versions(port.parent ? *port.parent : port, node);
}

std::optional<uint8_t> LoopAddress(uint8_t deviceFlags, uint16_t loopId) {
    if ((deviceFlags & SD_CONTROL_FLAG_FABRIC) != 0) return std::nullopt;
    return formats::AlPaOfLoopId(loopId);
}

EXT_DEST_ADDR DestinationByPortName(WwnView wwpn) {
    EXT_DEST_ADDR destination{};
    std::ranges::copy(wwpn, destination.DestAddr.begin());
    destination.DestType = SD_ADDRESS_PORT_WWN;
    return destination;
}

NewestEvents TakeNewestEvents(const cv_priv_db& port, size_t room) {
    NewestEvents newest;
    uint32_t count = 0;
    {
        const SemaphoreLock lock(api_dbupdate_sem_id);
        cvfcapi_empty_sh_portevq(api_library_instance, port, newest.batch, count);
    }
    newest.count = std::min<size_t>(count, room);
    newest.first = count - newest.count;
    return newest;
}

}  // namespace cvsdm
