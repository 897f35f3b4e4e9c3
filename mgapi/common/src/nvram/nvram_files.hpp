// Saving a port's NVRAM as a definition file, and updating it from one. A null device gives kAdapterNotFound.
#pragma once

#include <string>

#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/common/src/util/walk_status.hpp"
#include "mgapi/core/nvram_image.hpp"

namespace mgapi {

/// The path of a file among the templates that fit any subsystem.
std::string DefaultTemplatePath(const char* name);

/// Gives the path of the template for the port's chip and these ids. Returns false for the subsystem's own template
/// (and for null), true for the default one, which may be missing too.
bool FindNVRAMDir(const SDMDevice* device, std::string& path, NvramSubsystemIds ids);

/// Saves the port's cached image. Returns 0, kFeatureUnsupported, kNvramUnreadable when the cache is blank and cannot
/// be read again, or a status of updateNvramBuffer or DumpNVRAMtoFile.
int SaveNVRAMToFile(SDMDevice* device, const std::string& fileName);

/// The same, reporting the outcome; kVirtualPortRefused for a virtual port.
int SaveSingleAdapterNVRAMToFile(SDMDevice* device, const std::string& fileName);

/// Saves each port as "<instance>_<serial number>_<fileName>" and leaves the last name in `fileName`. Returns the
/// last port's failure, else the first failure, else 0.
int SaveAllHBAsNVRAMToFile(std::string& fileName);

/// A text from the adapter, made unable to name another folder.
std::string FileNamePart(std::string text);

/// Prints the progress line of a save, in console mode.
void AnnounceSave(const SDMDevice& port, const std::string& fileName);

/// Writes a definition file to the port, which keeps its names and boot settings, and reports the outcome. Returns 0,
/// kVirtualPortRefused, kFeatureUnsupported, a status of updateNvramBuffer, or kNvramWriteFailed.
int UpdateAdapterNVRAMFromFile(SDMDevice* device, const std::string& fileName);

/// The same for a physical port without the report; a failed write has the status of updateNVRam, and sets `parsed`.
/// `force` takes an unsupported adapter and a file for other subsystem ids.
NvramOutcome ApplyNvramFile(SDMDevice& port, const std::string& fileName, bool force, bool& parsed);

/// Write the buffer to a file and read it back from there. Both return 0, or kFileOpenFailed with the buffer
/// unchanged; when it cannot be read back whole, the first returns kFileReadFailed.
int DumpToFile(support::MutableByteView buffer, const std::string& fileName);
int NVRAMFileCheck(support::MutableByteView buffer, const std::string& fileName);

}  // namespace mgapi
