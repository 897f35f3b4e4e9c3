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
    return items;
}

// An options line of the older store. Its value may stand in quotes, and the words of the line are parted by blanks
// and tabs; the readers take every item of the line, wherever it stands. The rest of the line is the driver's and the
// administrator's, and a writer leaves it as it was.

constexpr std::string_view kWordSeparators = " \t";
constexpr char kQuote = '"';

bool IsWordSeparator(char ch) { return kWordSeparators.find(ch) != std::string_view::npos; }

/// A run of items, each with the separator that ends it. It starts with its word, or after the key or option of its
/// word that it is the value of; what is left of the word can then never join with what follows into an item.
struct ItemRun {
    size_t begin;
    size_t end;
};

std::vector<ItemRun> ItemRunsOf(std::string_view line) {
    constexpr std::string_view kItemBoundaries = " \t\n\\;\"";
    std::vector<ItemRun> runs;
    for (size_t word = line.find_first_not_of(kItemBoundaries); word != std::string_view::npos;) {
        size_t end = std::min(line.find_first_of(kItemBoundaries, word), line.size());
        const std::string_view text = line.substr(word, end - word);
        const size_t item = text.find(kItemPrefix);
        if (item != std::string_view::npos) {
            const size_t assignment = text.rfind('=', item);
            const size_t begin = word + (assignment == std::string_view::npos ? 0 : assignment + 1);
            if (line.substr(end).starts_with(kItemSeparator)) end += kItemSeparator.size();
            if (!runs.empty() && runs.back().end == begin) {
                runs.back().end = end;
            } else {
                runs.push_back({begin, end});
            }
        }
        word = line.find_first_not_of(kItemBoundaries, end);
    }
    return runs;
}

/// The characters of the key's value, inside its quotes; an unclosed quote runs to the end of the line.
struct OlderValue {
    size_t key;
    size_t begin;
    size_t end;
    bool quoted;
};

/// The first key that is not part of an item.
std::optional<OlderValue> FindOlderValue(std::string_view line, const std::vector<ItemRun>& runs) {
    size_t key = line.find(kOlderStoreKey);
    for (const ItemRun& run : runs) {
        if (key == std::string_view::npos || key < run.begin) break;
        if (key < run.end) key = line.find(kOlderStoreKey, run.end);
    }
    if (key == std::string_view::npos) return std::nullopt;
    const size_t lineEnd = line.ends_with('\n') ? line.size() - 1 : line.size();
    OlderValue value{.key = key, .begin = key + kOlderStoreKey.size(), .end = 0, .quoted = false};
    if (value.begin < lineEnd && line[value.begin] == kQuote) {
        value.quoted = true;
        value.end = std::min(line.find(kQuote, ++value.begin), lineEnd);
    } else {
        value.end = std::min(line.find_first_of(support::kWhiteSpace, value.begin), lineEnd);
    }
    return value;
}

std::optional<OlderValue> FindOlderValue(std::string_view line) { return FindOlderValue(line, ItemRunsOf(line)); }

/// The line without its items, and where they belong: the place of the first item within the key's value, else the
/// start of that value, else the place of the first item; npos for a line with neither key nor items.
struct LineWithoutItems {
    std::string line;
    size_t place = std::string::npos;
};

LineWithoutItems TakeOutItems(std::string_view line) {
    const std::vector<ItemRun> runs = ItemRunsOf(line);
    const auto value = FindOlderValue(line, runs);
    const ItemRun* placeRun = nullptr;
    if (value) {
        placeRun =
            FindFirst(runs, [&](const ItemRun& run) { return run.begin >= value->begin && run.begin <= value->end; });
    } else if (!runs.empty()) {
        placeRun = &runs.front();
    }

    LineWithoutItems result;
    size_t copied = 0;
    for (const ItemRun& run : runs) {
        size_t begin = run.begin;
        // A run that was a word of its own takes the blank before it along, so that no two blanks are left where it
        // stood; the word after it, or the value's closing quote, then stands where the run began.
        const bool endsWord = run.end == line.size() ||
                              support::kWhiteSpace.find(line[run.end]) != std::string_view::npos ||
                              (value && value->quoted && run.end == value->end);
        if (&run != placeRun && begin > copied && IsWordSeparator(line[begin - 1]) && endsWord) --begin;
        result.line.append(line.substr(copied, begin - copied));
        if (&run == placeRun) result.place = result.line.size();
        copied = run.end;
    }
    result.line.append(line.substr(copied));
    if (placeRun == nullptr && value) {
        if (const auto left = FindOlderValue(result.line)) result.place = left->begin;
    }
    return result;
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
    // Quotes only hold the value together: the driver gets what stands inside them.
    const auto value = FindOlderValue(line);
    return value && StartsWithDigit(line.substr(value->begin));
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

std::string cvapi_set_data_to_line(const FOHBADATALIST& adapters) {
    return AllItems(adapters, CVAPI_DRIVER_FAILOVER) + '\n';
}

std::string cvapi_set_data_to_old_line(std::string_view line, const FOHBADATALIST& adapters) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    LineWithoutItems rest = TakeOutItems(line);
    const std::string items = AllItems(adapters, UINT32_MAX);
    if (rest.place == std::string::npos) {
        // A line without the key has no value to take the items; a store that means to be read adds the key first.
        return rest.line + ' ' + items + '\n';
    }
    return rest.line.insert(rest.place, items) + '\n';
}

bool EraseOlderValue(std::string& line) {
    line = TakeOutItems(line).line;
    const auto value = FindOlderValue(line);
    if (!value) return false;
    const size_t begin = value->key > 0 && IsWordSeparator(line[value->key - 1]) ? value->key - 1 : value->key;
    const bool closed = value->quoted && value->end < line.size() && line[value->end] == kQuote;
    line.erase(begin, value->end + (closed ? 1 : 0) - begin);
    return true;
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
