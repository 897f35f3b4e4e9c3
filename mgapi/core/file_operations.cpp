#include "mgapi/core/file_operations.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/process.hpp"

namespace mgapi {
namespace {

constexpr off_t kLargestFile = 409'600'000;
constexpr size_t kCopyBlockSize = 64 * 1024;
constexpr size_t kLineRoom = 512;
constexpr char kIkeControlProgram[] = "/usr/sbin/swanctl";

off_t FileSize(const support::UniqueFd& file) {
    struct stat status {};
    return fstat(file.get(), &status) == 0 ? status.st_size : -1;
}

// The number of bytes copied, or -1.
off_t CopyBlocks(int from, int to, const std::string& source) {
    support::Bytes block(kCopyBlockSize);
    off_t total = 0;
    while (total <= kLargestFile) {
        const ssize_t count = read(from, block.data(), block.size());
        if (count == 0) break;
        if (count < 0) {
            CoreDebug("CoreCopyFile: Failed to read the %s file!", source.c_str());
            return -1;
        }
        // A full disk shows only in the writes and the close: a short copy is a failure, not a success.
        if (!support::WriteAll(to, {block.data(), static_cast<size_t>(count)})) return -1;
        total += count;
    }
    CoreDebug("CoreCopyFile: totalBytes %ld bytes", total);
    return total;
}

}  // namespace

int CoreCopyFile(const std::string& source, const std::string& target) {
    const support::UniqueFd from = support::OpenFile(source, O_RDONLY);
    if (!from) {
        CoreDebug("CoreCopyFile: Could not open file %s  !", source.c_str());
        return kCoreFailure;
    }
    const off_t size = FileSize(from);
    if (size < 0 || size > kLargestFile) {
        CoreDebug("CoreCopyFile: read file %s length %ld too long!", source.c_str(), size);
        return kCoreFailure;
    }
    support::UniqueFd to = support::OpenFile(target, O_WRONLY | O_CREAT | O_TRUNC);
    if (!to) {
        CoreDebug("CoreCopyFile: Could not open file %s!", target.c_str());
        return kCoreFailure;
    }
    // The target's close counts too: the last of the data may be written only then.
    return CopyBlocks(from.get(), to.get(), source) == size && to.close() ? kSuccess : kCoreFailure;
}

int CoreReadFileToBuffer(support::Bytes& buffer, const std::string& name) {
    const support::UniqueFd file = support::OpenFile(name, O_RDONLY);
    if (!file) {
        CoreDebug("CoreGetDumpFile: Could not open file %s!", name.c_str());
        return kCoreFailure;
    }
    const off_t size = FileSize(file);
    if (size > kLargestFile) {
        CoreDebug("CoreReadFileToBuffer: Read file %s length %ld too long!", name.c_str(), size);
        return kCoreFailure;
    }
    std::optional<support::Bytes> content;
    if (!support::TryAllocate([&] { content = support::ReadAll(file.get(), kLargestFile); })) {
        CoreDebug("CoreReadFileToBuffer: Out of Memory.");
        return kCoreOutOfMemory;
    }
    if (!content) CoreDebug("Failed to read the %s file!", name.c_str());
    if (!content || std::ssize(*content) != size) return kCoreFailure;
    buffer = std::move(*content);
    return kSuccess;
}

int CoreGetFilePermission(const char* name, int mode) {
    if (!name) return kCoreFailure;
    if (access(name, F_OK) != 0) {
        CoreDebug("CoreGetFilePermission: File %s not found!", name);
        return kCoreFailure;
    }
    if (mode != F_OK && mode != X_OK && mode != W_OK && mode != R_OK && mode != (R_OK | W_OK)) {
        CoreDebug("CoreGetFilePermission: Unknown access mode!");
        return kCoreFailure;
    }
    return access(name, mode) == 0 ? mode : kCoreFailure;
}

int CoreReplaceString(std::string_view source, std::string_view unwanted, std::string_view wanted,
                      std::string& result) {
    if (source.empty() || source.size() > kLineRoom || unwanted.empty() || wanted.size() >= kLineRoom) {
        CoreDebug("ReplaceString: search for string to strWanted %s\n", std::string(unwanted).c_str());
        CoreDebug("ReplaceString: strWanted with string %s\n", std::string(wanted).c_str());
        return kCoreFailure;
    }
    std::string line(source);
    for (size_t at = line.find(unwanted); at != std::string::npos; at = line.find(unwanted, at + wanted.size())) {
        line.replace(at, unwanted.size(), wanted);
        if (line.size() >= kLineRoom) return kCoreFailure;
    }
    CoreDebug("ReplaceString: newStr = %s\n", line.c_str());
    result = std::move(line);
    return kSuccess;
}

int CoreRestartStrongSwanService() {
    int result = kCoreFailure;
    const support::UniqueFd nowhere = support::OpenNullDevice();
    if (nowhere && CoreGetFilePermission(kIkeControlProgram, X_OK) == X_OK) {
        const support::ChildStreams silent{.output = nowhere.get(), .error = nowhere.get()};
        result = support::RunProgram({kIkeControlProgram, "--reload-settings"}, silent).value_or(kCoreFailure);
    }
    CoreDebug("CoreRestartStrongSwanService: return %d", result);
    return result;
}

}  // namespace mgapi
