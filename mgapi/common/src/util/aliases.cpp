/*
 * Reads, stores and shows the aliases of adapters and ports, kept as properties in a global and a
 * local alias file. A new alias goes into the global file first, and that file is then copied over
 * the local one. Reading prefers the global file and turns to the local one only when the global
 * file does not exist. Both directions build the property's key with the same function, so an
 * alias is found again under the key it was stored with.
 */
#include "mgapi/common/src/util/aliases.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file_lock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// An adapter alias hangs on the serial number, so ports that report the same one share it; serial
// ABC123 gives "host.ABC123.hba.alias". A port alias needs both WWNN and WWPN. At most 31
// characters of the serial number enter the key. Changing either format would orphan the aliases
// already stored.
std::string AliasKey(const SDMDevice& device, int type) {
    if (type == kAdapterAlias) return support::Format("host.%.31s.hba.alias", GetAdapterSerialNo(&device).c_str());
    return support::Format("adapter.wwnn.%s.wwpn.%s.name", WwnnText(device).c_str(), WwpnText(device).c_str());
}

int StoreAlias(const std::string& key, const std::string& alias) {
    const std::string& file = TCLIGetGlobalAliasFileName();
    TcliDebug("SetAdapterAlias: Updating global alias file %s with prefKey=%s and value=%s", file.c_str(), key.c_str(),
              alias.c_str());
    const int status = TCLIPrefSetProperty(file, key, alias, true);
    TcliDebug("SetAdapterAlias: TCLIPrefSetProperty() returned %d", status);
    return status;
}

/// Copies a file with its owner, mode and times, under the lock of the copy, which other commands change in place.
bool CopyPreserving(const std::string& from, const std::string& to) {
    struct stat source {};
    if (to.empty() || stat(from.c_str(), &source) != 0) return false;
    const support::FileLock lock(to);
    if (!lock) return false;
    const auto content = support::ReadTextFile(from);
    const timespec times[] = {source.st_atim, source.st_mtim};
    // The order matters. The new content starts with the private mode, and the source's mode is
    // applied only once the owner is right, since chown can clear the set-id bits. The times come
    // last because writing the content changes them. The first step that fails ends the chain.
    return content && support::ReplaceFile(to, *content, support::kPrivateFileMode) &&
           chown(to.c_str(), source.st_uid, source.st_gid) == 0 && chmod(to.c_str(), source.st_mode & ALLPERMS) == 0 &&
           utimensat(AT_FDCWD, to.c_str(), times, 0) == 0;
}

}  // namespace

std::string GetAdapterAlias(const SDMDevice& device, int type) {
    const std::string& global = TCLIGetGlobalAliasFileName();
    // The choice is between whole files: a key missing from an existing global file is not looked
    // up in the local one.
    const std::string& name = isFileExists(global) ? global : TCLIGetAliasFileName();
    TcliDebug("GetAdapterAlias: Use preference file (%s)", name.c_str());
    const PreferenceFile file = TCLIOpenPreferenceFile(name, kPrefUpdate);
    if (!file) {
        LogUnopenedPreferenceFile(TCLIGetAliasFileName(), UnopenedEnd::PeriodAndNewline);
        return {};  // as for no alias, which DisplayAdapterAlias shows the same way
    }
    const std::string key = AliasKey(device, type);
    TcliDebug("GetAdapterAlias: Alias key = %s)", key.c_str());
    const auto alias = PrefGetProperty(file.get(), key);
    if (alias) TcliDebug("GetAdapterAlias: Alias len = %d", static_cast<int>(alias->size()));
    return alias.value_or("");
}

int SetAdapterAlias(const SDMDevice* device, const std::string& alias, int type) {
    TcliDebug("SetAdapterAlias: enter with Alias Type=%d.", type);
    if (device == nullptr) return kAdapterNotFound;
    const bool forPort = type != kAdapterAlias;
    const std::string key = AliasKey(*device, type);
    const std::string model = device->model();

    // Held until the copy is made, so that the local file never gets a copy without another command's alias.
    const support::FileLock lock(TCLIGetGlobalAliasFileName());
    // A line break or an equals sign would upset the file's key and value lines, so such an alias
    // is refused before anything is written.
    const bool fitsOneValue = alias.find_first_of("\n\r=") == std::string::npos;
    if (!lock || !fitsOneValue || StoreAlias(key, alias) != kSuccess) {
        TcliDebug("Failed to update HBA %s (HBA ID %d-%s)!", forPort ? "Port alias" : "Alias", device->DeviceNumber,
                  model.c_str());
        return forPort ? kPortAliasNotUpdated : kAdapterAliasNotUpdated;
    }
    TcliDebug("HBA %s successfully updated (HBA ID %d-%s)", forPort ? "Port Alias" : "Alias", device->DeviceNumber,
              model.c_str());
    TcliDebug("SetAdapterAlias: Updating local alias file %s with prefKey=%s and value=%s",
              TCLIGetAliasFileName().c_str(), key.c_str(), alias.c_str());
    // The status rests on the global file alone, so a failed copy still returns success.
    CopyPreserving(TCLIGetGlobalAliasFileName(), TCLIGetAliasFileName());
    return kSuccess;
}

int DisplayAdapterAlias(SDMDevice* device, int type) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (bXmlOutPut != 0) return XML_EmitAliasInfo(device, true, type);

    const bool forPort = type != kAdapterAlias;
    const std::string alias = GetAdapterAlias(*device, type);
    const std::string wwpn = WwpnText(*device);
    // A single space counts as no alias.
    if (alias.empty() || alias == " ") {
        tcfxPrint("HBA %s does not have %s.", wwpn.c_str(), forPort ? "a port alias" : "an alias");
    } else if (forPort) {
        tcfxPrint("HBA port alias %s is %s", wwpn.c_str(), alias.c_str());
    } else {
        tcfxPrint("HBA alias %s is %s", WwnnText(*device).c_str(), alias.c_str());
    }
    return kSuccess;
}

}  // namespace mgapi
