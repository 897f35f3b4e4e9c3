#include "mgapi/core/adapter_properties.hpp"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <utility>

#include "mgapi/core/log.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestLine = 2047;
constexpr size_t kLongestId = 19;
constexpr size_t kLongestWord = 9;
constexpr size_t kLongestDescription = 127;

enum Field : size_t { kAdapterId, kVendorId, kChip, kDescription, kSupported, kSupportedVi, kSupportedEp };

/// Comments and blank lines are told from records by their commas alone.
bool LooksLikeRecord(std::string_view line) {
    constexpr size_t kExamined = 255;
    constexpr int kFewestCommas = 4;
    const std::string_view examined = line.substr(0, kExamined);
    size_t next = 0;
    for (int commas = 0; commas < kFewestCommas; ++commas) {
        const size_t comma = examined.find(',', next);
        if (comma == std::string_view::npos) return false;
        next = comma + 1;
    }
    return true;
}

/// The line's fields as views of it: its non-empty pieces between commas, the first seven of them.
struct LineFields {
    std::array<std::string_view, kSupportedEp + 1> field;
    size_t count = 0;
};

LineFields SplitAtCommas(std::string_view line) {
    LineFields fields;
    support::ForEachToken(line, ",", [&](std::string_view field) {
        fields.field[fields.count++] = field;
        return fields.count < fields.field.size();
    });
    return fields;
}

std::string IdText(uint16_t id) { return support::Format("0x%04X", id); }

/// The IDs of the boards whose records are kept, as a record writes them; none for every board.
class BoardFilter {
public:
    explicit BoardFilter(std::optional<std::span<const SubSystemIds>> boards) : all_(!boards) {
        if (!boards) return;
        wanted_.reserve(boards->size());
        for (const SubSystemIds& board : *boards) {
            wanted_.emplace_back(IdText(board.subsystemDeviceId), IdText(board.subsystemVendorId));
        }
    }

    bool keeps(std::string_view adapterId, std::string_view vendorId) const {
        return all_ || std::ranges::any_of(wanted_, [&](const auto& ids) {
                   return ids.first == adapterId.substr(0, kLongestId) && ids.second == vendorId.substr(0, kLongestId);
               });
    }

private:
    bool all_;
    std::vector<std::pair<std::string, std::string>> wanted_;
};

/// False for a line that is not a record; a record of a board that is not wanted is passed over.
bool AddRecord(AdapterSubSystemIDList& list, std::string_view line, const BoardFilter& filter) {
    LineFields fields = SplitAtCommas(line);
    if (fields.count <= kSupported) return false;
    if (!filter.keeps(fields.field[kAdapterId], fields.field[kVendorId])) return true;
    for (size_t missing = fields.count; missing < fields.field.size(); ++missing) fields.field[missing] = "FALSE";
    const auto& field = fields.field;
    AddSubSystemToSubSystemList(list, field[kAdapterId], field[kVendorId], field[kChip], field[kDescription],
                                field[kSupported], field[kSupportedVi], field[kSupportedEp]);
    return true;
}

/// The lines as a stdio reader of kLongestLine characters at a time gives them: each through its newline, a longer
/// one in pieces, and each cut at a zero byte, as a C string would be.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> next() {
        if (rest_.empty()) return std::nullopt;
        const size_t newline = rest_.find('\n');
        const size_t length = std::min(newline == std::string_view::npos ? rest_.size() : newline + 1, kLongestLine);
        const std::string_view line = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return line.substr(0, line.find('\0'));
    }

private:
    std::string_view rest_;
};

}  // namespace

std::optional<AdapterSubSystemIDList> BuildSubSystemListFromFile(const std::string& path,
                                                                 std::optional<std::span<const SubSystemIds>> boards) {
    const support::UniqueFd file = support::OpenFile(path, O_RDONLY);
    if (!file) {
        CoreDebug("BuildSubSystemListFromFile: Cannot open the adapter properties file %s !", path.c_str());
        return std::nullopt;
    }
    // The file is read whole before any line is parsed, so that a read error leaves nothing half done.
    const std::optional<support::Bytes> content = support::ReadAll(file.get());
    if (!content) {
        CoreError("BuildSubSystemListFromFile: Failed to read the %s file!", path.c_str());
        return std::nullopt;
    }
    const std::string_view text = support::ByteView(*content).chars();

    const BoardFilter filter(boards);
    AdapterSubSystemIDList list(1);
    if (!boards) list.reserve(1 + static_cast<size_t>(std::ranges::count(text, '\n')) + 1);
    Lines lines(text);
    for (int number = 1; const auto line = lines.next(); ++number) {
        if (LooksLikeRecord(*line) && !AddRecord(list, *line, filter)) {
            CoreDebug("BuildSubSystemListFromFile: Failed to build adapter subsystem list from file %s line %d!",
                      path.c_str(), number);
        }
    }
    return list;
}

AdapterSubSystemID& AddSubSystemToSubSystemList(AdapterSubSystemIDList& list, std::string_view adapterId,
                                                std::string_view vendorId, std::string_view hcp,
                                                std::string_view description, std::string_view supported,
                                                std::string_view supportedVi, std::string_view supportedEp) {
    const auto cut = [](std::string_view text, size_t length) { return std::string(text.substr(0, length)); };
    return list.emplace_back(AdapterSubSystemID{.AdapterID = cut(adapterId, kLongestId),
                                                .VendorID = cut(vendorId, kLongestId),
                                                .HCP = cut(hcp, kLongestWord),
                                                .Desc = cut(description, kLongestDescription),
                                                .Supported = cut(supported, kLongestWord),
                                                .SupportedVI = cut(supportedVi, kLongestWord),
                                                .SupportedEP = cut(supportedEp, kLongestWord)});
}

const AdapterSubSystemID* FindSubSystemInSubSystemList(const AdapterSubSystemIDList& list, uint16_t subsystemDeviceId,
                                                       uint16_t subsystemVendorId) {
    const std::string adapterId = IdText(subsystemDeviceId);
    const std::string vendorId = IdText(subsystemVendorId);
    for (const AdapterSubSystemID& record : list) {
        if (record.AdapterID == adapterId && record.VendorID == vendorId) return &record;
    }
    return nullptr;
}

void PrintSubSystemIDList(const AdapterSubSystemIDList& list) {
    int number = 0;
    for (const AdapterSubSystemID& record : list) {
        CoreDebug("\nEntry %d: %s %s %s %s %s %s", number++, record.AdapterID.c_str(), record.VendorID.c_str(),
                  record.HCP.c_str(), record.Desc.c_str(), record.Supported.c_str(), record.SupportedVI.c_str());
    }
}

std::string RightTrim(std::string_view text, size_t count) {
    return std::string(text.substr(text.size() - std::min(count, text.size())));
}

}  // namespace mgapi
