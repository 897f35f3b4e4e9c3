#include "mgapi/common/src/fwconfig/fec.hpp"

#include <cvsdm/sd_api.h>

#include "mgapi/common/src/fwconfig/area.hpp"
#include "mgapi/common/src/fwconfig/board_config.hpp"
#include "mgapi/common/src/monitor/link_status.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {

using formats::kFecEnabled;
using formats::kFecOffset;

int GetAdapterFECSupportInfo(const SDMDevice* device, HostFECSupportData& data) {
    if (!device) return kAdapterNotFound;
    support::Bytes settings;
    if (const int status = ReadPortSettings(*device, kFecOffset, settings)) return status;
    data.NumberOfPorts = formats::kBoardPorts;
    for (size_t port = 0; port < formats::kBoardPorts; ++port) data.FECPort[port] = settings[port] & kFecEnabled;
    return kSuccess;
}

int ConfigureAdapterFECSupport(const SDMDevice* device, const HostFECSupportData& data) {
    if (const int status = RequirePortOf(device, {kChipTundraFc, kChipAnvil, kChipVesper})) return status;
    const auto setting = support::ByteView(data.FECPort).read<uint8_t>(data.PortNumber - 1U);
    if (!setting) return kInvalidArgument;
    return WritePortSetting(*device, data.PortNumber, kFecOffset, kFecEnabled, *setting != 0 ? kFecEnabled : 0);
}

int ResetFECCounters(const SDMDevice* device) { return ResetFwPrivStatsCounters(device, SD_PRIV_STATS_CLEAR_FEC); }

}  // namespace mgapi
