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

/// False when the image has no such keyword.
bool FormatKeyword(ByteView vpd, string_view keyword, std::string& value) {
    const VpdWalk walk = WalkVpd(vpd, VpdZeroTag::Padding);
    const VpdElement* record = walk.findKeyword(keyword.substr(0, kKeywordSize));
    if (record != nullptr) getVpdTagField(keyword, record->data, value);
    return record != nullptr;
}

}  // namespace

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
    return HasByte(vpd, formats::kVpdIdentifier) ? kSuccess : kVpdNoStartTag;
}

int verifyVpdEndTag(std::span<const uint8_t> vpd) { return HasByte(vpd, formats::kVpdEnd) ? kSuccess : kVpdNoEndTag; }

int VerifyVpdTags(std::span<const uint8_t> vpd) {
    const int result = verifyVpdStartTag(vpd);
    return result != kSuccess ? result : verifyVpdEndTag(vpd);
}

bool IsBlankVpd(std::span<const uint8_t> vpd) {
    return support::AllBytesAre(vpd, 0x00) || support::AllBytesAre(vpd, 0xFF);
}

int verifyVpdChecksum(std::span<const uint8_t> vpd) {
    return formats::HasValidVpdChecksum(vpd) ? kSuccess : kVpdChecksumWrong;
}

int checkVpdCheckSum(const SDMDevice* device) {
    if (device == nullptr) return kVpdUnreadable;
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
    if (device == nullptr || keyword.empty()) return kVpdFieldUnavailable;
    std::vector<uint8_t> vpd;
    SD_UINT32 readStatus = SD_OK;
    if (const int status = ReadVpd(*device, vpd, readStatus)) {
        if (status == kVpdFieldUnavailable) TcliDebug("%s", VpdReadFailureText(*device, readStatus).c_str());
        return status;
    }
    int result = VerifyVpdTags(vpd);
    if (result == kSuccess && !FormatKeyword(vpd, keyword, value)) result = kVpdFieldUnavailable;
    TcliDebug("retrieveSpecificVpdField: %s returns %d", std::string(keyword).c_str(), result);
    return result;
}

int getSerialNoFromVPD(std::span<const uint8_t> vpd, std::string& serialNumber) {
    if (vpd.empty()) return kVpdUnreadable;
    if (VerifyVpdTags(vpd) != kSuccess) return kVpdCorrupted;
    FormatKeyword(vpd, "SN", serialNumber);
    return kSuccess;
}

int UpdateVpdField(std::span<uint8_t> vpd, string_view keyword, string_view value) {
    if (VerifyVpdTags(vpd) != kSuccess) return kVpdUnreadable;

    const VpdWalk walk = WalkVpd(vpd);
    bool overwritten = false;
    for (const VpdElement& record : walk.elements) {
        if (record.keyword.empty() || record.keyword != keyword.substr(0, kKeywordSize)) continue;
        const auto data = vpd.subspan(record.dataOffset(), record.data.size());
        std::ranges::fill(data, 0);
        support::CopyBytes(data, support::TextBytes(value));
        overwritten = true;
    }
    if (!overwritten) return walk.complete ? kVpdFieldUnavailable : kVpdUnreadable;
    if (formats::SealVpd(vpd)) return kSuccess;
    TcliDebug("UpdateVpdField: Detected bad checksum!");
    return kVpdChecksumWrong;
}

}  // namespace mgapi
