#include "mgapi/common/src/device/vpd.hpp"

#include <algorithm>

#include "formats/vpd.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using formats::VpdElement;
using formats::VpdWalk;
using formats::VpdZeroTag;
using formats::WalkVpd;
using std::string_view;
using support::ByteView;

constexpr size_t kSmallVpdSize = 512;
constexpr size_t kLargeVpdSize = 1024;
constexpr size_t kKeywordSize = 2;
constexpr size_t kShownOfBinaryValue = 2;

bool IsOneOf(string_view keyword, std::initializer_list<string_view> keywords) {
    return std::ranges::find(keywords, keyword) != keywords.end();
}

bool HasByte(std::span<const uint8_t> vpd, uint8_t byte) { return std::ranges::find(vpd, byte) != vpd.end(); }

bool Logging() { return GetCoreEnableDebugMessage() != 0; }

void LogCompared(const char* routine, const VpdElement& element) {
    if (element.keyword.empty()) {
        TcliDebug("%s: compares tag 0x%02X at %zu, length %zu", routine, element.tag, element.offset, element.length);
    } else {
        TcliDebug("%s: compares record %.*s at %zu, length %zu", routine, static_cast<int>(element.keyword.size()),
                  element.keyword.data(), element.offset, element.length);
    }
}

/// Logs the elements that a walk of `routine` compares with `keyword`, up to the first that matches. The walk is made
/// again only while the log is on.
void LogComparedUpTo(const char* routine, ByteView vpd, VpdZeroTag zeroTag, string_view keyword) {
    if (!Logging()) return;
    for (const VpdElement& element : WalkVpd(vpd, zeroTag).elements) {
        LogCompared(routine, element);
        if (element.keyword == keyword) return;
    }
}

/// False when the image has no such keyword.
bool FormatKeyword(const char* routine, ByteView vpd, string_view keyword, std::string& value) {
    const string_view wanted = keyword.substr(0, kKeywordSize);
    LogComparedUpTo(routine, vpd, VpdZeroTag::Padding, wanted);
    const VpdWalk walk = WalkVpd(vpd, VpdZeroTag::Padding);
    const VpdElement* record = walk.findKeyword(wanted);
    if (record != nullptr) getVpdTagField(keyword, record->data, value);
    return record != nullptr;
}

int VerifyTag(const char* routine, std::span<const uint8_t> vpd, uint8_t tag, int missing) {
    TcliDebug("%s: looking for tag 0x%02X in %zu bytes", routine, tag, vpd.size());
    return LogVpdExit(routine, HasByte(vpd, tag) ? kSuccess : missing);
}

}  // namespace

int LogVpdExit(const char* routine, int result) {
    TcliDebug("%s: returns %d", routine, result);
    return result;
}

int ReadVpd(const SDMDevice& device, std::vector<uint8_t>& vpd, SD_UINT32& readStatus) {
    readStatus = SD_OK;
    if (!support::TryResize(vpd, CoreGetHCPType(&device) < kChipK4KNic ? kSmallVpdSize : kLargeVpdSize)) {
        return kOutOfMemory;
    }
    SD_UINT32 size = vpd.size();
    readStatus = SDGetVpd(device.DeviceHandle, kOnlyPort, vpd.data(), &size);
    return readStatus == SD_OK ? kSuccess : kVpdFieldUnavailable;
}

std::string VpdReadFailureText(const SDMDevice& device, SD_UINT32 status) {
    return support::Format("Unable to read VPD of this HBA (Instance %u). Error=(x%x) (%s)!", device.DeviceNumber,
                           status, SDGetErrorString(status));
}

int verifyVpdStartTag(std::span<const uint8_t> vpd) {
    return VerifyTag("verifyVpdStartTag", vpd, formats::kVpdIdentifier, kVpdNoStartTag);
}

int verifyVpdEndTag(std::span<const uint8_t> vpd) {
    return VerifyTag("verifyVpdEndTag", vpd, formats::kVpdEnd, kVpdNoEndTag);
}

int VerifyVpdTags(std::span<const uint8_t> vpd) {
    const int result = verifyVpdStartTag(vpd);
    return result != kSuccess ? result : verifyVpdEndTag(vpd);
}

bool IsBlankVpd(std::span<const uint8_t> vpd) {
    if (vpd.empty()) {
        TcliDebug("IsBlankVpd: 0 bytes");
    } else {
        TcliDebug("IsBlankVpd: %zu bytes, first byte 0x%02X", vpd.size(), vpd.front());
    }
    const bool blank = support::AllBytesAre(vpd, 0x00) || support::AllBytesAre(vpd, 0xFF);
    LogVpdExit("IsBlankVpd", blank ? 1 : 0);
    return blank;
}

int verifyVpdChecksum(std::span<const uint8_t> vpd) {
    TcliDebug("verifyVpdChecksum: %zu bytes", vpd.size());
    LogComparedUpTo("verifyVpdChecksum", vpd, VpdZeroTag::Keyword, formats::kVpdChecksumKeyword);
    return LogVpdExit("verifyVpdChecksum", formats::HasValidVpdChecksum(vpd) ? kSuccess : kVpdChecksumWrong);
}

int checkVpdCheckSum(const SDMDevice* device) {
    TcliDebug("checkVpdCheckSum: entry");
    if (device == nullptr) {
        // The exit names the instance on every path, so here it says that there is none.
        TcliDebug("checkVpdCheckSum: Instance (no device) returns %d", kVpdUnreadable);
        return kVpdUnreadable;
    }
    std::vector<uint8_t> vpd;
    SD_UINT32 readStatus = SD_OK;
    int result = ReadVpd(*device, vpd, readStatus);
    if (result == kSuccess) result = verifyVpdChecksum(vpd);
    TcliDebug("checkVpdCheckSum: Instance %u returns %d", device->DeviceNumber, result);
    return result;
}

std::string& getVpdTagField(string_view keyword, std::span<const uint8_t> data, std::string& value) {
    const string_view start = keyword.substr(0, kKeywordSize);
    const std::string text = support::FieldText(ByteView(data));
    if (keyword.starts_with(kVpdIdentifierKeyword) || IsOneOf(start, {"PN", "EC", "SN", "V0", "MN"})) {
        value = text;
    } else if (IsOneOf(start, {"RV", "RW"})) {
        value = text.substr(0, kShownOfBinaryValue);
    } else if (IsOneOf(start, {"V1", "V3", "V4", "V5", "V9", "YA", "FC", "FN", "RM"}) ||
               IsOneOf(keyword, {"V2", "VV"})) {
        value = support::Trimmed(text, " \t");
    }
    return value;
}

int retrieveSpecificVpdField(const SDMDevice* device, string_view keyword, std::string& value) {
    constexpr const char* kRoutine = "retrieveSpecificVpdField";
    const std::string keywordText(keyword);
    TcliDebug("%s: keyword %s", kRoutine, keywordText.c_str());
    if (device == nullptr || keyword.empty()) return LogVpdExit(kRoutine, kVpdFieldUnavailable);
    std::vector<uint8_t> vpd;
    SD_UINT32 readStatus = SD_OK;
    if (const int status = ReadVpd(*device, vpd, readStatus)) {
        if (status == kVpdFieldUnavailable) TcliDebug("%s", VpdReadFailureText(*device, readStatus).c_str());
        return LogVpdExit(kRoutine, status);
    }
    int result = VerifyVpdTags(vpd);
    if (result == kSuccess && !FormatKeyword(kRoutine, vpd, keyword, value)) result = kVpdFieldUnavailable;
    return LogVpdExit(kRoutine, result);
}

int getSerialNoFromVPD(std::span<const uint8_t> vpd, std::string& serialNumber) {
    constexpr const char* kRoutine = "getSerialNoFromVPD";
    TcliDebug("%s: %zu bytes", kRoutine, vpd.size());
    if (vpd.empty()) return LogVpdExit(kRoutine, kVpdUnreadable);
    if (VerifyVpdTags(vpd) != kSuccess) return LogVpdExit(kRoutine, kVpdCorrupted);
    FormatKeyword(kRoutine, vpd, "SN", serialNumber);
    return LogVpdExit(kRoutine, kSuccess);
}

int UpdateVpdField(std::span<uint8_t> vpd, string_view keyword, string_view value) {
    constexpr const char* kRoutine = "UpdateVpdField";
    const string_view wanted = keyword.substr(0, kKeywordSize);
    TcliDebug("%s: keyword %.*s, %zu bytes", kRoutine, static_cast<int>(wanted.size()), wanted.data(), vpd.size());
    if (VerifyVpdTags(vpd) != kSuccess) return LogVpdExit(kRoutine, kVpdUnreadable);

    const VpdWalk walk = WalkVpd(vpd);
    bool overwritten = false;
    for (const VpdElement& record : walk.elements) {
        LogCompared(kRoutine, record);
        if (record.keyword.empty() || record.keyword != wanted) continue;
        const auto data = vpd.subspan(record.dataOffset(), record.data.size());
        std::ranges::fill(data, 0);
        support::CopyBytes(data, support::TextBytes(value));
        overwritten = true;
    }
    if (!overwritten) return LogVpdExit(kRoutine, walk.complete ? kVpdFieldUnavailable : kVpdUnreadable);
    formats::SealVpd(vpd);
    if (verifyVpdChecksum(vpd) == kSuccess) return LogVpdExit(kRoutine, kSuccess);
    // The seal has just made the sum come out at 0, so this can only mean an image without an RV record or with one
    // that holds no checksum byte: the caller must not write these bytes back.
    TcliDebug("UpdateVpdField: Detected bad checksum!");
    return LogVpdExit(kRoutine, kVpdChecksumWrong);
}

}  // namespace mgapi
