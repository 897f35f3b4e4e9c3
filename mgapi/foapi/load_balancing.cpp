#include "mgapi/foapi/load_balancing.hpp"

#include <algorithm>
#include <bitset>
#include <cstdio>

#include "mgapi/foapi/module_options.hpp"
#include "mgapi/foapi/newer_store.hpp"
#include "mgapi/foapi/transport.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Contains;

constexpr std::string_view kKeyPrefix = "scsi-lbtype-";
constexpr uint32_t kKeyNumbers = 256;
constexpr uint32_t kNoPolicy = 0;
constexpr size_t kMostStoredPolicies = kFoMaxAdapters * kFoMaxTargets;

std::vector<std::string_view> ItemsOf(std::string_view line) { return support::Tokens(line, "\\;\t\n"); }

/// The lowest key number that is free for the policy, or for one whose digits start like it.
std::optional<uint32_t> cvfoapi_get_lbtype_key(uint32_t policy, std::string_view line) {
    const std::string prefix = support::Format("scsi-lbtype-%u", policy);
    std::bitset<kKeyNumbers> used;
    for (const std::string_view item : ItemsOf(line)) {
        if (!Contains(item, prefix)) continue;
        const auto key = NumberAfter(item, "-key");
        if (!key) return std::nullopt;
        if (*key < kKeyNumbers) used.set(*key);
    }
    uint32_t key = 0;
    while (key < kKeyNumbers && used[key]) ++key;
    if (key == kKeyNumbers) std::puts("cvfoapi_get_lbtype_key: Exceeded max lb entries");
    return key;
}

std::string KeyItem(uint32_t policy, uint32_t key, const support::Wwn& nodeName) {
    return OptionItem(support::Format("scsi-lbtype-%u-key%u-tgtname", policy, key), nodeName.bytes);
}

SD_UINT32 SaveWithPolicies(const std::string& module, std::string line, std::span<const FOTGTLBENTRY> policies) {
    for (const FOTGTLBENTRY& entry : policies) {
        if (const SD_UINT32 status = cvfoapi_set_lbtype(entry.NodeName, entry.LBPolicy, line); status != SD_OK) {
            return status;
        }
    }
    return SaveOptionString(module, line);
}

}  // namespace

SD_UINT32 cvfoapi_get_lbtype(std::vector<FOTGTLBENTRY>& policies, std::string_view line, size_t maxEntries) {
    for (const std::string_view item : ItemsOf(line)) {
        if (!Contains(item, kKeyPrefix)) continue;
        FOTGTLBENTRY entry{.LBPolicy = NumberAfter(item, kKeyPrefix).value_or(kNoPolicy)};
        if (!ReadItemValue(item, entry.NodeName) || policies.size() >= maxEntries) return SD_ERR_NO_DATA;
        policies.push_back(entry);
    }
    return kAllPoliciesRead;
}

SD_UINT32 cvfoapi_set_lbtype(const support::Wwn& nodeName, uint32_t policy, std::string& line) {
    std::string before;
    std::string_view after;
    std::optional<uint32_t> key;
    for (const std::string_view item : ItemsOf(line)) {
        support::Wwn owner;
        const bool isKey = Contains(item, kKeyPrefix);
        if (isKey && !ReadItemValue(item, owner.bytes)) return SD_ERR_NO_DATA;
        if (!isKey || owner != nodeName) {
            before.append(item).append(kItemSeparator);
            continue;
        }
        const auto oldKey = NumberAfter(item, "-key");
        if (!oldKey) return SD_ERR_NO_DATA;
        if (NumberAfter(item, kKeyPrefix) == policy) key = oldKey;
        after = std::string_view(line).substr(item.data() + item.size() - line.data());
        // Only the separator itself is skipped: an item that ends at a tab or the line's end keeps what follows.
        if (after.starts_with(kItemSeparator)) after.remove_prefix(kItemSeparator.size());
        break;
    }

    if (policy != kNoPolicy) {
        if (!key) key = cvfoapi_get_lbtype_key(policy, line);
        if (!key) return SD_ERR_NO_DATA;
        before += KeyItem(policy, *key, nodeName);
    }
    line = before.append(after);
    return SD_OK;
}

namespace {

SD_UINT32 ExchangeStoredPolicies(int device, FOTGTLBDATALIST& list, bool isSet) {
    const cvapi_priv_db_t* port = PortRecordOfHandle(device);
    if (port == nullptr) return SD_ERR_DEVICE_NOT_FOUND;
    // The driver's instance number names the record whose module is read, as the store has always looked it up;
    // where instance numbers and record indexes agree, as with every port of one driver, that is the port's own.
    const std::string module = DriverModuleOf(port->drvr_inst);
    const support::FileLock lock = LockModuleOptions(module);
    if (!lock) return SD_ERR_NO_DATA;
    const auto line = cvapi_get_opt_from_file(module);
    if (!line) return SD_ERR_NO_DATA;

    std::vector policies(list.Entry, list.Entry + std::min<size_t>(list.EntryCount, kFoMaxTargets));
    if (isSet) return SaveWithPolicies(module, *line, policies);
    const SD_UINT32 status = cvfoapi_get_lbtype(policies, *line, kFoMaxTargets);
    std::ranges::copy(policies, list.Entry);
    list.EntryCount = policies.size();
    return status;
}

}  // namespace

SD_UINT32 cvfoapi_get_set_lbtype(int device, FOTGTLBDATALIST& list, bool isSet) {
    return StatusOrNoMemory([&] { return ExchangeStoredPolicies(device, list, isSet); });
}

SD_UINT32 SaveBindings(const std::string& module, const FOHBADATALIST& adapters, std::string_view oldLine,
                       const char* withoutPolicies) {
    // Saved without them, the string would lose the policy of every target.
    std::vector<FOTGTLBENTRY> policies;
    SD_UINT32 read = kAllPoliciesRead;
    if (!support::TryAllocate([&] {
            policies.reserve(kMostStoredPolicies);
            read = cvfoapi_get_lbtype(policies, oldLine, kMostStoredPolicies);
        })) {
        std::puts(withoutPolicies);
        return SD_ERR_NO_MEMORY;
    }
    if (read != kAllPoliciesRead) return SD_ERR_NO_DATA;
    // One save, with the policies already in: no file, not even for a moment, holds the bindings without them, and
    // the ".bak" is the store as it was before this write, with its policies, which is what a restore must put back.
    // A save of the bindings first and of the policies after would leave that copy without any policy.
    return SaveWithPolicies(module, cvapi_set_data_to_line(adapters), policies);
}

}  // namespace mgapi
