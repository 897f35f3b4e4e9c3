// The adapter-properties file, which lists the boards that may be managed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

/// The IDs by which a record names its board.
struct SubSystemIds {
    uint16_t subsystemDeviceId = 0;
    uint16_t subsystemVendorId = 0;
};

/// Reads the file: an empty record, then one for each line that is a record. Given `boards`, only the records of
/// those boards follow the empty one, and every line is still read and judged: a search for one of them finds what
/// it would find in the whole list. Empty when the file cannot be read.
std::optional<AdapterSubSystemIDList> BuildSubSystemListFromFile(
    const std::string& path, std::optional<std::span<const SubSystemIds>> boards = std::nullopt);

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
