#include "esx-cli-plugin/commands/congestion.hpp"

#include "esx-cli-plugin/commands/chip_family.hpp"
#include "esx-cli-plugin/commands/value_text.hpp"
#include "support/scope_exit.hpp"

namespace fcplugin {
namespace {

using formats::CongestionSubject;

void AddAddresses(DataBlock& block, const support::Wwn& nodeName, const support::Wwn& portName,
                  const std::uint8_t (&portId)[3]) {
    block.add("Node Name", WwnText(nodeName));
    block.add("Port Name", WwnText(portName));
    block.add("Port Id", PortIdText(portId));
}

}  // namespace

void RequireCongestionManagement(const Request& request, const PortRef& port, Generation oldest,
                                 CongestionSubject subject) {
    const MGAPISDMDevice& device = *port.device();
    RequireFamily(request, port, IsFerruleOrLater);
    if (oldest == Generation::kSecond || (device.DeviceDriverProperty.Attributes & kFirstGenerationCongestion) == 0) {
        RequireSecondGenerationCongestion(request, port);
    }
    RequirePhysicalPort(request, port);
    if (subject == CongestionSubject::Port) RequireLinkUp(request, port);
    if ((device.DevicePortProperty.ScmFabricConnectionFlags & formats::kFabricManagesCongestion) == 0) {
        request.fail(kNotSupportedBySwitch, "Feature not supported by switch or disabled on the port");
    }
}

std::vector<MGAPI_SANCONGMGMTV2> ReadCongestionRecords(const Request& request, const PortRef& port) {
    std::vector<MGAPI_SANCONGMGMTV2> records;
    request.callOrFail(kCfgReadFailed, "Get SCM statistics", [&] {
        MGAPI_SANCONGMGMTV2* list = nullptr;
        const MGAPI_STATUS status = MGAPI_GetSCMRStatisticsList(port.device(), &list);
        // The records are copied and the list freed here, under the read's output log: a step further on may fail
        // the request, and the list must not outlive it. Freeing a list that the read handed out refuses only a null
        // one, so its status tells nothing, and opening the log again for it could only fail statistics already shown.
        const support::ScopeExit release([&] {
            if (list != nullptr) MGAPI_FreeSCMRStatisticsList(list);
        });
        for (const MGAPI_SANCONGMGMTV2* record = list; record != nullptr; record = record->next) {
            records.push_back(*record);
            // The link leads into the list freed below; a copy keeps none, so nothing can walk into freed records.
            records.back().next = nullptr;
        }
        return status;
    });
    // Every list starts with the port's own record: the port's command shows it and the target's walks on from it.
    // A read that hands out none leaves neither a record to show nor one to walk from, so it fails as a read.
    if (records.empty()) request.fail(kCfgReadFailed, "No SCM statistics");
    return records;
}

const MGAPI_SCMSTATISTICS& CountersOf(const Request& request, const MGAPI_SANCONGMGMTV2& record) {
    // A record whose read failed holds no counters; shown, they would pass for counts of zero.
    if (record.Result != 0) request.fail(kCfgReadFailed, "Get SCM statistics failed err=%d", record.Result);
    return record.Statistics;
}

DataBlock CongestionBlock(const Request& request, std::size_t bytes, const PortRef& port) {
    DataBlock block = ReserveBlock(request, bytes);
    AddAddresses(block, port.entry->FCInfo.WWNN, port.entry->FCInfo.WWPN, port.device()->DevicePortProperty.PortID);
    block.add("Port State", "Online");
    return block;
}

DataBlock CongestionBlock(const Request& request, std::size_t bytes, const MGAPI_SDMTarget& target) {
    const auto& property = target.DiscTargetProperty;
    DataBlock block = ReserveBlock(request, bytes);
    AddAddresses(block, property.NodeWWN, property.PortWWN, property.PortID);
    block.add("Target Number", property.TargetID);
    return block;
}

void AddEvents(DataBlock& block, const char* label, std::uint32_t events, CongestionSubject subject) {
    // Every name but the last that the subject knows is followed by a comma, whether or not another follows.
    const std::string_view lastName = formats::CurrentEventNames(UINT32_MAX, subject).back();
    std::string text = events == 0 ? "None" : "";
    for (const char* name : formats::CurrentEventNames(events, subject))
        text.append(name).append(name == lastName ? "" : ", ");
    if (text.empty()) {
        block.addEmptyLine();
    } else {
        block.add(label, text);
    }
}

void AddMilliseconds(DataBlock& block, const char* label, std::uint32_t milliseconds) {
    block.add(label, std::to_string(milliseconds) + " (ms)");
}

void AddReactions(DataBlock& block, const MGAPI_SCMSTATISTICS& counters) {
    block.add("Cleared Congestion Count", counters.ClearedCongestion);
    block.add("Throttled Up Count", counters.ThrottledUp);
    block.add("Throttled Down Count", counters.ThrottledDown);
    block.add("Bottomed Out Count", counters.BottomedOut);
    block.add("Returned Busy Count", counters.ReturnedBusy);
}

void ShowBlock(Request& request, const DataBlock& block) {
    request.showItem([&] { request.block(OUT_DATA, block.text()); });
}

}  // namespace fcplugin
