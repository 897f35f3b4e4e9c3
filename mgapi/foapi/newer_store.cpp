#include "mgapi/foapi/newer_store.hpp"

#include <cvsdm/sd_api.h>
#include <unistd.h>

#include <tuple>

#include "mgapi/foapi/module_options.hpp"
#include "mgapi/foapi/option_table.hpp"
#include "mgapi/foapi/transport.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestOptionString = 300'000;

struct EXT_LN_DRIVER_DATA {
    struct {
        uint8_t Major, Minor, Patch, Beta, Reserved[4];
    } DrvVer;
    uint32_t Flags;
    uint32_t Reserved[13];
};

/// The newer store came with the ninth beta of 6.06.00.
bool HasNewerStore(const EXT_LN_DRIVER_DATA& driver) {
    constexpr std::tuple<int, int, int> kFirstVersion{6, 6, 0};
    constexpr int kFirstBeta = 9;
    const std::tuple<int, int, int> version{driver.DrvVer.Major, driver.DrvVer.Minor, driver.DrvVer.Patch};
    if (version != kFirstVersion) return version > kFirstVersion;
    return driver.DrvVer.Beta == 0 || driver.DrvVer.Beta >= kFirstBeta;
}

std::string BackupOf(const std::string& module) { return MirrorFileOf(module) + ".bak"; }

bool cvapi_save_line_to_file(const std::string& module, const std::string& line) {
    if (const auto previous = support::ReadTextFile(MirrorFileOf(module))) {
        if (!support::ReplaceSystemFile(BackupOf(module), *previous)) return false;
    } else {
        unlink(BackupOf(module).c_str());  // a restore must not bring an older one to life
    }
    return support::ReplaceSystemFile(MirrorFileOf(module), line, support::kDefaultFileMode);
}

void cvapi_restore_config_file(const std::string& module) {
    const auto previous = support::ReadTextFile(BackupOf(module));
    if (!previous) {
        unlink(MirrorFileOf(module).c_str());
    } else if (support::ReplaceSystemFile(MirrorFileOf(module), *previous)) {
        unlink(BackupOf(module).c_str());
    }
}

}  // namespace

bool cvapi_hba_support_new_cfg_store(int handle) {
    uint16_t instance = 0;
    cvapi_priv_db_t* port = cvapi_get_api_inst_by_handle(handle, &instance) == 0 ? PortRecord(instance) : nullptr;
    if (port == nullptr) return false;
    if ((port->features & CVAPI_FEATURE_NEW_OPTION_STORE) != 0) return true;

    EXT_LN_DRIVER_DATA driver{};
    SD_UINT32 extendedStatus = 0;
    if (cvapi_get_driver_specifics(port->oshandle, port, &driver, &extendedStatus) != 0 || extendedStatus != 0 ||
        !HasNewerStore(driver)) {
        return false;
    }
    port->features |= CVAPI_FEATURE_NEW_OPTION_STORE;
    return true;
}

bool cvapi_drvr_support_new_cfg_store(const std::string& module, bool& driverFound) {
    driverFound = false;
    for (uint32_t instance = 0; instance + 1 < CVAPI_MAX_PORTS; ++instance) {
        const cvapi_priv_db_t& port = api_priv_data[instance];
        if (port.phys_path[0] == '\0') break;
        if (DriverModuleOf(instance) != module) continue;
        driverFound = true;
        if (port.apihandle != 0) return cvapi_hba_support_new_cfg_store(static_cast<int>(port.apihandle));

        int handle = 0;
        if (SDOpenDevice(instance, &handle) != SD_OK) continue;
        const bool newer = cvapi_hba_support_new_cfg_store(handle);
        SDCloseDevice(handle);
        return newer;
    }
    return false;
}

std::optional<std::string> cvapi_get_opt_from_file(const std::string& module) {
    const auto bytes = support::ReadFile(MirrorFileOf(module), kLongestOptionString);
    return bytes ? std::optional(support::FieldText(*bytes)) : std::nullopt;
}

std::optional<std::string> LoadOptionString(const std::string& module) {
    auto line = cvapi_get_opt_vals(module);
    return line ? line : cvapi_get_opt_from_file(module);
}

SD_UINT32 SaveOptionString(const std::string& module, const std::string& line) {
    const support::FileLock lock = LockModuleOptions(module);
    // The driver's option table holds a string shorter than its buffer and no more: a longer one would be cut there,
    // losing its last items, so it is refused before anything is written.
    if (!lock || line.size() >= kLongestOptionString || !cvapi_save_line_to_file(module, line)) {
        return SD_ERR_NO_DATA;
    }
    if (cvapi_set_opt_vals(module)) return SD_OK;
    cvapi_restore_config_file(module);
    return SD_ERR_NO_DATA;
}

}  // namespace mgapi
