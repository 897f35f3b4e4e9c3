#include "mgapi/foapi/option_string.hpp"

#include <cvsdm/sd_status.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "mgapi/core/device.hpp"
#include "mgapi/foapi/transport.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Contains;
using support::Format;

constexpr std::string_view kItemPrefix = "scsi-cva";
constexpr size_t kLunsPerMask = 256;

/// A mask is one 256-bit number, most significant byte first, whose bit n stands for its group's LUN n.
using LunMask = std::array<uint8_t, kLunsPerMask / 8>;

uint8_t& ByteOfLun(LunMask& mask, size_t lun) { return mask[mask.size() - 1 - lun / 8]; }
uint8_t BitOfLun(size_t lun) { return 1 << lun % 8; }

struct MaskKind {
    const char* firstKey;  ///< of LUNs 0 to 255
    const char* laterKey;  ///< followed by '-' and the group's first LUN
    uint8_t dataBit;
    bool marksSetBit;  ///< whether a marked LUN has dataBit, or lacks it
};

constexpr MaskKind kPreferred{"-preferred", "-lun_preferred", lun_data::kPreferredPath, true};
constexpr MaskKind kDisabled{"-lun-disabled", "-lun_disabled", lun_data::kVisible, false};

void Mark(const MaskKind& kind, uint8_t& data, bool marked) {
    if (marked && kind.marksSetBit) {
        data |= kind.dataBit;
    } else if (marked || kind.marksSetBit) {
        data &= ~kind.dataBit;
    }
}

bool ReadMask(const MaskKind& kind, std::string_view item, size_t firstLun, StoredTarget& target) {
    LunMask mask{};
    if (firstLun % kLunsPerMask != 0 || firstLun >= kFoMaxLuns || !ReadItemValue(item, mask)) return false;
    for (size_t lun = 0; lun < kLunsPerMask; ++lun) {
        Mark(kind, target.Data[firstLun + lun], (ByteOfLun(mask, lun) & BitOfLun(lun)) != 0);
    }
    return true;
}

/// The older store's other form: decimal LUN numbers, each followed by one character of any kind.
bool ReadLunList(const MaskKind& kind, std::string_view item, StoredTarget& target) {
    if (!Contains(item, "=")) return false;
    const char* const end = item.data() + item.size();
    for (const char* next = item.data() + item.find('='); next != end;) {
        size_t lun = 0;
        const auto [stop, error] = std::from_chars(next + 1, end, lun);
        if (error != std::errc()) break;
        if (lun < kFoMaxLuns) Mark(kind, target.Data[lun], true);
        next = stop;
    }
    return true;
}

bool ReadLaterMask(const MaskKind& kind, std::string_view item, StoreKind store, StoredTarget& target) {
    const auto firstLun = NumberAfter(item, std::string(kind.laterKey) + "-");
    if (!firstLun) return store == StoreKind::Older && ReadLunList(kind, item, target);
    return *firstLun != 0 && ReadMask(kind, item, *firstLun, target);
}

bool ReadControl(std::string_view item, uint8_t& control) {
    const size_t assignment = item.find('=');
    if (assignment == std::string_view::npos) return false;
    return std::from_chars(item.data() + assignment + 1, item.data() + item.size(), control, 16).ec == std::errc();
}

/// Reads one item of a target's record; `complete` is set by the item that ends the record.
bool cvapi_get_dev_data_from_token(std::string_view item, StoreKind store, StoredTarget& target, bool& complete) {
    const auto targetId = NumberAfter(item, "-tgt-");
    const auto pathId = NumberAfter(item, "-di-");
    // Both numbers go into bytes: a missing one or one above 255 would store some other target, so the item is
    // malformed.
    if (!targetId || !pathId || *targetId > UINT8_MAX || *pathId > UINT8_MAX) return false;
    target.TargetId = *targetId;
    target.PathId = *pathId;

    if (Contains(item, "-node")) return ReadItemValue(item, target.NodeName.bytes);
    if (Contains(item, "-port")) return ReadItemValue(item, target.PortName.bytes);
    if (Contains(item, "-pid")) return ReadItemValue(item, target.PortId);
    for (const MaskKind& kind : {kPreferred, kDisabled}) {
        if (Contains(item, kind.firstKey)) return ReadMask(kind, item, 0, target);
        if (Contains(item, kind.laterKey)) return ReadLaterMask(kind, item, store, target);
    }
    complete = Contains(item, "-control");
    return !complete || ReadControl(item, target.MultipathControl);
}

/// Reads the items of one adapter number, if the string has them and, with `only`, if they are that adapter's.
bool ReadAdapter(const std::vector<std::string_view>& items, size_t number, StoreKind store, FOHBADATAENTRY& adapter,
                 std::optional<support::Wwn> only = std::nullopt) {
    const std::string portKey = Format("scsi-cva%zu-adapter-port", number);
    auto item = std::ranges::find_if(items, [&](std::string_view candidate) { return Contains(candidate, portKey); });
    if (item == items.end()) return true;
    support::Wwn portName;
    if (!ReadItemValue(item->substr(item->find(portKey)), portName.bytes)) return false;
    if (only && *only != portName) return true;

    adapter = {.PortName = portName};
    const std::string targetKey = Format("scsi-cva%zu-tgt-", number);
    bool complete = true;
    for (; item != items.end(); ++item) {
        if (!Contains(*item, targetKey) || !Contains(*item, "-di")) continue;
        if (std::exchange(complete, false)) {
            if (adapter.targets.size() == kFoMaxTargets) return false;  // a 257th record has no entry to go to
            adapter.targets.push_back(NewStoredTarget(store));
        }
        if (!cvapi_get_dev_data_from_token(*item, store, adapter.targets.back(), complete)) return false;
    }
    return true;
}

std::vector<std::string_view> ItemsOf(std::string_view line) { return support::Tokens(line, " \\;\t"); }

/// A malformed item of any adapter makes the whole string malformed, whichever adapter comes last, so that a store
/// that cannot be read whole is never rewritten from what could be read of it.
SD_UINT32 ReadAdapters(std::string_view line, StoreKind store, FOHBADATALIST& adapters) {
    const auto items = ItemsOf(line);
    SD_UINT32 status = SD_OK;
    for (size_t number = 0; number < adapters.size(); ++number) {
        if (!ReadAdapter(items, number, store, adapters[number])) status = SD_ERR_NO_DATA;
    }
    return status;
}

bool StartsWithDigit(std::string_view text) { return !text.empty() && text.front() >= '0' && text.front() <= '9'; }

SD_UINT32 CheckNewerString(std::string_view line) {
    if (StartsWithDigit(line)) return SD_ERR_INVALID_REGISTRY_SETTING;
    return HasOptionItems(line) ? SD_OK : SD_ERR_NO_DATA;
}

std::string MaskItems(const MaskKind& kind, const std::string& prefix, const StoredTarget& target, bool evenEmpty) {
    std::string items;
    for (size_t firstLun = 0; firstLun < kFoMaxLuns; firstLun += kLunsPerMask) {
        LunMask mask{};
        for (size_t lun = 0; lun < kLunsPerMask; ++lun) {
            const bool hasBit = (target.Data[firstLun + lun] & kind.dataBit) != 0;
            if (hasBit == kind.marksSetBit) ByteOfLun(mask, lun) |= BitOfLun(lun);
        }
        if (!evenEmpty && support::AllBytesAre(mask, 0)) continue;
        items += OptionItem(prefix + (firstLun == 0 ? kind.firstKey : Format("%s-%zu", kind.laterKey, firstLun)), mask);
    }
    return items;
}

std::string TargetItems(size_t number, const StoredTarget& target, bool failsOver) {
    const std::string prefix = Format("scsi-cva%zu-tgt-%d-di-%d", number, target.TargetId, target.PathId);
    std::string items = OptionItem(prefix + "-node", target.NodeName.bytes);
    items += OptionItem(prefix + "-port", target.PortName.bytes);
    if (!support::AllBytesAre(target.PortId, 0)) items += OptionItem(prefix + "-pid", target.PortId);
    if (failsOver && (target.MultipathControl & multipath::kUnconfigured) == 0) {
        items += MaskItems(kPreferred, prefix, target, !LibraryHasFeature(CVAPI_FEATURE_COMPACT_LUN_MASKS));
    }
    items += MaskItems(kDisabled, prefix, target, false);
    return items + OptionItem(prefix + "-control", support::BytesOf(target.MultipathControl));
}

std::string AllItems(const FOHBADATALIST& adapters, uint32_t failoverAttributes) {
    std::string items;
    for (size_t number = 0; number < adapters.size(); ++number) {
        if (adapters[number].PortName.isZero()) continue;
        const cvapi_priv_db_t& port = api_priv_data[number];
        const bool failsOver = port.phys_path[0] != '\0' && (port.drvr_attr & failoverAttributes) != 0;
        items += OptionItem(Format("scsi-cva%zu-adapter-port", number), adapters[number].PortName.bytes);
        for (const StoredTarget& target : adapters[number].targets) {
            if (!target.PortName.isZero()) items += TargetItems(number, target, failsOver);
        }
    }
    return items + '\n';
}

}  // namespace

StoredTarget NewStoredTarget(StoreKind store) {
    const bool compact = store == StoreKind::Newer && LibraryHasFeature(CVAPI_FEATURE_COMPACT_LUN_MASKS);
    StoredTarget target;
    target.Data.fill(compact ? lun_data::kVisible : lun_data::kVisible | lun_data::kPreferredPath);
    return target;
}

bool HasOptionItems(std::string_view line) { return Contains(line, kItemPrefix); }

bool HasNumericOlderValue(std::string_view line) {
    const size_t key = line.find(kOlderStoreKey);
    return key != std::string_view::npos && StartsWithDigit(line.substr(key + kOlderStoreKey.size()));
}

SD_UINT32 cvapi_get_data_from_line(std::string_view line, FOHBADATALIST& adapters) {
    const SD_UINT32 status = CheckNewerString(line);
    return status != SD_OK ? status : ReadAdapters(line, StoreKind::Newer, adapters);
}

SD_UINT32 cvapi_get_data_from_line_for_wwpn(std::string_view line, FOHBADATAENTRY& adapter, const support::Wwn& wwpn) {
    if (const SD_UINT32 status = CheckNewerString(line); status != SD_OK) return status;
    const auto items = ItemsOf(line);
    for (size_t number = 0; number < kFoMaxAdapters && adapter.PortName != wwpn; ++number) {
        if (!ReadAdapter(items, number, StoreKind::Newer, adapter, wwpn)) return SD_ERR_NO_DATA;
    }
    return SD_OK;
}

SD_UINT32 cvapi_get_data_from_old_line(std::string_view line, FOHBADATALIST& adapters) {
    if (HasNumericOlderValue(line)) return SD_ERR_INVALID_REGISTRY_SETTING;
    return HasOptionItems(line) ? ReadAdapters(line, StoreKind::Older, adapters) : SD_ERR_NO_DATA;
}

std::string cvapi_set_data_to_line(const FOHBADATALIST& adapters) { return AllItems(adapters, CVAPI_DRIVER_FAILOVER); }

std::string cvapi_set_data_to_old_line(std::string_view line, const FOHBADATALIST& adapters) {
    std::string items = AllItems(adapters, UINT32_MAX);
    const size_t firstItem = line.find(kItemPrefix);
    const size_t key = line.find(kOlderStoreKey);
    size_t start = firstItem;
    size_t end = firstItem;
    if (firstItem != std::string_view::npos) {
        // The value runs to the end of the last word with an item, as the readers split at blanks too; the driver's
        // and the administrator's words after it are theirs.
        end = line.find_first_of(support::kWhiteSpace, line.rfind(kItemPrefix));
    } else if (key != std::string_view::npos) {
        start = end = key + kOlderStoreKey.size();
    } else {
        // A line without the key has no value to take the items; a store that means to be read adds the key first.
        std::string start(line);
        if (start.ends_with('\n')) start.pop_back();
        return start + ' ' + items;
    }
    std::string rest(line.substr(std::min(end, line.size())));
    if (rest.ends_with('\n')) rest.pop_back();
    if (!rest.empty()) items.pop_back();
    return std::string(line.substr(0, start)) + items + rest + (rest.empty() ? "" : "\n");
}

std::optional<uint32_t> NumberAfter(std::string_view item, std::string_view marker) {
    const size_t position = item.find(marker);
    if (position == std::string_view::npos) return std::nullopt;
    const std::string_view rest = item.substr(position + marker.size());
    uint32_t number = 0;
    if (std::from_chars(rest.data(), rest.data() + rest.size(), number).ec != std::errc()) return std::nullopt;
    return number;
}

bool ReadItemValue(std::string_view item, support::MutableByteView value) {
    const size_t assignment = item.find('=');
    if (assignment == std::string_view::npos || item.size() - assignment <= 2 * value.size()) return false;
    for (size_t i = 0; i < value.size(); ++i) {
        const auto byte = support::ParseUnsigned(item.substr(assignment + 1 + 2 * i, 2), 16);
        if (!byte) return false;
        value[i] = *byte;
    }
    return true;
}

std::string OptionItem(const std::string& key, support::ByteView value) {
    return key + "=" + support::ToLower(support::HexText(value)).append(kItemSeparator);
}

}  // namespace mgapi
