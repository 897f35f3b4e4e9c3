#include "mgapi/common/src/fwconfig/data_file.hpp"

#include "mgapi/common/src/nvram/definition_file.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {

int ReadDataFile(const std::string& path, support::Bytes& data) {
    data.clear();
    const auto append = [&](const DefinitionField& field) {
        data.insert(data.end(), field.bytes.begin(), field.bytes.end());
    };
    DefinitionLayout layout;
    return WalkDefinitionFile(path, 0, {}, append, layout);
}

int WriteDataFile(const std::string& path, const char* title, support::ByteView data) {
    std::string text = support::Format("; %s\n", title);
    for (size_t offset = 0; const auto word = data.read<support::le16>(offset); offset += sizeof *word) {
        text += support::Format("Word at 0x%04zX [0-65535] = %u\n", offset, word->value());
    }
    return support::WriteFile(path, support::TextBytes(text)) ? kSuccess : kFileOpenFailed;
}

int updateBufferFromHex32File(const SDMDevice* device, const std::string& path, support::MutableByteView image) {
    if (!device) return kAdapterNotFound;
    support::Bytes data;
    if (const int status = ReadDataFile(path, data)) return status;
    return !data.empty() && image.writeBytes(0, data) ? kSuccess : kFileCorrupted;
}

}  // namespace mgapi
