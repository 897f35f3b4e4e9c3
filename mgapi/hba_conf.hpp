// The entry in /etc/hba.conf through which the SNIA library finds the device library.
#pragma once

#include <string>
#include <string_view>

namespace mgapi {

/// The path to register: `loadedLibrary` when it can be read, else one of the CIM provider's.
std::string findlibcvsdm_adapter_provider(const std::string& loadedLibrary);

/// Whether a line of the file's text begins, after any white space, with our identifier.
bool haslibcvsdmEntry(std::string_view content);

/// Adds the entry unless it is there. A failure is only logged: the device library also works without the SNIA one.
void checkAndInstallHBAConfFile(const std::string& loadedLibrary);

}  // namespace mgapi
