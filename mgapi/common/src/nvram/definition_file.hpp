// Reading a definition file (definition_line.hpp) into an image.
//
// The readers return 0, kFileOpenFailed, kFileReadFailed, kWrongFileSize (the text is shorter than the image),
// kWrongDataFile (other subsystem ids), kInvalidData or kFileCorrupted (the fields do not fill the image exactly).
// After a failure the image holds what was read so far.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/common/src/nvram/definition_line.hpp"
#include "mgapi/core/nvram_image.hpp"

namespace mgapi {

// ---- The walk

/// The lines of a file with their line ends, a line of more than `longestLine` characters in pieces. Returns 0,
/// kFileOpenFailed, kFileReadFailed or kOutOfMemory.
int ReadDefinitionLines(const std::string& path, size_t longestLine, std::vector<std::string>& lines);

struct DefinitionRules {
    size_t longestLine = 99;
    std::optional<NvramSubsystemIds> subsystemIds;  ///< what the marked fields must hold
    bool zeroVendorFitsAll = false;

    /// Whether the number field that was just packed, if it is a subsystem id, is the right one.
    bool accepts(const DefinitionTokenizer& tokenizer) const;
};

struct DefinitionField {
    uint16_t type;
    size_t offset;
    support::ByteView bytes;  ///< those that the field finishes, which may be none
};

/// Where the marked fields were found.
struct DefinitionLayout {
    size_t end = 0;
    size_t checksumStart = 0;  ///< both 0 without such a field
    size_t checksumEnd = 0;
    size_t serialIndex = 0;
    size_t serialBits = 0;
};

using DefinitionSink = std::function<void(const DefinitionField&)>;

/// Hands each field to `sink`. The caller judges whether the layout's end is that of its image.
int WalkDefinitionFile(const std::string& path, size_t imageSize, const DefinitionRules& rules,
                       const DefinitionSink& sink, DefinitionLayout& layout);

/// Stores every field, with no meaning given to any marker.
int ReadPlainDefinitionFile(const std::string& path, support::MutableByteView image);

// ---- NVRAM images. A null device gives kAdapterNotFound.

/// With `updateSerial`, programs `serialNo` (the VPD's when empty) into the file's serial-number area, which may also
/// give kSerialNumberInvalid or the status of the VPD read. Unless `skipValidation`, the file's subsystem ids must
/// be those of the port's cached image.
int updateNvramBuffer(const SDMDevice* device, const std::string& path, std::string_view serialNo,
                      support::MutableByteView image, bool updateSerial, bool skipValidation);

/// The same for the global NVRAM, whose check word ends with the field marked "checksum".
int updateGlobalNvramBuffer(const SDMDevice* device, const std::string& path, std::string_view serialNo,
                            support::MutableByteView image, bool updateSerial, bool skipValidation);

/// An iSCSI parameter area, which has no subsystem ids, serial number or check word.
int updateIscsiNvramBuffer(const SDMDevice* device, const std::string& path, support::MutableByteView image);

/// Takes the subsystem ids from `current`, and leaves the file's serial number as it stands.
int XMFGUpdateNvramBuffer(const SDMDevice* device, const std::string& path, support::MutableByteView image,
                          const NvramImage& current, bool skipValidation);

/// How the readers of NVRAM images differ.
struct NvramReading {
    enum class Serial { Clear, Program, Keep };
    enum class CheckWord { StraddlesMarkedField, EndsWithMarkedField };

    DefinitionRules rules;
    Serial serial = Serial::Clear;
    std::string_view serialNo;
    CheckWord checkWord = CheckWord::StraddlesMarkedField;
    DefinitionSink sink;  ///< when set, it is what changes the image; otherwise every field is stored
};

/// The reading that updateNvramBuffer does, for the variants to start from.
NvramReading StandardNvramReading(const SDMDevice& port, std::string_view serialNo, bool updateSerial,
                                  bool skipValidation);

int ReadNvramDefinition(const SDMDevice& port, const std::string& path, const NvramReading& reading,
                        support::MutableByteView image);

}  // namespace mgapi
