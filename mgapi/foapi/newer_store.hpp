// The newer store's option string: its value in the driver's option table, mirrored in a file under /etc.
#pragma once

#include <cvsdm/sd_types.h>

#include <optional>
#include <string>

namespace mgapi {

/// Whether the port's driver is recent enough for the newer store.
bool cvapi_hba_support_new_cfg_store(int handle);
/// The same for a driver module; `driverFound` tells whether it has any port.
bool cvapi_drvr_support_new_cfg_store(const std::string& module, bool& driverFound);

/// The mirror file's content.
std::optional<std::string> cvapi_get_opt_from_file(const std::string& module);
/// The table's value, or else the mirror file's content.
std::optional<std::string> LoadOptionString(const std::string& module);

/// Writes the mirror file, keeping the previous one as ".bak", and then the table.
/// Returns SD_OK, or SD_ERR_NO_DATA with the previous file back in place.
SD_UINT32 SaveOptionString(const std::string& module, const std::string& line);

}  // namespace mgapi
