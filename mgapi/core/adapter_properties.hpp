// The adapter-properties file, which lists the boards that may be managed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mgapi {

/// One line of the file. The last field of a line keeps the line's newline.
struct AdapterSubSystemID {
    std::string AdapterID;  ///< the subsystem device ID, as in "0x015C"
    std::string VendorID;   ///< the subsystem vendor ID
    std::string HCP;
    std::string Desc;
    std::string Supported;  ///< the board is enabled when this contains "TRUE"
    std::string SupportedVI;
    std::string SupportedEP;
};

using AdapterSubSystemIDList = std::vector<AdapterSubSystemID>;

/// Reads the file: an empty record, then one for each line that is a record. Empty when it cannot be read.
std::optional<AdapterSubSystemIDList> BuildSubSystemListFromFile(const std::string& path);

/// Appends a record, each text cut to the length of its field, and returns it.
AdapterSubSystemID& AddSubSystemToSubSystemList(AdapterSubSystemIDList& list, std::string_view adapterId,
                                                std::string_view vendorId, std::string_view hcp,
                                                std::string_view description, std::string_view supported,
                                                std::string_view supportedVi = "FALSE",
                                                std::string_view supportedEp = "FALSE");

/// The first record whose IDs, in upper-case hexadecimal, are these; or null.
const AdapterSubSystemID* FindSubSystemInSubSystemList(const AdapterSubSystemIDList& list, uint16_t subsystemDeviceId,
                                                       uint16_t subsystemVendorId);

/// Logs every record.
void PrintSubSystemIDList(const AdapterSubSystemIDList& list);

/// The last `count` characters of the text, or all of a shorter one.
std::string RightTrim(std::string_view text, size_t count);

}  // namespace mgapi
