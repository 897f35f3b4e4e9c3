/*
 * Answers two queries about an adapter port: its place on the PCI bus and its firmware's private
 * statistics. The first takes its values from the data cached in the device and asks the driver
 * only for a status. The second reads a fresh block from the driver and copies selected runs of
 * counters to the caller.
 */
#include "mgapi/core/port_properties.hpp"

#include <cstddef>

#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi {
namespace {

constexpr std::array<uint16_t, 8> kPortOfPciFunction{1, 2, 1, 2, 2, 2, 1, 2};

/// A run of counters, by the offsets of its first and last.
struct CounterRun {
    size_t first;
    size_t last;
};

// Fields outside these runs are not copied, so they keep what the caller's structure held.
constexpr CounterRun kMaintainedCounters[] = {
    {offsetof(SFWPRIVATESTATS, LinkFailCnt), offsetof(SFWPRIVATESTATS, LinkDownLossRcvClk)},
    {offsetof(SFWPRIVATESTATS, PortCfgChg), offsetof(SFWPRIVATESTATS, PortCfgChg)},
    {offsetof(SFWPRIVATESTATS, RspQFull), offsetof(SFWPRIVATESTATS, ElsProtoErr)},
    {offsetof(SFWPRIVATESTATS, TxFrames), offsetof(SFWPRIVATESTATS, DroppedFrames)},
    {offsetof(SFWPRIVATESTATS, NosRcvd), offsetof(SFWPRIVATESTATS, NosRcvd)},
    {offsetof(SFWPRIVATESTATS, TxPrjt), offsetof(SFWPRIVATESTATS, Eofa)},
    {offsetof(SFWPRIVATESTATS, FpmRecvWordCntLo), offsetof(SFWPRIVATESTATS, FpmXmtCrLost)},
};

}  // namespace

int CoreGetAdapterPCIProperty(const SDMDevice* device, PCIPROPERTY* property) {
    if (device == nullptr) return kCoreFailure;
    CHIPPROPERTY scratch{};
    const SD_UINT32 status = SDGetHbaDeviceChipProperty(device->DeviceHandle, &scratch);
    if (status != SD_OK) CoreInfo("SDGetHbaDeviceChipProperty failed %s", SdFailureText(status).c_str());
    // Without a structure to fill, the driver's status is the result; with one, a failed query is
    // only logged and the cached values are still given.
    if (property == nullptr) return static_cast<int>(status);

    const CHIPPROPERTY& chip = device->DeviceChipProperty;
    property->DeviceID = chip.DeviceID;
    property->ChipRev = chip.ChipType;
    property->PciBusNumber = chip.PciBusNumber;
    property->PciDeviceNumber = device->pciDevice();
    property->PciFuncNumber = device->pciFunction();
    // The table covers PCI functions 0 to 7: function 4 gives port 2, function 6 port 1.
    property->PortNumber = kPortOfPciFunction[device->pciFunction()];
    return kSuccess;
}

int CoreGetAdapterFwPrivateStatsData(const SDMDevice* device, SFWPRIVATESTATS* statistics) {
    if (statistics == nullptr || CoreGetHCPType(device) < kChipAnvil) return kCoreFailure;
    SFWPRIVATESTATS block{};
    if (SDGetPrivStats(device->DeviceHandle, kOnlyPort, &block, sizeof block) != SD_OK) return kCoreFailure;

    for (const auto& [first, last] : kMaintainedCounters) {
        // `last` is where the last counter starts, so its 4 bytes are added: a run of one counter
        // is 4 bytes long.
        const support::ByteView run = support::BytesOf(block).clamp(first, last + sizeof(uint32_t) - first);
        support::MutableBytesOf(*statistics).writeBytes(first, run);
    }
    return kSuccess;
}

}  // namespace mgapi
