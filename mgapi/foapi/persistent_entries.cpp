#include "mgapi/foapi/persistent_entries.hpp"

#include <cvsdm/sd_status.h>

#include <functional>

#include "mgapi/core/device.hpp"
#include "mgapi/foapi/load_balancing.hpp"
#include "mgapi/foapi/module_options.hpp"
#include "mgapi/foapi/newer_store.hpp"
#include "mgapi/foapi/transport.hpp"

namespace mgapi {
namespace {

using support::Wwn;

constexpr const char* supported_modules[] = {"cva2200", "cva2300", "cva2xxx"};

/// Takes something out of the work list, and says whether it was there.
using Removal = std::function<bool(FOHBADATALIST&)>;

std::optional<StoreKind> StoreOf(const std::string& module) {
    bool driverFound = false;
    if (cvapi_drvr_support_new_cfg_store(module, driverFound)) return StoreKind::Newer;
    return driverFound ? std::optional(StoreKind::Older) : std::nullopt;
}

SD_UINT32 cvapi_get_old_persist_tgt_entry_list(const std::string& module, FOHBADATALIST& adapters) {
    auto file = ModuleOptionFile::read(module, ModuleOptionFile::Search::OlderFiles);
    if (!file) return SD_ERR_NO_DATA;
    std::string* line = nullptr;
    if (const SD_UINT32 status = file->storeLine(line); status != SD_OK) return status;
    return line == nullptr ? SD_ERR_UNKNOWN : cvapi_get_data_from_old_line(*line, adapters);
}

/// Reads the store of each module into one work list, which `visit` sees after each.
SD_UINT32 ForEachStore(const std::function<void(const FOHBADATALIST&)>& visit) {
    FOHBADATALIST adapters;
    for (const char* module : supported_modules) {
        const auto store = StoreOf(module);
        if (store == StoreKind::Newer) {
            const auto line = LoadOptionString(module);
            if (!line) continue;
            cvapi_get_data_from_line(*line, adapters);
            visit(adapters);
        } else if (store == StoreKind::Older) {
            const SD_UINT32 status = cvapi_get_old_persist_tgt_entry_list(module, adapters);
            if (status == SD_ERR_INVALID_REGISTRY_SETTING) return SD_ERR_NO_DATA;
            if (status == SD_OK) visit(adapters);
        }
    }
    return SD_OK;
}

void AddUniqueTargetToPersistentList(const Wwn& nodeName, FOPERSISTENTTARGETENTRYLIST& list) {
    FOPERSISTENTTARGETENTRY* slot = FindFirst(list.TargetList, [&](const FOPERSISTENTTARGETENTRY& entry) {
        return Wwn(entry.NodeName) == nodeName || Wwn(entry.NodeName).isZero();
    });
    if (slot != nullptr) nodeName.copyTo(slot->NodeName);
}

/// `withoutPolicies` is what it says when it cannot keep the policies of the other targets.
SD_UINT32 RemoveFromNewerStore(const std::string& module, const Removal& remove, const char* withoutPolicies,
                               bool& found) {
    const support::FileLock lock = LockModuleOptions(module);
    if (!lock) return SD_ERR_NO_DATA;
    const auto line = LoadOptionString(module);
    if (!line) return SD_OK;
    FOHBADATALIST adapters;
    const SD_UINT32 parsed = cvapi_get_data_from_line(*line, adapters);
    // A store that does not hold the entry is left as it is: a rebuild would change only the form of its text, and
    // would put that over its backup.
    if (!remove(adapters)) return SD_OK;
    found = true;
    return parsed == SD_OK ? SaveBindings(module, adapters, *line, withoutPolicies) : SD_ERR_NO_DATA;
}

SD_UINT32 RemoveFromOlderStore(const std::string& module, const Removal& remove, bool& found) {
    const support::FileLock lock = LockModuleOptions(module);
    if (!lock) return SD_ERR_NO_DATA;
    auto file = ModuleOptionFile::read(module, ModuleOptionFile::Search::OlderFiles);
    if (!file) return SD_OK;
    // The store is the one line that the lists and the reads show; the module's other lines are not its own.
    std::string* line = nullptr;
    if (file->storeLine(line) != SD_OK) return SD_ERR_NO_DATA;
    if (line == nullptr) return SD_OK;
    FOHBADATALIST adapters;
    if (cvapi_get_data_from_old_line(*line, adapters) != SD_OK || !remove(adapters)) return SD_OK;
    found = true;
    *line = cvapi_set_data_to_old_line(*line, adapters);
    return file->save();
}

SD_UINT32 RemoveFromEveryStore(const Removal& remove, const char* withoutPolicies) {
    bool found = false;
    for (const char* module : supported_modules) {
        const auto store = StoreOf(module);
        if (!store) continue;
        const SD_UINT32 status = store == StoreKind::Newer
                                     ? RemoveFromNewerStore(module, remove, withoutPolicies, found)
                                     : RemoveFromOlderStore(module, remove, found);
        if (status != SD_OK) return status;
    }
    if (!found) return SD_ERR_INVALID_PARAMETER;
    UpdateModuleDependencies();
    return SD_OK;
}

}  // namespace

SD_UINT32 ISDFoGetPersistentDeviceEntryList(FOPERSISTENTDEVICEENTRYLIST* list) {
    if (list == nullptr) return SD_ERR_INVALID_PARAMETER;
    *list = {};
    return StatusOrNoMemory([&] {
        return ForEachStore([&](const FOHBADATALIST& adapters) {
            FOPERSISTENTDEVICEENTRY* next = list->DeviceList;
            for (const FOHBADATAENTRY& adapter : adapters) {
                if (!adapter.PortName.isZero()) adapter.PortName.copyTo((next++)->PortName);
            }
        });
    });
}

SD_UINT32 ISDFoGetPersistentTargetEntryList(FOPERSISTENTTARGETENTRYLIST* list) {
    if (list == nullptr) return SD_ERR_INVALID_PARAMETER;
    *list = {};
    return StatusOrNoMemory([&] {
        return ForEachStore([&](const FOHBADATALIST& adapters) {
            for (const FOHBADATAENTRY& adapter : adapters) {
                if (adapter.PortName.isZero()) continue;
                for (const StoredTarget& target : adapter.targets)
                    AddUniqueTargetToPersistentList(target.NodeName, *list);
            }
        });
    });
}

SD_UINT32 ISDFoDeletePersistentDeviceEntry(const FOPERSISTENTDEVICEENTRY* entry) {
    // An all-zero name is that of every free entry of the work list: it names no adapter, and matching it would
    // rewrite the store for nothing and answer a success.
    if (entry == nullptr || Wwn(entry->PortName).isZero()) return SD_ERR_INVALID_PARAMETER;
    const Removal remove = [&](FOHBADATALIST& adapters) {
        FOHBADATAENTRY* adapter =
            FindFirst(adapters, [&](const FOHBADATAENTRY& stored) { return stored.PortName == Wwn(entry->PortName); });
        if (adapter != nullptr) *adapter = {};
        return adapter != nullptr;
    };
    return StatusOrNoMemory([&] { return RemoveFromEveryStore(remove, kDeviceDeletionWithoutPoliciesText); });
}

SD_UINT32 ISDFoDeletePersistentTargetEntry(const FOPERSISTENTTARGETENTRY* entry) {
    // An all-zero name ends the list of targets and names none; it would match a record whose node item is missing.
    if (entry == nullptr || Wwn(entry->NodeName).isZero()) return SD_ERR_INVALID_PARAMETER;
    const Removal remove = [&](FOHBADATALIST& adapters) {
        size_t removed = 0;
        for (FOHBADATAENTRY& adapter : adapters) {
            removed += std::erase_if(
                adapter.targets, [&](const StoredTarget& target) { return target.NodeName == Wwn(entry->NodeName); });
        }
        return removed > 0;
    };
    return StatusOrNoMemory([&] { return RemoveFromEveryStore(remove, kTargetDeletionWithoutPoliciesText); });
}

}  // namespace mgapi
