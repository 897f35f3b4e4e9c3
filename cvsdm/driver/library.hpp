// Loading and unloading: the one enumeration of the driver's ports.
#pragma once

#include <cstdint>
#include <string_view>

namespace cvsdm {

inline constexpr std::string_view api_version = "v1.03 build52";

/// True from the end of a load to the unload.
extern bool load_library_done;
/// False once the system has proved to lack SysV semaphores.
extern bool api_use_database;
/// True while the converged-adapter interface is open.
extern bool cv_cna_callbacks_supported;

/// Opens the driver's interfaces, builds the port list and opens the shared data file. Returns kDriverOk, a driver
/// status, or the channel's result when the Fibre Channel interface cannot be opened.
std::uint64_t cvfcapi_load_lib();

/// Undoes the load; does nothing when the library is not loaded. Returns kDriverOk.
std::uint32_t cvfcapi_unload_lib();

}  // namespace cvsdm
