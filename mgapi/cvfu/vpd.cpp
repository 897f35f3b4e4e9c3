#include "mgapi/cvfu/vpd.hpp"

#include <algorithm>

#include "formats/vpd.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "support/checksum.hpp"
#include "support/row_text.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using formats::kVpdHeaderSize;
using formats::VpdElement;
using support::ByteView;
using support::FieldText;
using support::MutableByteView;

constexpr size_t kKeywordLength = 2;
constexpr std::string_view kIdentifierKeyword = "00";
constexpr std::string_view kFamilyVersionPrefix = "FFV";

struct Description {
    support::RowText<4> keyword;
    support::RowText<27> text;
};

constexpr Description kDescriptions[] = {
    {"PN", "Part Number"},
    {kIdentifierKeyword, "Description"},
    {"CC", "Custom Card Identification"},
    {"EC", "Engineering Date Code"},
    {"SN", "Serial Number"},
    {"V0", "Misc. Information"},
    {"V2", "Manufacturing Date Code"},
    {"MN", "Manufacturing Id"},
    {"RV", "Checksum & Reserved"},
    {"V1", "EFI Driver Version"},
    {"V3", "Firmware Version"},
    {"V4", "BIOS Version"},
    {"V5", "FCode Version"},
    {"YA", "Asset Tag"},
    {"RW", "Remaining RW Data"},
    {"RM", "Flash Image Version"},
    {"FF", "Flash Image Version"},
    {"V9", "Flash Image Version"},
    {"FN", "FRU Number"},
    {"FC", "FC Code"},
};

/// Where the read-only keywords lie according to the two lengths, whatever tags stand before those.
struct ReadOnlyArea {
    size_t identifierLength;
    size_t start;
    size_t end;
};

ReadOnlyArea ReadOnlyAreaOf(ByteView vpd) {
    const auto lengthOf = [vpd](size_t tag) -> size_t { return vpd.read<support::le16>(tag + 1).value_or(0); };
    const size_t identifierLength = lengthOf(0);
    const size_t tag = kVpdHeaderSize + identifierLength;
    return {identifierLength, tag + kVpdHeaderSize, tag + kVpdHeaderSize + lengthOf(tag)};
}

CVFU_STATUS Refuse(CVFU_STATUS status, const char* text) {
    cvfuLogMessage(CVFU_LOG_ERROR, "%s", text);
    return status;
}

CVFU_STATUS ReplaceKeyword(MutableByteView vpd, const ReadOnlyArea& area, const std::string& keyword,
                           std::string_view data) {
    // A keyword must end before the last byte, and its header before the end of the area.
    const formats::VpdWalk walk =
        formats::WalkVpd(vpd.clamp(0, vpd.size() - 1), formats::VpdZeroTag::Keyword, area.start);
    const auto inArea = [&area](size_t offset) { return offset + kVpdHeaderSize < area.end; };
    bool replaced = false;
    std::optional<size_t> checksumOffset;
    for (const VpdElement& element : walk.elements) {
        if (!inArea(element.offset)) break;
        if (element.keyword == keyword && element.length == data.size()) {
            replaced = vpd.writeBytes(element.dataOffset(), support::TextBytes(data));
        } else if (element.keyword == keyword) {
            cvfuDebug(
                "UpdateVpdField: tag [%s] FOUND but not updated as field size may not change (without fixing code)",
                keyword.c_str());
        } else if (element.keyword == formats::kVpdChecksumKeyword && element.length != 0) {
            // An RV without data counts as absent (13): its checksum byte would be the next keyword's first letter.
            checksumOffset = element.dataOffset();
        } else {
            cvfuDebug("UpdateVpdField: Skipping tag [%s]", std::string(element.keyword).c_str());
        }
    }
    if (inArea(walk.stopOffset) && vpd.matches(walk.stopOffset, keyword) &&
        vpd.read<uint8_t>(walk.stopOffset + kKeywordLength) == data.size()) {
        cvfuLogMessage(CVFU_LOG_ERROR, "UpdateVpdField: tag [%s] VPD Buffer too small", keyword.c_str());
        return CVFU_VPD_NOT_UPDATED;
    }
    if (!replaced) return Refuse(CVFU_VPD_KEYWORD_MISSING, "UpdateVpdField: Unable to find and update VPD data!");
    if (!checksumOffset) return Refuse(CVFU_VPD_INVALID, "UpdateVpdField: Unable to find and update VPD checksum!");

    const auto checksum = static_cast<uint8_t>(-support::Sum8(vpd.clamp(0, *checksumOffset)));
    cvfuDebug("UpdateVpdField: Checksum was 0x%x, is 0x%x", vpd[*checksumOffset], checksum);
    vpd.write(*checksumOffset, checksum);
    return CVFU_OK;
}

std::span<const CVFU_VPD_ENTRY> EntriesOf(const CVFU_VPD_INFO& info) {
    return {info.Entries, std::min<size_t>(info.NumEntries, std::size(info.Entries))};
}

void AddEntry(CVFU_VPD_INFO& info, std::string_view keyword, std::string_view text) {
    if (info.NumEntries == std::size(info.Entries)) return;
    CVFU_VPD_ENTRY& entry = info.Entries[info.NumEntries++];
    support::SetFieldText(entry.Tag, keyword);
    support::SetFieldText(entry.FieldData, text);
    support::SetFieldText(entry.Description, cvfuGetVPDFieldDescripton(keyword));
}

/// Turns the first "FFVaa.bb.cc" into an entry "RM" of "aabbcc".
void AddImageVersion(CVFU_VPD_INFO& info) {
    for (const CVFU_VPD_ENTRY& entry : EntriesOf(info)) {
        const char* text = entry.FieldData;
        if (entry.Tag[0] != 'V' || !std::string_view(text).starts_with(kFamilyVersionPrefix)) continue;
        const std::string digits{text[3], text[4], text[6], text[7], text[9], text[10]};
        cvfuDebug("cvfuGetVPDInfoFromBuf: ThisTag=%s, BeforeStr=%s, TrimStr=%s", entry.Tag, text, digits.c_str());
        AddEntry(info, "RM", digits);
        return;
    }
}

}  // namespace

bool cvfuIsBlankVpd(ByteView vpd) {
    const bool blank = support::AllBytesAre(vpd, 0x00) || support::AllBytesAre(vpd, 0xFF);
    cvfuDebug("IsBlankVpd: Exit, bVpdIsBlank=%d", blank);
    return blank;
}

CVFU_STATUS cvfuVerifyVpdStartTag(ByteView vpd) {
    return std::ranges::find(vpd, formats::kVpdIdentifier) != vpd.end() ? CVFU_OK : CVFU_VPD_INVALID;
}

CVFU_STATUS cvfuVerifyVpdEndTag(ByteView vpd, size_t* position) {
    const size_t found = vpd.chars().find(static_cast<char>(formats::kVpdEnd));
    if (found == std::string_view::npos) return CVFU_VPD_INVALID;
    if (position) *position = found;
    return CVFU_OK;
}

CVFU_STATUS cvfuUpdateVpdField(MutableByteView vpd, std::string_view keyword, std::string_view data) {
    const std::string name(keyword.substr(0, kKeywordLength));
    cvfuDebug("UpdateVpdField: Enter opcode=%s, Field data=%s", name.c_str(), std::string(data).c_str());
    if (cvfuVerifyVpdStartTag(vpd) != CVFU_OK)
        return Refuse(CVFU_VPD_NOT_UPDATED, "UpdateVpdField: No start tag found");
    if (cvfuVerifyVpdEndTag(vpd) != CVFU_OK) return Refuse(CVFU_VPD_NOT_UPDATED, "UpdateVpdField: No end tag found");
    const ReadOnlyArea area = ReadOnlyAreaOf(vpd);
    if (area.end >= vpd.size()) return Refuse(CVFU_VPD_NOT_UPDATED, "UpdateVpdField: VPD Buffer too small");
    return ReplaceKeyword(vpd, area, name, data);
}

CVFU_STATUS cvfuFindEmbeddedFFVTag(ByteView vpd, std::string& keyword) {
    cvfuDebug("cvfuFindEmbeddedFFVTag() searching for FFV in %d bytes", static_cast<int>(vpd.size()));
    for (size_t at = 0; at < vpd.size(); ++at) {
        if (!vpd.matches(at + kVpdHeaderSize, kFamilyVersionPrefix)) continue;
        // A vendor keyword's second character is a letter or a digit: the listing takes the version from V6 as
        // readily as from VA, so the refresh must find it there too.
        const uint8_t second = vpd[at + 1];
        if (vpd[at] != 'V' || !((second >= 'A' && second <= 'Z') || (second >= '0' && second <= '9')) ||
            vpd[at + kKeywordLength] < kFamilyVersionPrefix.size())
            continue;
        keyword = vpd.clamp(at, kKeywordLength).chars();
        cvfuDebug("cvfuFindEmbeddedFFVTag() returns [%s]", keyword.c_str());
        return CVFU_OK;
    }
    return CVFU_VPD_NOT_UPDATED;
}

const char* cvfuGetVPDFieldDescripton(std::string_view keyword) {
    for (const Description& row : kDescriptions) {
        if (keyword.starts_with(row.keyword.view())) return row.text;
    }
    return "UNKNOWN";
}

CVFU_STATUS cvfuGetVPDInfoFromBuf(ByteView vpd, CVFU_VPD_INFO& info) {
    size_t endTag = 0;
    if (cvfuVerifyVpdStartTag(vpd) != CVFU_OK)
        return Refuse(CVFU_VPD_INVALID, "cvfuGetVPDInfoFromBuf() : No start tag found");
    if (cvfuVerifyVpdEndTag(vpd, &endTag) != CVFU_OK)
        return Refuse(CVFU_VPD_INVALID, "cvfuGetVPDInfoFromBuf() : No end tag found");
    cvfuDebug("cvfuGetVPDInfoFromBuf() : End tag at %zu", endTag);

    info = {};
    const ReadOnlyArea area = ReadOnlyAreaOf(vpd);
    AddEntry(info, kIdentifierKeyword, FieldText(vpd.clamp(kVpdHeaderSize, area.identifierLength)));
    for (const VpdElement& element : formats::WalkVpd(vpd, formats::VpdZeroTag::Keyword, area.start).elements) {
        if (element.keyword.empty() || element.offset >= area.end) break;
        AddEntry(info, element.keyword, FieldText(element.data));
    }
    if (!cvfuIsVPDTagAlreadyDiscovered(info, "RM") && !cvfuIsVPDTagAlreadyDiscovered(info, "V9")) AddImageVersion(info);

    for (const CVFU_VPD_ENTRY& entry : EntriesOf(info)) {
        cvfuDebug("Tag: %.3s=Descripion: %sData: %s \n", entry.Tag, entry.Description, entry.FieldData);
    }
    return CVFU_OK;
}

bool cvfuIsVPDTagAlreadyDiscovered(const CVFU_VPD_INFO& info, std::string_view keyword) {
    return std::ranges::any_of(EntriesOf(info),
                               [keyword](const CVFU_VPD_ENTRY& entry) { return FieldText(entry.Tag) == keyword; });
}

}  // namespace mgapi
