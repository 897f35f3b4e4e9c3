// Writing an image as a definition file, by filling the lines of a template with its values.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

/// Returns 0; kFileOpenFailed when a file cannot be opened or written; kInvalidData for a bad template line;
/// kOutOfMemory when the template or its rendering finds no room; or, unless `skipChecking`, kWrongDataFile for a
/// template with other subsystem ids. A template that fails leaves the output file as it was.
int DumpNVRAMtoFile(support::ByteView image, const std::string& templatePath, const std::string& outputPath,
                    uint16_t subsystemDeviceId, uint16_t subsystemVendorId, bool skipChecking);

/// Reads the older form of the format, in which one file has the fields and another their values.
class SplitDefinitionReader {
public:
    /// Copies comments and blank lines to `out`, and returns the next field line up to its value. `bitMask` covers
    /// the field's bytes. Nothing at the end or for a bad line.
    std::optional<std::string> BuildPreFixStringFromDefFile(FILE* in, FILE* out, uint64_t& bitMask);

    /// The next line of the value file and its value, taken as the kind of field that the last prefix was.
    std::optional<std::string> BuildSuffixStringFromDefFile(FILE* in, uint32_t& number);

private:
    bool strFlag_ = false;
    int prefixLine_ = 0;
    int suffixLine_ = 0;
};

/// The byte count at the start of the text.
uint64_t GetBitMask(std::string_view text);

}  // namespace mgapi
