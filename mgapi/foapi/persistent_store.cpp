#include "mgapi/foapi/persistent_store.hpp"

#include <cvsdm/sd_status.h>

#include <algorithm>
#include <cstring>

#include "mgapi/core/device.hpp"
#include "mgapi/foapi/load_balancing.hpp"
#include "mgapi/foapi/module_options.hpp"
#include "mgapi/foapi/option_table.hpp"
#include "mgapi/foapi/transport.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::CopyBytes;
using support::Wwn;

auto& EntriesOf(FOPORTSUMMARYLISTBUFFER& list) { return list.Entry; }
auto& EntriesOf(FOLUNDATALIST& list) { return list.DataEntry; }
auto& EntriesOf(const FOPORTSUMMARYLISTBUFFER& list) { return list.Entry; }
auto& EntriesOf(const FOLUNDATALIST& list) { return list.DataEntry; }

void Show(const StoredTarget& target, FOPORTSUMMARYENTRY& entry) {
    entry.PathId = target.PathId;
    entry.MultipathControl = target.MultipathControl;
    CopyBytes(entry.PortId, target.PortId);
}

void Show(const StoredTarget& target, FOEXTERNALLUNDATAENTRY& entry) {
    entry.Dev_No = target.PathId;
    CopyBytes(entry.Data, target.Data);
}

void Take(const FOPORTSUMMARYENTRY& entry, StoreKind /*store*/, StoredTarget& target) {
    target.PathId = entry.PathId;
    target.MultipathControl = entry.MultipathControl;
    CopyBytes(target.PortId, entry.PortId);
}

void Take(const FOEXTERNALLUNDATAENTRY& entry, StoreKind store, StoredTarget& target) {
    if (store == StoreKind::Older) target.PathId = entry.Dev_No;
    CopyBytes(target.Data, entry.Data);
}

void Fill(ListToFill list, const std::vector<StoredTarget>& targets) {
    std::visit(
        [&](auto* records) {
            std::memset(records, 0, sizeof(*records));
            for (const StoredTarget& target : targets) {
                auto& entry = EntriesOf(*records)[records->EntryCount++];
                target.NodeName.copyTo(entry.NodeName);
                target.PortName.copyTo(entry.PortName);
                entry.TargetId = target.TargetId;
                Show(target, entry);
            }
        },
        list);
}

/// The first target or adapter with this port name, which may be the zero of a free one; or null.
template <typename List>
auto* WithPortName(List& list, const Wwn& portName) {
    return FindFirst(list, [&](const auto& record) { return Wwn(record.PortName) == portName; });
}

/// In the newer store a target keeps its place and a new one takes the first that is free; the older store takes the
/// order of the list.
template <typename List>
void MergeTargets(std::vector<StoredTarget>& targets, const List& list, StoreKind store) {
    const std::vector<StoredTarget> old = targets;
    if (store == StoreKind::Older) targets.clear();
    for (StoredTarget& target : targets) {
        if (WithPortName(EntriesOf(list), target.PortName) == nullptr) target.PortName = {};
    }
    for (const auto& entry : EntriesOf(list)) {
        const Wwn portName = entry.PortName;
        if (portName.isZero()) continue;
        StoredTarget* target = WithPortName(targets, portName);
        if (target == nullptr) target = WithPortName(targets, Wwn());
        if (target == nullptr) target = &targets.emplace_back();

        const StoredTarget* known = WithPortName(old, portName);
        *target = known != nullptr ? *known : NewStoredTarget(store);
        target->NodeName = entry.NodeName;
        target->PortName = portName;
        target->TargetId = entry.TargetId;
        Take(entry, store, *target);
    }
}

void Merge(FOHBADATALIST& adapters, FOHBADATAENTRY& entry, const FOHBADATA& adapter, ListToStore list,
           StoreKind store) {
    entry.PortName = adapter.PortName;
    std::visit([&](const auto* records) { MergeTargets(entry.targets, *records, store); }, list);
    if (std::holds_alternative<const FOPORTSUMMARYLISTBUFFER*>(list)) cvapi_validate_portsummary_data(adapters);
}

/// The string that a write of the newer store starts from. A mirror file is stale while the older store has a value.
std::string StringToUpdate(const std::string& module) {
    if (auto line = cvapi_get_opt_vals(module)) return *line;
    bool hasOlderValue = false;
    cvapi_read_old_conf_file(module, hasOlderValue);
    return hasOlderValue ? "" : cvapi_get_opt_from_file(module).value_or("");
}

using MultipathDevice = std::vector<StoredTarget*>;

std::vector<MultipathDevice> MultipathDevices(FOHBADATALIST& adapters) {
    std::vector<MultipathDevice> devices;
    for (FOHBADATAENTRY& adapter : adapters) {
        for (StoredTarget& path : adapter.targets) {
            if (path.PortName.isZero()) continue;
            const bool byPortName = (path.MultipathControl & multipath::kAddressByPortName) != 0;
            MultipathDevice* device = FindFirst(devices, [&](const MultipathDevice& paths) {
                return byPortName ? paths[0]->PortName == path.PortName : paths[0]->NodeName == path.NodeName;
            });
            (device != nullptr ? *device : devices.emplace_back()).push_back(&path);
        }
    }
    return devices;
}

bool IsNumberedFromZero(const MultipathDevice& paths) {
    std::vector<bool> seen(paths.size());
    for (const StoredTarget* path : paths) {
        if (path->PathId >= seen.size() || seen[path->PathId]) return false;
        seen[path->PathId] = true;
    }
    return true;
}

}  // namespace

SD_UINT32 FoGetDataFromPersistentStorage(uint32_t instance, const FOHBADATA& adapter, ListToFill list) {
    const auto line = LoadOptionString(DriverModuleOf(instance));
    if (!line) return SD_ERR_NO_DATA;
    FOHBADATAENTRY entry;
    // A malformed item fails the read, as it does in the older store: a caller shown part of the bindings would take
    // the rest for gone, and write that back.
    if (cvapi_get_data_from_line_for_wwpn(*line, entry, adapter.PortName) == SD_ERR_NO_DATA && HasOptionItems(*line)) {
        return SD_ERR_NO_DATA;
    }
    if (!entry.PortName.isZero()) Fill(list, entry.targets);
    return SD_OK;
}

SD_UINT32 cvapi_get_data_from_old_persist_store(uint32_t instance, const FOHBADATA& adapter, ListToFill list) {
    Fill(list, {});
    std::string line;
    FOHBADATALIST adapters;
    if (cvapi_get_optline_from_old_file(instance, line) != SD_OK ||
        cvapi_get_data_from_old_line(line, adapters) != SD_OK) {
        return SD_ERR_NO_DATA;
    }
    if (const FOHBADATAENTRY* entry = WithPortName(adapters, adapter.PortName)) Fill(list, entry->targets);
    return SD_OK;
}

SD_UINT32 FoSetDataToPersistentStorage(uint32_t instance, const FOHBADATA& adapter, ListToStore list) {
    const std::string module = DriverModuleOf(instance);
    const support::FileLock lock = LockModuleOptions(module);
    if (!lock) return SD_ERR_NO_DATA;
    const std::string line = StringToUpdate(module);
    FOHBADATALIST adapters;
    if (cvapi_get_data_from_line(line, adapters) != SD_OK && HasOptionItems(line)) return SD_ERR_NO_DATA;

    FOHBADATAENTRY* entry = WithPortName(adapters, api_priv_data[instance].wwpn);
    if (entry == nullptr) entry = WithPortName(adapters, Wwn());
    if (entry == nullptr) return SD_ERR_NO_MEMORY;
    Merge(adapters, *entry, adapter, list, StoreKind::Newer);

    const SD_UINT32 status = SaveBindings(module, adapters, line, kWriterWithoutPoliciesText);
    // Its outcome is not the store's: the bindings are saved, whatever becomes of the module's options line.
    if (status == SD_OK) static_cast<void>(support::TryAllocate([&] { cvapi_update_old_conf_file(module); }));
    UpdateModuleDependencies();
    return status;
}

SD_UINT32 cvapi_set_data_to_old_persist_store(uint32_t instance, const FOHBADATA& adapter, ListToStore list) {
    const support::FileLock lock = LockModuleOptions(DriverModuleOf(instance));
    if (!lock) return SD_ERR_NO_DATA;
    std::string line;
    FOHBADATALIST adapters;
    // A store in the numeric form is refused as its line is read.
    if (cvapi_get_optline_from_old_file(instance, line) != SD_OK) return SD_ERR_NO_DATA;
    // A line with no items at all takes the first; one whose items are malformed is left alone.
    if (cvapi_get_data_from_old_line(line, adapters) != SD_OK && HasOptionItems(line)) return SD_ERR_NO_DATA;
    const uint16_t number = api_priv_data[instance].drvr_inst;
    if (number >= adapters.size()) return SD_ERR_INVALID_PARAMETER;
    Merge(adapters, adapters[number], adapter, list, StoreKind::Older);

    line = OlderLineForBindings(DriverModuleOf(instance), line);
    const SD_UINT32 status = cvapi_set_optline_to_old_file(instance, cvapi_set_data_to_old_line(line, adapters));
    UpdateModuleDependencies();
    return status;
}

void cvapi_validate_portsummary_data(FOHBADATALIST& adapters) {
    for (const MultipathDevice& paths : MultipathDevices(adapters)) {
        // Several plain paths mean that the device is not set up for failover at all.
        const bool plain = std::ranges::count(paths, 0, &StoredTarget::MultipathControl) > 1;
        if (!plain && IsNumberedFromZero(paths)) continue;
        for (size_t i = 0; i < paths.size(); ++i) paths[i]->PathId = plain ? 0 : i;
    }
}

}  // namespace mgapi
