#include "mgapi/foapi/option_table.hpp"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "support/file.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using namespace std::string_view_literals;
using support::Bytes;
using support::ByteView;

constexpr std::string_view kTableMarker = "\a<CoNfIg\aNaMe>\a\0"sv;
constexpr std::string_view kValueMarker = "\a<cOnFiG\avAlUe>\a\0"sv;
constexpr std::string_view kTableIdMarker = "\a<cOnFiG\aiD>\a\0"sv;
constexpr std::string_view kEndMarker = "\a<EnD\acOnFiG>\a\0"sv;
constexpr const char* kOptionsName = "OPTIONS";

constexpr int32_t kFirstEntrySize = 64;
constexpr int32_t kSmallestFirstEntry = 34;
constexpr size_t kChunkSize = 3'002'176;

// What a chunk that cannot be had is called, by the buffer that wanted it.
constexpr const char* kNoScanBufferText = "Memory allocation failed";
constexpr const char* kNoTableText = "Cannot allocate table";
constexpr const char* kNoLargerTableText = "Cannot reallocate table";

/// Followed by its value, a text.
struct ENTRY {
    char name[16];
    int32_t next;  ///< the distance to the next entry; below 1 in the last
    int32_t reserved;
};
static_assert(sizeof(ENTRY) == 24);

struct TABLE {
    struct Value {
        std::string name;
        size_t offset;
        size_t room;
    };

    off_t offset = 0;
    std::string name = "unknown";
    Bytes data;  ///< up to the end marker
    std::vector<Value> values;

    const Value* findEntry(std::string_view entryName) const {
        const auto found = std::ranges::find(values, entryName, &Value::name);
        return found == values.end() ? nullptr : &*found;
    }
    std::string text(const Value& value) const {
        return support::FieldText(ByteView(data).clamp(value.offset, value.room));
    }
};

struct ModuleFile {
    std::string path;
    support::UniqueFd fd;
    std::optional<TABLE> table;

    // Both return false, for their caller to return.
    bool fatalError(const char* message) const {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), message);
        return false;
    }
    bool systemError(const char* call) const {
        std::fprintf(stderr, "%s: ", path.c_str());
        std::perror(call);
        return false;
    }

    /// Appends up to a chunk of the file from `offset` to `bytes`; returns how much, or -1 once it has said why: with
    /// `noRoom` when the chunk cannot be had.
    ssize_t readChunk(off_t offset, Bytes& bytes, const char* noRoom) const {
        const size_t held = bytes.size();
        if (!support::TryAllocate([&] { bytes.resize(held + kChunkSize); })) {
            fatalError(noRoom);
            return -1;
        }
        const ssize_t count = pread(fd.get(), bytes.data() + held, kChunkSize, offset);
        if (count < 0) systemError("read");
        bytes.resize(held + std::max<ssize_t>(count, 0));
        return count;
    }
};

std::optional<size_t> search(ByteView bytes) {
    ENTRY first{.next = kFirstEntrySize};
    kTableMarker.copy(first.name, sizeof(first.name));
    const size_t position = bytes.chars().find(support::BytesOf(first).chars());
    return position == std::string_view::npos ? std::nullopt : std::optional(position);
}

/// Finds the first table, if the file has one. Returns false when the file cannot be read.
bool findTables(ModuleFile& file) {
    Bytes window;
    for (off_t next = 0;;) {
        const ssize_t count = file.readChunk(next, window, kNoScanBufferText);
        if (count <= 0) return count == 0;
        next += count;
        if (const auto position = search(window)) {
            file.table = TABLE{.offset = next - static_cast<off_t>(window.size() - *position)};
            return true;
        }
        // The marker may lie across two chunks.
        window.erase(window.begin(), window.end() - std::min(window.size(), sizeof(ENTRY)));
    }
}

bool readTable(ModuleFile& file, TABLE& table) {
    Bytes& data = table.data;
    bool unreadable = false;  // the reason has been given
    const auto entryAt = [&](size_t offset) -> std::optional<ENTRY> {
        while (data.size() <= offset + sizeof(ENTRY)) {
            const ssize_t count =
                file.readChunk(table.offset + data.size(), data, data.empty() ? kNoTableText : kNoLargerTableText);
            unreadable = count < 0;
            if (count <= 0) break;
        }
        return unreadable ? std::nullopt : ByteView(data).read<ENTRY>(offset);
    };

    auto entry = entryAt(0);
    if (unreadable) return false;
    if (!entry || !ByteView(data).matches(0, kTableMarker)) return file.fatalError("Bad table magic name");
    if (!ByteView(data).matches(sizeof(ENTRY), kValueMarker)) return file.fatalError("Bad table magic value");
    if (entry->next < kSmallestFirstEntry) return file.fatalError("Bad next value or variable in table");

    const size_t second = entry->next;
    size_t offset = second;
    for (; (entry = entryAt(offset)) && entry->next > 0; offset += entry->next) {
        const size_t room = std::max<size_t>(entry->next, sizeof(ENTRY)) - sizeof(ENTRY);
        table.values.push_back({support::FieldText(entry->name), offset + sizeof(ENTRY), room});
    }
    if (unreadable) return false;
    const ByteView view = data;
    if (!view.matches(offset, kEndMarker) || view.read<uint8_t>(offset + sizeof(ENTRY)).value_or(0) != 0) {
        return file.fatalError("Bad end of table");
    }
    if (!table.values.empty() && view.matches(second, kTableIdMarker)) table.name = table.text(table.values.front());
    data.resize(offset);
    return true;
}

std::optional<ModuleFile> openProgram(const std::string& module, int flags) {
    utsname system{};
    if (uname(&system) != 0) {
        std::fputs("***Unable to retrieve uname() system information...\n", stderr);
        return std::nullopt;
    }
    const std::string drivers = support::Format("/lib/modules/%s/kernel/drivers/", system.release);
    std::vector paths{drivers + "scsi/" + module + "_conf.o", drivers + "addon/cva2200/" + module + "_conf.o"};
    if (module == "cva2xxx") paths = {drivers + "scsi/cva2xxx/" + module + "_conf.ko"};

    for (const std::string& path : paths) {
        ModuleFile file{path, support::OpenFile(path, flags)};
        if (file.fd && findTables(file) && (!file.table || readTable(file, *file.table))) return file;
    }
    return std::nullopt;
}

std::optional<std::string> ReadMirror(const std::string& path, size_t tableSize) {
    const support::UniqueFd mirror = support::OpenFile(path, O_RDONLY);
    if (!mirror) {
        std::fprintf(stderr, "cva_opts: unable to load conf file (%s)!!!\n", path.c_str());
    } else if (const auto bytes = support::ReadAll(mirror.get(), tableSize)) {
        return support::FieldText(*bytes);
    } else if (errno == EFBIG) {
        std::fprintf(stderr, "cva_opts: reduce conf file size --  (max=%zu)!!!\n", tableSize);
    } else {
        std::fputs("cva_opts: unable to read conf data!!!\n", stderr);
    }
    return std::nullopt;
}

bool cvapi_set_opt_table_vals(ModuleFile& file, TABLE& table, const std::string& mirrorPath) {
    const auto text = ReadMirror(mirrorPath, table.data.size());
    if (!text) return false;
    const TABLE::Value* value = table.findEntry(kOptionsName);
    if (value == nullptr) {
        std::fprintf(stderr, "%s: configuration name \"%s\" undefined\n", file.path.c_str(), kOptionsName);
        return false;
    }
    if (text->size() >= value->room) return file.fatalError("Insufficient room in table for specified config values");

    support::MutableByteView(table.data).writeBytes(value->offset, support::TextBytes(*text + '\0'));
    const ssize_t written = pwrite(file.fd.get(), table.data.data(), table.data.size(), table.offset);
    if (written < 0) return file.systemError("write");
    if (static_cast<size_t>(written) != table.data.size()) return file.fatalError("Short write");
    return file.fd.close() || file.systemError("write");
}

}  // namespace

std::string MirrorFileOf(const std::string& module) { return support::Format("/etc/%s.conf", module.c_str()); }

std::optional<std::string> cvapi_get_opt_vals(const std::string& module) {
    const auto file = openProgram(module, O_RDONLY);
    if (!file) return std::nullopt;
    if (!file->table) {
        std::puts("No configuration tables are present");
        return std::nullopt;
    }
    const TABLE::Value* value = file->table->findEntry(kOptionsName);
    return value != nullptr ? std::optional(file->table->text(*value)) : std::nullopt;
}

bool cvapi_set_opt_vals(const std::string& module) {
    auto file = openProgram(module, O_RDWR);
    if (!file) return false;
    const std::string tableName = module + "_conf";
    if (!file->table || file->table->name != tableName) {
        std::fprintf(stderr, "%s: Configuration table \"%s\" does not exist\n", file->path.c_str(), tableName.c_str());
        return false;
    }
    return cvapi_set_opt_table_vals(*file, *file->table, MirrorFileOf(module));
}

}  // namespace mgapi
