// The table at the start of a multi-component flash image: one row per component, a time stamp, and the lists of
// the adapters that the image is for.
#pragma once

#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.hpp"

namespace formats {

inline constexpr std::string_view ILT_HEADER = "VFIM";
inline constexpr std::string_view ILT_HEADER_V2 = "VILT";
inline constexpr size_t kLayoutRowSize = 32;

/// The version of an image or of one of its components.
struct Version {
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t subminor = 0;
    uint8_t test = 0;

    // NOLINTNEXTLINE(modernize-use-nullptr): a false finding in the defaulted comparison
    auto operator<=>(const Version&) const = default;
};

constexpr uint32_t JoinHalves(uint16_t low, uint16_t high) { return uint32_t{high} << 16 | low; }

struct ILT_Header_t {
    uint8_t signature[4];
    support::le16 tableVersion;
    support::le16 tableLength;
    support::le16 tableChecksum;
    support::le16 numOfEntries;  ///< this row and the region rows
    uint8_t cardtypeexists;
    uint8_t imageVersion[3];
    uint8_t imageBuildMonth;
    uint8_t imageBuildDay;
    support::le16 imageBuildYear;
    uint8_t options;
    uint8_t ffvMajor;
    uint8_t ffvMinor;
    uint8_t ffvSubminor;
    uint8_t ffvBuild;
    uint8_t reserved[7];

    Version version() const { return {imageVersion[0], imageVersion[1], imageVersion[2]}; }
    Version familyVersion() const { return {ffvMajor, ffvMinor, ffvSubminor, ffvBuild}; }
};
static_assert(sizeof(ILT_Header_t) == kLayoutRowSize && offsetof(ILT_Header_t, ffvMajor) == 21);

struct ILT_Region_t {
    support::le16 regionType;
    uint8_t regionVerLen;
    uint8_t regionVerMajor;
    uint8_t regionVerMinor;
    uint8_t regionVerUpdate;
    support::le16 offsetLo;
    support::le16 offsetHi;
    support::le16 sizeLo;
    support::le16 sizeHi;
    support::le16 swapModeCardType;
    support::le16 chipRev;  ///< 0 for every revision
    uint8_t reserved[14];

    uint32_t code() const { return regionType; }
    uint32_t offset() const { return JoinHalves(offsetLo, offsetHi); }
    uint32_t size() const { return JoinHalves(sizeLo, sizeHi); }
    Version version() const { return {regionVerMajor, regionVerMinor, regionVerUpdate}; }
};
static_assert(sizeof(ILT_Region_t) == kLayoutRowSize && offsetof(ILT_Region_t, chipRev) == 16);

struct ILT_Timestamp_t {
    support::le16 regionType;
    uint8_t regionVerLen;
    uint8_t regionVerMajor;
    uint8_t regionVerMinor;
    uint8_t regionVerSubMinor;
    support::le16 dateYear;
    uint8_t dateMonth;
    uint8_t dateDay;
    uint8_t timeHour;
    uint8_t timeMin;
    uint8_t funSource;
    uint8_t originatorID;
    support::le16 reserved0;
    support::le32 reserved1[4];

    void setTime(const std::tm& time);
    /// Names this system as the one that combined the image.
    void setOriginator();
};
static_assert(sizeof(ILT_Timestamp_t) == kLayoutRowSize && offsetof(ILT_Timestamp_t, originatorID) == 13);

struct ILT_CardType_Header_t {
    support::le16 noCardTypeList;
    support::le16 reserved0;
    support::le32 reserved1;
};

struct ILT_CardTypeList_t {
    support::le16 listForCardType;
    support::le16 noEntriesInList;
    support::le32 reserved;
};

struct ILT_CardTypeList_Entry_t {
    support::le16 vendorID;
    support::le16 deviceID;
    support::le16 subSystemVID;
    support::le16 subSystemDID;
};
static_assert(sizeof(ILT_CardType_Header_t) == 8 && sizeof(ILT_CardTypeList_t) == 8 &&
              sizeof(ILT_CardTypeList_Entry_t) == 8);

inline constexpr uint16_t kCorvanVendorId = 0x1077;
inline constexpr uint16_t kAnySubsystemId = 0xFFFF;
inline constexpr int16_t kCardTypeNotFound = -1;
/// Not a card type: it takes no part in comparisons.
inline constexpr uint16_t kSwapModeBit = 0x8000;

/// Whether a row with that mask is for the card type. A mask of 0 is for every card.
constexpr bool CardTypeApplies(uint16_t rowMask, uint16_t cardType) {
    const unsigned mask = rowMask & ~kSwapModeBit;
    return mask == 0 || (mask & cardType) != 0;
}

constexpr bool ChipRevisionApplies(uint16_t rowRevision, uint16_t chipRevision) {
    return rowRevision == 0 || rowRevision == chipRevision;
}

/// Selects the rows that are for an adapter. A field left empty does not filter.
struct RowFilter {
    std::optional<int16_t> cardType;
    std::optional<uint16_t> chipRevision;

    bool takes(const ILT_Region_t& row) const;
};

/// The bytes of a row's component; none at all unless they lie wholly inside the image. A component is checked only
/// within its own row: one whose fixed-size header or trailer reaches past the row's size is refused, since whatever
/// lies behind the row belongs to another component.
template <typename Byte>
support::BasicByteView<Byte> ComponentOf(support::BasicByteView<Byte> image, const ILT_Region_t& row) {
    return image.slice(row.offset(), row.size()).value_or(support::BasicByteView<Byte>{});
}

/// Copies a row's component to the start of `destination`. False, with nothing copied, when it does not lie inside
/// the image or does not fit.
bool CopyComponent(support::MutableByteView destination, support::ByteView image, const ILT_Region_t& row);

struct CardList {
    const ILT_CardTypeList_t* header;
    std::span<const ILT_CardTypeList_Entry_t> entries;

    /// A default list names the adapters that the image is for at all.
    bool isDefault() const { return header->listForCardType == 0; }
};

/// The first piece of a table that is missing from its buffer or exceeds a limit.
enum class LayoutFault {
    None,
    NoHeader,
    /// a count of 0 entries, which leaves out the header's own row, so that the time stamp would lie over the header
    NoEntries,
    TooManyRows,
    RowsCut,
    NoTimeStamp,
    NoCardHeader,
    NoListHeader,
    TooManyEntries,
    EntriesCut,
};

/// A view of the table of an image that may be cut short or crafted: it hands out only what lies inside the image.
class ImageLayout {
public:
    explicit ImageLayout(support::ByteView image);

    bool hasSignature() const;
    /// All zero when the image is shorter than a row.
    const ILT_Header_t& header() const { return header_; }
    /// The image's version as three two-digit numbers.
    std::string versionText(const char* separator) const;

    std::span<const ILT_Region_t> rows() const;
    /// Null for an index past the last region row.
    const ILT_Region_t* row(size_t index) const;
    const ILT_Region_t* firstRowOf(uint32_t code) const;
    /// The number of rows for an adapter. One without a card type gets only the rows that are for every card.
    int countRows(int16_t cardType, std::optional<uint16_t> chipRevision) const;
    /// Null when it lies outside the image, or over the header of a table that counts no entries.
    const ILT_Timestamp_t* timeStamp() const;

    const ILT_CardType_Header_t* cardHeader() const;
    uint16_t cardListCount() const;
    /// With `end`, where the last of them ends.
    std::vector<CardList> cardLists(size_t* end = nullptr) const;
    /// Where the table's last card list ends, which its `tableLength` must reach.
    size_t tableEnd() const;
    /// Index 0 gives the place of the first list even when there is none; any other index needs its list.
    const ILT_CardTypeList_t* cardListHeader(size_t index) const;

    /// Whether a default list holds an entry that `matches` accepts.
    template <typename Match>
    bool listsByDefault(Match matches) const {
        return firstCardType(matches, [](const CardList& list) { return list.isDefault(); }) != kCardTypeNotFound;
    }

    /// The card type of the first list with such an entry. Unless `withDefaultLists`, a default list counts only
    /// when it is the only list.
    template <typename Match>
    int16_t cardType(Match matches, bool withDefaultLists = false) const {
        const bool everyList = withDefaultLists || cardListCount() == 1;
        return firstCardType(matches, [everyList](const CardList& list) { return everyList || !list.isDefault(); });
    }

    LayoutFault structureFault(size_t rowLimit = SIZE_MAX, size_t entryLimit = SIZE_MAX) const;
    /// Whether the rows, the card lists and every component lie inside the image, and `tableLength` reaches from the
    /// end of the last card list to at most the end of the image.
    bool liesInsideImage() const;
    /// The 16-bit sum of the first `tableLength` bytes, which is 0 for an intact table.
    uint16_t tableSum() const;

    /// Copies the table to the start of `destination` with `stamp` as its time stamp and a new checksum.
    /// False, with nothing written, when either buffer is too short or the table counts no entries.
    bool copyStamped(support::MutableByteView destination, const ILT_Timestamp_t& stamp) const;

private:
    template <typename Match, typename Visit>
    int16_t firstCardType(Match matches, Visit visits) const {
        for (const CardList& list : cardLists()) {
            if (!visits(list)) continue;
            for (const ILT_CardTypeList_Entry_t& entry : list.entries) {
                if (matches(entry)) return static_cast<int16_t>(list.header->listForCardType);
            }
        }
        return kCardTypeNotFound;
    }

    size_t timeStampOffset() const { return header_.numOfEntries * kLayoutRowSize; }
    size_t firstListOffset() const { return timeStampOffset() + kLayoutRowSize + sizeof(ILT_CardType_Header_t); }

    support::ByteView image_;
    ILT_Header_t header_;
};

}  // namespace formats
