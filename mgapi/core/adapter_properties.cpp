#include "mgapi/core/adapter_properties.hpp"

#include <algorithm>
#include <cstdio>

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
    return std::ranges::count(line.substr(0, kExamined), ',') >= kFewestCommas;
}

bool AddRecord(AdapterSubSystemIDList& list, std::string_view line) {
    auto fields = support::Tokens(line, ",");
    if (fields.size() <= kSupported) return false;
    fields.resize(kSupportedEp + 1, "FALSE");
    AddSubSystemToSubSystemList(list, fields[kAdapterId], fields[kVendorId], fields[kChip], fields[kDescription],
                                fields[kSupported], fields[kSupportedVi], fields[kSupportedEp]);
    return true;
}

}  // namespace

std::optional<AdapterSubSystemIDList> BuildSubSystemListFromFile(const std::string& path) {
    const support::UniqueStream file(support::OpenStream(path, "re"));
    if (!file) {
        CoreDebug("BuildSubSystemListFromFile: Cannot open the adapter properties file %s !", path.c_str());
        return std::nullopt;
    }

    AdapterSubSystemIDList list(1);
    char line[kLongestLine + 1];
    for (int number = 1; std::fgets(line, sizeof line, file.get()) != nullptr; ++number) {
        if (LooksLikeRecord(line) && !AddRecord(list, line)) {
            CoreDebug("BuildSubSystemListFromFile: Failed to build adapter subsystem list from file %s line %d!",
                      path.c_str(), number);
        }
    }
    if (std::ferror(file.get()) != 0) {
        CoreError("BuildSubSystemListFromFile: Failed to read the %s file!", path.c_str());
        return std::nullopt;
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
    const std::string adapterId = support::Format("0x%04X", subsystemDeviceId);
    const std::string vendorId = support::Format("0x%04X", subsystemVendorId);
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
