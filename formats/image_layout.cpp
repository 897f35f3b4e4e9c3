#include "formats/image_layout.hpp"

#include <algorithm>

#include "support/checksum.hpp"
#include "support/text.hpp"

namespace formats {
namespace {

using support::ByteView;
using support::MutableByteView;

constexpr uint8_t kOriginatorId = 20;
constexpr int kFirstYearOfTm = 1900;

/// As many of the `count` records at `offset` as lie inside the image.
template <typename Record>
std::span<const Record> RecordsAt(ByteView image, size_t offset, size_t count) {
    static_assert(alignof(Record) == 1);
    const ByteView bytes = image.clamp(offset, count * sizeof(Record));
    return {reinterpret_cast<const Record*>(bytes.data()), bytes.size() / sizeof(Record)};
}

template <typename Record>
const Record* RecordAt(ByteView image, size_t offset) {
    const auto records = RecordsAt<Record>(image, offset, 1);
    return records.empty() ? nullptr : records.data();
}

}  // namespace

void ILT_Timestamp_t::setTime(const std::tm& time) {
    dateYear = static_cast<uint16_t>(time.tm_year + kFirstYearOfTm);
    dateMonth = static_cast<uint8_t>(time.tm_mon + 1);
    dateDay = static_cast<uint8_t>(time.tm_mday);
    timeHour = static_cast<uint8_t>(time.tm_hour);
    timeMin = static_cast<uint8_t>(time.tm_min);
}

void ILT_Timestamp_t::setOriginator() {
    funSource = 0;
    originatorID = kOriginatorId;
}

bool RowFilter::takes(const ILT_Region_t& row) const {
    return (!cardType || CardTypeApplies(row.swapModeCardType, static_cast<uint16_t>(*cardType))) &&
           (!chipRevision || ChipRevisionApplies(row.chipRev, *chipRevision));
}

bool CopyComponent(MutableByteView destination, ByteView image, const ILT_Region_t& row) {
    const auto component = image.slice(row.offset(), row.size());
    return component && destination.writeBytes(0, *component);
}

ImageLayout::ImageLayout(ByteView image)
    : image_(image), header_(image.read<ILT_Header_t>().value_or(ILT_Header_t{})) {}

bool ImageLayout::hasSignature() const { return image_.matches(0, ILT_HEADER) || image_.matches(0, ILT_HEADER_V2); }

std::string ImageLayout::versionText(const char* separator) const {
    const Version version = header_.version();
    return support::Format("%02d%s%02d%s%02d", version.major, separator, version.minor, separator, version.subminor);
}

std::span<const ILT_Region_t> ImageLayout::rows() const {
    if (header_.numOfEntries == 0) return {};
    return RecordsAt<ILT_Region_t>(image_, kLayoutRowSize, header_.numOfEntries - 1U);
}

const ILT_Region_t* ImageLayout::row(size_t index) const { return index < rows().size() ? &rows()[index] : nullptr; }

const ILT_Region_t* ImageLayout::firstRowOf(uint32_t code) const {
    const auto all = rows();
    const auto found = std::ranges::find(all, code, &ILT_Region_t::code);
    return found == all.end() ? nullptr : &*found;
}

int ImageLayout::countRows(int16_t cardType, std::optional<uint16_t> chipRevision) const {
    const RowFilter filter{std::max<int16_t>(cardType, 0), chipRevision};
    return static_cast<int>(
        std::ranges::count_if(rows(), [&](const ILT_Region_t& each) { return filter.takes(each); }));
}

const ILT_Timestamp_t* ImageLayout::timeStamp() const {
    if (header_.numOfEntries == 0) return nullptr;
    return RecordAt<ILT_Timestamp_t>(image_, timeStampOffset());
}

const ILT_CardType_Header_t* ImageLayout::cardHeader() const {
    return RecordAt<ILT_CardType_Header_t>(image_, timeStampOffset() + kLayoutRowSize);
}

uint16_t ImageLayout::cardListCount() const {
    const ILT_CardType_Header_t* section = cardHeader();
    return section ? section->noCardTypeList.value() : uint16_t{0};
}

std::vector<CardList> ImageLayout::cardLists(size_t* end) const {
    std::vector<CardList> lists;
    size_t offset = firstListOffset();
    while (lists.size() < cardListCount()) {
        const auto* list = RecordAt<ILT_CardTypeList_t>(image_, offset);
        if (!list) break;
        offset += sizeof(*list);
        lists.push_back({list, RecordsAt<ILT_CardTypeList_Entry_t>(image_, offset, list->noEntriesInList)});
        offset += list->noEntriesInList * sizeof(ILT_CardTypeList_Entry_t);
    }
    if (end) *end = offset;
    return lists;
}

size_t ImageLayout::tableEnd() const {
    size_t end = 0;
    cardLists(&end);
    return end;
}

const ILT_CardTypeList_t* ImageLayout::cardListHeader(size_t index) const {
    if (index == 0) return RecordAt<ILT_CardTypeList_t>(image_, firstListOffset());
    const std::vector<CardList> lists = cardLists();
    return index < lists.size() ? lists[index].header : nullptr;
}

LayoutFault ImageLayout::structureFault(size_t rowLimit, size_t entryLimit) const {
    if (image_.size() < kLayoutRowSize) return LayoutFault::NoHeader;
    if (header_.numOfEntries == 0) return LayoutFault::NoEntries;
    if (header_.numOfEntries > rowLimit) return LayoutFault::TooManyRows;
    if (image_.size() < timeStampOffset()) return LayoutFault::RowsCut;
    if (!timeStamp()) return LayoutFault::NoTimeStamp;
    if (!cardHeader()) return LayoutFault::NoCardHeader;

    const std::vector<CardList> lists = cardLists();
    for (const CardList& list : lists) {
        if (list.header->noEntriesInList > entryLimit) return LayoutFault::TooManyEntries;
        if (list.entries.size() < list.header->noEntriesInList) return LayoutFault::EntriesCut;
    }
    return lists.size() < cardListCount() ? LayoutFault::NoListHeader : LayoutFault::None;
}

bool ImageLayout::liesInsideImage() const {
    return structureFault() == LayoutFault::None && header_.tableLength >= tableEnd() &&
           header_.tableLength <= image_.size() &&
           std::ranges::all_of(rows(), [&](const auto& each) { return image_.contains(each.offset(), each.size()); });
}

uint16_t ImageLayout::tableSum() const { return support::Sum16(image_.clamp(0, header_.tableLength)); }

bool ImageLayout::copyStamped(MutableByteView destination, const ILT_Timestamp_t& stamp) const {
    const auto table = image_.slice(0, header_.tableLength);
    if (!table || !timeStamp() || !destination.contains(timeStampOffset(), sizeof(stamp)) ||
        !destination.writeBytes(0, *table)) {
        return false;
    }
    constexpr size_t kChecksumOffset = offsetof(ILT_Header_t, tableChecksum);
    destination.write(timeStampOffset(), stamp);
    destination.write(kChecksumOffset, support::le16{0});
    const uint16_t sum = support::Sum16(destination.clamp(0, table->size()));
    return destination.write(kChecksumOffset, support::le16{static_cast<uint16_t>(-sum)});
}

}  // namespace formats
