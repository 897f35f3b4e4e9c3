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
/// Where the readers part the items; a writer writes kItemSeparator.
constexpr std::string_view kItemSeparators = " \\;\t";
constexpr size_t kLunsPerMask = 256;

// What makes a piece of the string an item of adapter `number`, for the readers and the older store's writer alike.

std::string AdapterKey(size_t number) { return Format("scsi-cva%zu-adapter-port", number); }
std::string TargetKey(size_t number) { return Format("scsi-cva%zu-tgt-", number); }
bool IsTargetItem(std::string_view item, const std::string& targetKey) {
    return Contains(item, targetKey) && Contains(item, "-di");
}

/// The adapter's item: the first piece of the string with its key; the readers take no other.
template <typename Pieces>
auto FirstAdapterItem(const Pieces& pieces, const std::string& portKey) {
    return std::ranges::find_if(pieces, [&](std::string_view piece) { return Contains(piece, portKey); });
}

/// Which pieces of the string a reader takes: an adapter's item, and the items of its targets from that item on. A
/// record before its adapter's item, a record of an adapter without one and a second item of an adapter are taken by
/// no reader.
std::vector<bool> TakenPieces(const std::vector<std::string_view>& pieces) {
    std::vector<bool> taken(pieces.size());
    for (size_t number = 0; number < kFoMaxAdapters; ++number) {
        const auto first = FirstAdapterItem(pieces, AdapterKey(number));
        if (first == pieces.end()) continue;
        const std::string targetKey = TargetKey(number);
        taken[first - pieces.begin()] = true;
        for (auto piece = first; piece != pieces.end(); ++piece) {
            if (IsTargetItem(*piece, targetKey)) taken[piece - pieces.begin()] = true;
        }
    }
    return taken;
}

/// Where the first item key of any adapter stands in `part`, a stretch of `piece`, a piece that a reader takes; npos
/// when there is none. A target's key counts where the whole piece has it and "-di".
size_t ItemKeyIn(std::string_view part, std::string_view piece) {
    size_t first = std::string_view::npos;
    if (!Contains(part, kItemPrefix)) return first;
    for (size_t number = 0; number < kFoMaxAdapters; ++number) {
        const std::string targetKey = TargetKey(number);
        first = std::min(first, part.find(AdapterKey(number)));
        if (IsTargetItem(piece, targetKey)) first = std::min(first, part.find(targetKey));
    }
    return first;
}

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
    const std::string portKey = AdapterKey(number);
    auto item = FirstAdapterItem(items, portKey);
    if (item == items.end()) return true;
    support::Wwn portName;
    if (!ReadItemValue(item->substr(item->find(portKey)), portName.bytes)) return false;
    if (only && *only != portName) return true;

    adapter = {.PortName = portName};
    const std::string targetKey = TargetKey(number);
    bool complete = true;
    for (; item != items.end(); ++item) {
        if (!IsTargetItem(*item, targetKey)) continue;
        if (std::exchange(complete, false)) {
            if (adapter.targets.size() == kFoMaxTargets) return false;  // a 257th record has no entry to go to
            adapter.targets.push_back(NewStoredTarget(store));
        }
        if (!cvapi_get_dev_data_from_token(*item, store, adapter.targets.back(), complete)) return false;
    }
    return true;
}

std::vector<std::string_view> ItemsOf(std::string_view line) { return support::Tokens(line, kItemSeparators); }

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

// An options line of the older store, without its line end. Its words are parted by white space outside quotes,
// and the driver takes the value of the last word that starts with the key; the readers take every item of the line,
// wherever it stands. The rest of the line is the driver's and the administrator's, and a writer leaves it as it was.

constexpr std::string_view kWordSeparators = support::kWhiteSpace;
constexpr char kQuote = '"';

bool IsWordSeparator(char ch) { return kWordSeparators.find(ch) != std::string_view::npos; }
bool IsItemSeparator(char ch) { return kItemSeparators.find(ch) != std::string_view::npos; }

/// A stretch of the line: an item with the separator that ends it, a run of such items, or a key with its value.
struct Span {
    size_t begin;
    size_t end;
};

/// The end of the stretch of a piece that starts at `part`. White space ends it as it ends a word of the line, and a
/// quote, so that the writer's items never run on past a word that the readers' separators do not part.
size_t PartEnd(std::string_view body, size_t part, size_t pieceEnd) {
    return std::min({body.find(kQuote, part), body.find_first_of(kWordSeparators, part), pieceEnd});
}

/// The items, as the readers take them. An item runs from its key to the end of its piece, with the separator after
/// it, or to a quote or white space, which are never part of an item; a stretch of the piece after them may hold
/// another. What stands before the key is a word of its own or the end of one (the store's key, an opening quote,
/// another option), and stays.
std::vector<Span> ItemRunsOf(std::string_view body) {
    std::vector<Span> runs;
    const auto pieces = ItemsOf(body);
    const auto taken = TakenPieces(pieces);
    for (size_t index = 0; index < pieces.size(); ++index) {
        if (!taken[index]) continue;
        const size_t piece = pieces[index].data() - body.data();
        const size_t pieceEnd = piece + pieces[index].size();
        for (size_t part = piece; part < pieceEnd;) {
            const size_t partEnd = PartEnd(body, part, pieceEnd);
            const size_t item = ItemKeyIn(body.substr(part, partEnd - part), pieces[index]);
            if (item != std::string_view::npos) {
                const size_t begin = part + item;
                size_t end = partEnd;
                if (end == pieceEnd && body.substr(end).starts_with(kItemSeparator)) end += kItemSeparator.size();
                if (!runs.empty() && runs.back().end == begin) {
                    runs.back().end = end;
                } else {
                    runs.push_back({begin, end});
                }
            }
            part = partEnd + 1;
        }
    }
    return runs;
}

/// A word that starts with the key, or with a quote and the key: the driver gets the key either way. Its value lies
/// inside the quotes, when the word or the value starts with one (an unclosed quote runs to the end of the line), else
/// up to the next white space.
struct OlderValue {
    size_t key;
    size_t begin;
    size_t end;
    size_t wordEnd;  ///< past the closing quote
};

std::vector<OlderValue> OlderValuesOf(std::string_view body) {
    std::vector<OlderValue> values;
    bool quoted = false;
    bool wordStart = true;
    for (size_t at = 0; at < body.size(); ++at) {
        if (!quoted && IsWordSeparator(body[at])) {
            wordStart = true;
            continue;
        }
        const bool quotedWord = wordStart && body[at] == kQuote;
        if (wordStart && body.substr(quotedWord ? at + 1 : at).starts_with(kOlderStoreKey)) {
            OlderValue value{.key = at, .begin = at + quotedWord + kOlderStoreKey.size(), .end = 0, .wordEnd = 0};
            if (quotedWord || (value.begin < body.size() && body[value.begin] == kQuote)) {
                value.end = std::min(body.find(kQuote, value.begin + !quotedWord), body.size());
                value.begin += !quotedWord;
                value.wordEnd = std::min(value.end + 1, body.size());
            } else {
                value.end = std::min(body.find_first_of(kWordSeparators, value.begin), body.size());
                value.wordEnd = value.end;
            }
            values.push_back(value);
            at = value.wordEnd - 1;
        } else if (body[at] == kQuote) {
            quoted = !quoted;
        }
        wordStart = false;
    }
    return values;
}

/// An options line taken apart once: the body, its items and its keys.
struct OlderLine {
    explicit OlderLine(std::string_view line)
        : body(line.substr(0, line.size() - LineEndOf(line).size())),
          lineEnd(LineEndOf(line)),
          runs(ItemRunsOf(body)),
          values(OlderValuesOf(body)) {}

    /// The value that the driver takes.
    const OlderValue* store() const { return values.empty() ? nullptr : &values.back(); }

    std::string_view body;
    std::string_view lineEnd;
    std::vector<Span> runs;
    std::vector<OlderValue> values;
};

/// Where the items go: where the first of them stood in the driver's value, or on a line without a key where the first
/// of them stood. Null when they go to the start of the driver's value, or to the end of a line with neither.
const Span* PlaceOfItems(const OlderLine& older) {
    const OlderValue* store = older.store();
    if (store == nullptr) return older.runs.empty() ? nullptr : &older.runs.front();
    return FindFirst(older.runs, [&](const Span& run) { return run.begin >= store->begin && run.begin <= store->end; });
}

/// Takes a span out of the text that `rest` ends with, and returns where the text goes on. A span that was a word of
/// its own goes with the blank before it, so that no two blanks are left where it stood; one that stood between two
/// other pieces of text leaves its separator, so that they do not join.
size_t TakeOut(std::string_view body, const Span& span, std::string& rest) {
    const bool atStart = rest.empty() || IsWordSeparator(rest.back());
    const bool atEnd = span.end == body.size() || IsWordSeparator(body[span.end]) || body[span.end] == kQuote;
    if (atStart && atEnd) {
        if (!rest.empty()) {
            rest.pop_back();
        } else if (span.end < body.size() && IsWordSeparator(body[span.end])) {
            return span.end + 1;
        }
    } else if (!atEnd && body.substr(span.begin, span.end - span.begin).ends_with(kItemSeparator)) {
        // Text glued to the item would start a word without it: one that starts with the key would become a key.
        if (atStart && body.substr(span.end).starts_with(kOlderStoreKey)) return span.end - kItemSeparator.size();
        if (!atStart && !IsItemSeparator(rest.back()) && !IsItemSeparator(body[span.end])) {
            return span.end - kItemSeparator.size();
        }
    }
    return span.end;
}

/// The body without the spans, which are in order and apart. `mark`, a place outside them or the start of `place`,
/// one of them, moves along with the text; `place` is taken out exactly, as the items go there.
std::string Without(std::string_view body, const std::vector<Span>& spans, const Span* place, size_t& mark) {
    if (place != nullptr) mark = place->begin;
    std::string rest;
    size_t copied = 0;
    size_t moved = std::string::npos;
    for (const Span& span : spans) {
        if (mark >= copied && mark <= span.begin) moved = rest.size() + mark - copied;
        rest.append(body.substr(copied, span.begin - copied));
        copied = &span == place ? span.end : TakeOut(body, span, rest);
        if (moved != std::string::npos && moved > rest.size()) moved = rest.size();
    }
    if (mark >= copied && mark <= body.size()) moved = rest.size() + mark - copied;
    rest.append(body.substr(copied));
    mark = moved;
    return rest;
}

}  // namespace

StoredTarget NewStoredTarget(StoreKind store) {
    const bool compact = store == StoreKind::Newer && LibraryHasFeature(CVAPI_FEATURE_COMPACT_LUN_MASKS);
    StoredTarget target;
    target.Data.fill(compact ? lun_data::kVisible : lun_data::kVisible | lun_data::kPreferredPath);
    return target;
}

bool HasOptionItems(std::string_view line) { return Contains(line, kItemPrefix); }

bool HasOlderKey(std::string_view line) { return !OlderLine(line).values.empty(); }

bool HasOlderItems(std::string_view line) { return !OlderLine(line).runs.empty(); }

bool HasNumericOlderValue(std::string_view line) {
    // Quotes only hold the value together: the driver gets what stands inside them.
    const OlderLine older(line);
    return std::ranges::any_of(
        older.values, [&](const OlderValue& value) { return StartsWithDigit(older.body.substr(value.begin)); });
}

std::string_view LineEndOf(std::string_view line) {
    if (line.ends_with("\r\n")) return line.substr(line.size() - 2);
    return line.ends_with('\n') ? line.substr(line.size() - 1) : std::string_view();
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
    const OlderLine older(line);
    const std::string lineEnd = older.lineEnd.empty() ? "\n" : std::string(older.lineEnd);
    const std::string items = AllItems(adapters, UINT32_MAX);
    // With none to write, their place is taken out as the others are.
    const Span* place = items.empty() ? nullptr : PlaceOfItems(older);
    const OlderValue* store = older.store();
    size_t at = store != nullptr ? store->begin : std::string::npos;
    std::string rest = Without(older.body, older.runs, place, at);
    // A line without the key has no value to take the items; a store that means to be read adds the key first.
    if (at == std::string::npos) {
        if (!items.empty() && !rest.empty() && !IsWordSeparator(rest.back())) rest += ' ';
        at = rest.size();
    }
    rest.insert(at, items);
    // A record or a second adapter item that no reader took may stand where they take it once the items are gone or
    // moved: after the items, or first of their adapter. It goes as well, so that the line reads as what was written.
    for (;;) {
        std::vector<Span> others;
        for (const Span& run : ItemRunsOf(rest)) {
            if (run.begin < at) others.push_back({run.begin, std::min(run.end, at)});
            if (run.end > at + items.size()) others.push_back({std::max(run.begin, at + items.size()), run.end});
        }
        if (others.empty()) return rest + lineEnd;
        rest = Without(rest, others, nullptr, at);
    }
}

bool EraseOlderValue(std::string& line) {
    bool erased = false;
    // What was glued to a value may stand as a word of its own once the value is gone, and be a key in its turn.
    for (OlderLine older(line); !older.runs.empty() || !older.values.empty(); older = OlderLine(line)) {
        std::vector<Span> spans = older.runs;
        for (const OlderValue& value : older.values) spans.push_back({value.key, value.wordEnd});
        // The items that stand in a value go with it.
        std::ranges::sort(spans, {}, &Span::begin);
        std::vector<Span> merged;
        for (const Span& span : spans) {
            if (!merged.empty() && span.begin <= merged.back().end) {
                merged.back().end = std::max(merged.back().end, span.end);
            } else {
                merged.push_back(span);
            }
        }
        size_t none = std::string::npos;
        line = Without(older.body, merged, nullptr, none) + std::string(older.lineEnd);
        erased = true;
    }
    return erased;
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
