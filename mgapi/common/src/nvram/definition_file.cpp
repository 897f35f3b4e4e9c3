#include "mgapi/common/src/nvram/definition_file.hpp"

#include <fcntl.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "mgapi/common/src/nvram/serial_options.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using support::MutableByteView;

/// Far above any real file; it stops the reading of an endless one.
constexpr size_t kLargestDefinitionFile = size_t{64} << 20;

constexpr size_t kCheckWordSize = sizeof(uint32_t);
/// The field marked "checksum" is the upper half of the check word.
constexpr size_t kCheckWordLowerHalf = 2;

class Walker {
public:
    Walker(const DefinitionRules& rules, const DefinitionSink& sink, DefinitionLayout& layout)
        : rules_(rules), sink_(sink), layout_(layout) {}

    int take(std::string line) {
        Trim(line);
        const size_t start = tokenizer_.parseDataType(line);
        if (is(line_type::kString)) {
            const size_t length = std::min(getDataCharSize(line, start), kLongestStringField);
            advance(getDataChar(line, length), length);
        } else if (is(line_type::kNumber)) {
            if (!HasDecimalValue(line, start)) return kInvalidData;
            return takeNumber(line, getDataNumSize(line, start));
        }
        return kSuccess;
    }

private:
    bool is(uint16_t flag) const { return (tokenizer_.getDataType() & flag) != 0; }

    int takeNumber(std::string_view line, unsigned width) {
        if (tokenizer_.getDataNumBufSize(line, width) <= 0) return kInvalidData;
        if (!rules_.accepts(tokenizer_)) return kWrongDataFile;
        const support::ByteView bytes = tokenizer_.finishedBytes();
        if (is(line_type::kChecksum)) {
            layout_.checksumStart = layout_.end;
            layout_.checksumEnd = layout_.end + bytes.size();
        }
        advance(bytes, width);
        return kSuccess;
    }

    void advance(support::ByteView bytes, size_t declaredSize) {
        sink_({.type = tokenizer_.getDataType(), .offset = layout_.end, .bytes = bytes});
        layout_.end += bytes.size();
        if (!is(line_type::kSerialNumber)) return;
        if (layout_.serialBits == 0) layout_.serialIndex = std::max<size_t>(layout_.end, 1) - 1;
        layout_.serialBits += declaredSize;
    }

    const DefinitionRules& rules_;
    const DefinitionSink& sink_;
    DefinitionLayout& layout_;
    DefinitionTokenizer tokenizer_;
};

/// A field beyond the image is dropped; the layout's end then tells.
DefinitionSink StoreInto(MutableByteView image) {
    return [image](const DefinitionField& field) { image.writeBytes(field.offset, field.bytes); };
}

int FinishSerialArea(const SDMDevice& port, const NvramReading& reading, const DefinitionLayout& layout,
                     MutableByteView image) {
    if (layout.serialBits % CHAR_BIT != 0) return kInvalidData;
    if (reading.serial == NvramReading::Serial::Keep) return kSuccess;

    const size_t length = layout.serialBits / CHAR_BIT;
    const size_t unused = length > kSerialNumberBytes ? length - kSerialNumberBytes : 0;
    std::ranges::fill(image.clamp(layout.serialIndex, unused), 0);
    if (reading.serial == NvramReading::Serial::Clear) return kSuccess;

    uint32_t number = 0;
    if (const int status = SerialNumberToProgram(port, reading.serialNo, number)) return status;
    // The number takes three bytes of the area, and with the multi-port option a byte four before them too: an area
    // that is shorter, missing, or too near the image's start is refused rather than written past or before.
    const bool stored = length >= kSerialNumberBytes &&
                        StoreSerialNumber(image, layout.serialIndex + unused, number, ProgrammingDateCode());
    return stored ? kSuccess : kSerialNumberInvalid;
}

int SealImage(NvramReading::CheckWord place, const DefinitionLayout& layout, MutableByteView image) {
    if (image.size() == kSmallNvramSize) {
        ComputeNVRAMDataChecksum(image);
        return kSuccess;
    }
    const bool straddles = place == NvramReading::CheckWord::StraddlesMarkedField;
    const size_t wordEnd = straddles ? layout.checksumStart + kCheckWordLowerHalf : layout.checksumEnd;
    if (wordEnd < kCheckWordSize) return kInvalidData;
    const size_t word = wordEnd - kCheckWordSize;
    if (straddles) std::ranges::fill(image.clamp(word), 0);
    // A word off its boundary could not bring the sum to 0.
    return word % kCheckWordSize == 0 && support::SealSum32(image, word) ? kSuccess : kInvalidData;
}

}  // namespace

bool DefinitionRules::accepts(const DefinitionTokenizer& tokenizer) const {
    if (!subsystemIds) return true;
    const uint16_t id = tokenizer.firstWord();
    if ((tokenizer.getDataType() & line_type::kSubsystemVendorId) != 0) {
        return id == subsystemIds->vendor || (id == 0 && zeroVendorFitsAll);
    }
    return (tokenizer.getDataType() & line_type::kSubsystemDeviceId) == 0 || id == subsystemIds->device;
}

int ReadDefinitionLines(const std::string& path, size_t longestLine, std::vector<std::string>& lines) {
    const support::UniqueFd file = support::OpenFile(path, O_RDONLY);
    if (!file) return kFileOpenFailed;
    std::optional<support::Bytes> content;
    lines.clear();
    // The file's copy and its lines grow with the file, so they are what can run out.
    const bool allocated = support::TryAllocate([&] {
        content = support::ReadAll(file.get(), kLargestDefinitionFile);
        for (std::string_view rest = content ? support::ByteView(*content).chars() : ""; !rest.empty();) {
            const std::string_view piece = rest.substr(0, longestLine);
            lines.emplace_back(piece.substr(0, std::min(piece.find('\n'), piece.size()) + 1));
            rest.remove_prefix(lines.back().size());
        }
    });
    if (!allocated) {
        lines.clear();
        return kOutOfMemory;
    }
    return content ? kSuccess : kFileReadFailed;
}

int WalkDefinitionFile(const std::string& path, size_t imageSize, const DefinitionRules& rules,
                       const DefinitionSink& sink, DefinitionLayout& layout) {
    std::vector<std::string> lines;
    if (const int status = ReadDefinitionLines(path, rules.longestLine, lines)) return status;
    size_t fileSize = 0;
    for (const std::string& line : lines) fileSize += line.size();
    if (fileSize < imageSize) return kWrongFileSize;

    layout = {};
    Walker walker(rules, sink, layout);
    for (const std::string& line : lines) {
        int status = kSuccess;
        // A line's copies and its field's bytes are made as it is read. Running out there is invalid data, as every
        // other failure inside the loop is, and never an exception.
        if (!support::TryAllocate([&] { status = walker.take(line); })) status = kInvalidData;
        if (status != kSuccess) {
            TcliDebug("%s: Refused with status %d: %s", path.c_str(), status, line.c_str());
            return status;
        }
    }
    return kSuccess;
}

int ReadPlainDefinitionFile(const std::string& path, MutableByteView image) {
    DefinitionLayout layout;
    if (const int status = WalkDefinitionFile(path, image.size(), {}, StoreInto(image), layout)) return status;
    return layout.end == image.size() ? kSuccess : kFileCorrupted;
}

NvramReading StandardNvramReading(const SDMDevice& port, std::string_view serialNo, bool updateSerial,
                                  bool skipValidation) {
    NvramReading reading;
    if (!skipValidation) reading.rules.subsystemIds = GetNvramSubsystemIds(port);
    reading.rules.zeroVendorFitsAll = bUpdateGlobalNVRAM != 0;
    reading.serial = updateSerial ? NvramReading::Serial::Program : NvramReading::Serial::Clear;
    reading.serialNo = serialNo;
    return reading;
}

int ReadNvramDefinition(const SDMDevice& port, const std::string& path, const NvramReading& reading,
                        MutableByteView image) {
    DefinitionLayout layout;
    const DefinitionSink sink = reading.sink ? reading.sink : StoreInto(image);
    if (const int status = WalkDefinitionFile(path, image.size(), reading.rules, sink, layout)) return status;
    if (const int status = FinishSerialArea(port, reading, layout, image)) return status;
    if (layout.end != image.size()) return kFileCorrupted;
    return SealImage(reading.checkWord, layout, image);
}

int updateNvramBuffer(const SDMDevice* device, const std::string& path, std::string_view serialNo,
                      MutableByteView image, bool updateSerial, bool skipValidation) {
    if (device == nullptr) return kAdapterNotFound;
    return ReadNvramDefinition(*device, path, StandardNvramReading(*device, serialNo, updateSerial, skipValidation),
                               image);
}

int updateGlobalNvramBuffer(const SDMDevice* device, const std::string& path, std::string_view serialNo,
                            MutableByteView image, bool updateSerial, bool skipValidation) {
    if (device == nullptr) return kAdapterNotFound;
    NvramReading reading = StandardNvramReading(*device, serialNo, updateSerial, skipValidation);
    reading.checkWord = NvramReading::CheckWord::EndsWithMarkedField;
    return ReadNvramDefinition(*device, path, reading, image);
}

int updateIscsiNvramBuffer(const SDMDevice* device, const std::string& path, MutableByteView image) {
    return device == nullptr ? kAdapterNotFound : ReadPlainDefinitionFile(path, image);
}

int XMFGUpdateNvramBuffer(const SDMDevice* device, const std::string& path, MutableByteView image,
                          const NvramImage& current, bool skipValidation) {
    if (device == nullptr) return kAdapterNotFound;
    NvramReading reading;
    if (!skipValidation) reading.rules.subsystemIds = GetNvramSubsystemIds(*device, current);
    reading.serial = NvramReading::Serial::Keep;
    return ReadNvramDefinition(*device, path, reading, image);
}

}  // namespace mgapi
