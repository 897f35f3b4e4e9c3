#include "mgapi/common/src/util/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "mgapi/osd/os.hpp"
#include "support/file.hpp"

namespace mgapi {
namespace {

bool HasFileType(const std::string& path, mode_t type) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type;
}

/// Leaves the stream at its end.
std::optional<int32_t> SizeBySeeking(FILE* stream) {
    const long size = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    if (size < 0 || size > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(size);
}

bool WriteAndClose(support::UniqueStream stream, std::span<const uint8_t> data) {
    const bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), stream.get()) == data.size();
    return std::fclose(stream.release()) == 0 && written;
}

int ConversionStatus(FILE* in, FILE* out, const char* failure) {
    if (std::ferror(in) == 0 && std::fflush(out) == 0 && std::ferror(out) == 0) return kSuccess;
    TcliDebug("%s", failure);
    return kInvalidData;
}

}  // namespace

bool isFileExists(const std::string& path) {
    // Only files are opened here, and a FIFO or a device is refused. A folder is only asked about, never read, so it
    // counts when it could be opened for reading, as it would with a plain open; a caller that goes on to read it
    // then reports that it cannot open the file, not that there is none.
    if (support::OpenStream(path, "r") != nullptr) return true;
    return isDirExists(path) && faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

bool IsFileExist(const std::string& path) { return HasFileType(path, S_IFREG); }

bool isDirExists(const std::string& path) { return HasFileType(path, S_IFDIR); }

int CreateNewDir(const std::string& path) {
    if (mkdir(path.c_str(), ACCESSPERMS) == 0) return 1;
    // A directory that could not be made is not reported as made.
    return isDirExists(path) ? 0 : kFailure;
}

std::optional<std::string> GetFileExtension(std::string_view name) {
    const size_t point = name.rfind('.');
    if (point == std::string_view::npos) return std::nullopt;
    return std::string(name.substr(point + 1));
}

std::string GetFileNameNoExtension(std::string_view name) { return std::string(name.substr(0, name.rfind('.'))); }

int CheckFileExtension(std::string_view a, std::string_view b) {
    return striscmp(a, b) == 0 ? kSuccess : kFileExtensionMismatch;
}

std::string BuildFileName(std::string_view name, std::string_view extension, size_t size) {
    if (size == 0) return {};
    std::string fileName = OSSGetHostName();
    return fileName.append(name).append(LocalTimeText("_%m%d%Y_%H%M%S.")).append(extension).substr(0, size - 1);
}

int getFileSize(const std::string& path, int32_t& size) {
    const support::UniqueStream file = support::OpenStream(path, "rb");
    if (!file) return kFileOpenFailed;
    const auto measured = SizeBySeeking(file.get());
    if (!measured) return kFileCorrupted;
    size = *measured;
    TcliDebug("getFileSize: File size=%d", size);
    return kSuccess;
}

int32_t filesize(FILE* stream) {
    if (stream == nullptr) return 0;
    const long position = std::ftell(stream);
    const int32_t size = SizeBySeeking(stream).value_or(0);
    std::fseek(stream, position, SEEK_SET);
    return size;
}

uint32_t GetBinaryFileSize(const std::string& path) { return filesize(support::OpenStream(path, "rb").get()); }

int saveBufferToFile(std::span<const uint8_t> data, const std::string& path) {
    support::UniqueStream file = support::OpenStream(path, "wb");
    // A short write is a failure too: a caller that is told 0 takes the file for whole.
    return file && WriteAndClose(std::move(file), data) ? kSuccess : kFileOpenFailed;
}

int WriteBufferToFile(const std::string& path, const char* mode, std::span<const uint8_t> data) {
    support::UniqueStream file = support::OpenStream(path, mode);
    if (!file) {
        TcliDebug("WriteBufferToFile: Unable to open file %s for writing!", path.c_str());
        return kFileOpenFailed;
    }
    const auto size = static_cast<int>(data.size());
    // Only the whole buffer counts as written; a part of it would leave a truncated file behind a success.
    if (!WriteAndClose(std::move(file), data) || data.empty()) {
        TcliDebug("WriteBufferToFile: Error writing %d bytes to file %s!", size, path.c_str());
        return kFileWriteFailed;
    }
    TcliDebug("WriteBufferToFile: Number of bytes written %d", size);
    return kSuccess;
}

std::optional<std::vector<std::string>> ReadLines(FILE* stream, size_t longest) {
    std::vector<std::string> lines;
    for (int c = std::getc(stream); c != EOF; c = std::getc(stream)) {
        if (lines.empty() || lines.back().back() == '\n' || lines.back().size() >= longest) lines.emplace_back();
        lines.back() += static_cast<char>(c);
    }
    if (std::ferror(stream) != 0) return std::nullopt;
    return lines;
}

int32_t CheckFile(FILE* stream, const std::string& name, bool lowerCase) {
    uint32_t sum = 1;
    unsigned column = 0;
    for (int c = std::getc(stream); c != EOF; c = std::getc(stream)) {
        if (c == '\n') {
            column = 0;
        } else {
            sum += static_cast<uint32_t>(lowerCase ? std::tolower(c) : c) << (7 * column++ % 16);
        }
    }
    if (column == 0) return 0;
    TcliDebug("Missing newline at end of file %s\n", name.c_str());
    return static_cast<int32_t>(sum);
}

bool IsBinary(std::span<const uint8_t> data) { return std::find(data.begin(), data.end(), 0) != data.end(); }

int FileBinary(FILE* stream) {
    uint8_t start[8192];
    std::rewind(stream);
    const size_t count = std::fread(start, 1, sizeof start, stream);
    if (std::ferror(stream) != 0) return kFailure;
    return IsBinary({start, count}) ? 1 : 0;
}

int ConvertDosFileToUnixFile(FILE* in, FILE* out, bool force) {
    // A CR is held back until the next character shows that it does not end a line.
    for (int previous = 0, c = std::getc(in); c != EOF; previous = c, c = std::getc(in)) {
        if (previous == '\r' && c != '\n' && !force) std::putc('\r', out);
        if (c != '\r') std::putc(c, out);
    }
    return ConversionStatus(in, out, "ConvertDosFileToUnixFile: Failed to convert file!");
}

int ConvertUnixFileToDosFile(FILE* in, FILE* out, bool force) {
    for (int previous = 0, c = std::getc(in); c != EOF; previous = c, c = std::getc(in)) {
        if (c == '\n' && (force || previous != '\r')) std::putc('\r', out);
        std::putc(c, out);
    }
    return ConversionStatus(in, out, "Failed to convert file!");
}

}  // namespace mgapi
