// The host's module option file, in which each driver has its "options" line. Only the lines of the module that is
// named are ever changed. The routines return SD_OK, or SD_ERR_NO_DATA with the file as it was.
#pragma once

#include <cvsdm/sd_types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_lock.hpp"

namespace mgapi {

class ModuleOptionFile {
public:
    /// The older store lives only in the files of the older module tools.
    enum class Search { OlderFiles, AllFiles };

    /// Reads the first of the files that exists, and holds its lock until the end, so that the lines that another
    /// command changes meanwhile are not written back as they were. Empty when there is none, or when the module has
    /// no name.
    static std::optional<ModuleOptionFile> read(const std::string& module, Search search);

    bool isOlderKind() const { return olderKind_; }

    /// The module's lines, with their line ends, for the caller to read or change.
    std::vector<std::reference_wrapper<std::string>> moduleLines();
    /// Where "options <module>" ends in one of them.
    size_t endOfModuleName(std::string_view line) const;
    /// The first of them, or null. The driver's features are read from it and written to it.
    std::string* firstModuleLine();
    /// The one that holds the older store: the last with its key, else the first; null when the module has none.
    /// Every reader, list, deletion and writer of the bindings takes the line from here. A value in the numeric form
    /// on any of the module's lines refuses the store: the result is then SD_ERR_INVALID_REGISTRY_SETTING, and `line`
    /// is null.
    SD_UINT32 storeLine(std::string*& line);
    /// Puts `line` in the place of `place`, one of them, or at the end of the file when that is null. The module's
    /// other lines stay as they were.
    void setModuleLine(std::string* place, const std::string& line);

    /// Keeps the file as it was read under its name with this suffix.
    bool backUp(std::string_view suffix) const;
    SD_UINT32 save() const;

private:
    support::FileLock lock_;
    std::string module_;
    std::string path_;
    bool olderKind_ = false;
    std::string original_;
    std::vector<std::string> lines_;
};

/// Holds off the other processes that change the module's options, in the module option file or in either store:
/// whoever reads them, changes them and writes them back holds it throughout. Fails for a module without a name.
support::FileLock LockModuleOptions(const std::string& module);

/// Where "options <module>" ends in `line`, or npos.
size_t EndOfModuleName(std::string_view line, const std::string& module);

/// The module's line (empty when there is none) as the older store's writer fills it: a line that the module has
/// keeps its words and gains only what the bindings need; a missing one is made anew.
std::string OlderLineForBindings(const std::string& module, std::string line);

/// The older store's line of a port's module (see `storeLine`); it stays empty when the file has none. Returns
/// SD_ERR_INVALID_REGISTRY_SETTING for a module whose store is refused.
SD_UINT32 cvapi_get_optline_from_old_file(uint32_t instance, std::string& line);
/// Replaces the older store's line of a port's module, and no other. Refuses a store that `storeLine` refuses.
SD_UINT32 cvapi_set_optline_to_old_file(uint32_t instance, const std::string& line);
/// Tells whether the module has a value in the older store.
SD_UINT32 cvapi_read_old_conf_file(const std::string& module, bool& found);
/// Makes the module's line tell the driver to use the newer store, and moves an older value aside.
SD_UINT32 cvapi_update_old_conf_file(const std::string& module);

/// The first options line of a port's module. It fails when there is none.
SD_UINT32 cvapi_get_drv_param_optline(uint32_t instance, std::string& line);
SD_UINT32 cvapi_set_drv_param_optline(uint32_t instance, const std::string& line);

/// Runs "depmod -a", so that the module tools see a change. Its outcome does not matter.
void UpdateModuleDependencies();

}  // namespace mgapi
