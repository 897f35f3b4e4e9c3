#include "esx-cli-plugin/commands/model.hpp"

namespace fcplugin {
namespace {

template <class Record>
std::vector<Record*> Chain(Record* first, Record* Record::*next) {
    std::vector<Record*> records;
    for (Record* record = first; record != nullptr; record = record->*next) records.push_back(record);
    return records;
}

}  // namespace

std::vector<MGAPI_ADAPTER*> AdaptersOf(const MGAPI_AdapterEntryList& model) {
    return Chain(model.pFirst, &MGAPI_ADAPTER::pNext);
}

std::vector<PortRef> PortsOf(MGAPI_ADAPTER& adapter) {
    std::vector<PortRef> ports;
    if (adapter.pPhyPortList == nullptr) return ports;
    for (MGAPI_PHYPORT* port : Chain(adapter.pPhyPortList->pFirst, &MGAPI_PHYPORT::pNext)) {
        if (port->pProtocolList == nullptr) continue;
        for (MGAPI_PROTOCOL* entry : Chain(port->pProtocolList->pFirst, &MGAPI_PROTOCOL::pNext)) {
            if (entry->ProtocolType == FCProtocolType || entry->ProtocolType == FCoEProtocolType) {
                ports.push_back({&adapter, port, entry});
            }
        }
    }
    return ports;
}

std::vector<PortRef> PortsOf(const MGAPI_AdapterEntryList& model) {
    std::vector<PortRef> ports;
    for (MGAPI_ADAPTER* adapter : AdaptersOf(model)) {
        for (const PortRef& port : PortsOf(*adapter)) ports.push_back(port);
    }
    return ports;
}

std::vector<MGAPI_SDMTarget*> TargetsOf(const PortRef& port) {
    return Chain(port.device()->TargetList.firstTarget, &MGAPI_SDMTarget::next);
}

std::vector<TargetRef> TargetsOf(const MGAPI_AdapterEntryList& model) {
    std::vector<TargetRef> targets;
    for (const PortRef& port : PortsOf(model)) {
        for (MGAPI_SDMTarget* target : TargetsOf(port)) targets.push_back({port, target});
    }
    return targets;
}

std::vector<MGAPI_SDMLun*> LunsOf(const MGAPI_SDMTarget& target) {
    return Chain(target.LunList.firstLun, &MGAPI_SDMLun::next);
}

}  // namespace fcplugin
