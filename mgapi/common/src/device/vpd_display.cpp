// Vital product data on the console.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "formats/vpd.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/device/vpd.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/row_text.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using formats::VpdElement;
using support::Format;

enum class Form { AsStored, Trimmed, Digits, FirstByte };

enum class Audience {
    Everyone,
    OlderChips,  ///< later adapters do not keep these up to date
    Log,
};

struct Label {
    support::RowText<3> keyword;
    support::RowText<27> text;
    Form form = Form::AsStored;
    Audience audience = Audience::Everyone;
};

constexpr Label kLabels[] = {
    {kVpdIdentifierKeyword, "Product Identifier"},
    {"PN", "Part Number"},
    {"EC", "Engineering Date Code"},
    {"CC", "Custom Card Identification", Form::AsStored, Audience::Log},
    {"SN", "Serial Number"},
    {"V0", "Misc. Information"},
    {"V2", "Manufacturing Date Code", Form::AsStored, Audience::OlderChips},
    {"MN", "Manufacturing Id"},
    {"V1", "EFI Driver Version", Form::Trimmed, Audience::OlderChips},
    {"V3", "Firmware Version", Form::Trimmed, Audience::OlderChips},
    {"V4", "BIOS Version", Form::Trimmed, Audience::OlderChips},
    {"V5", "FCode Version", Form::Trimmed, Audience::OlderChips},
    {"VV", "Flash Image Version (Dell)", Form::Digits},
    {"RM", "Flash Image Version", Form::Trimmed},
    {"V9", "Flash Image Version", Form::Trimmed},
    {"FC", "FC Code"},
    {"FN", "Fru Number"},
    {"YA", "Asset Tag", Form::AsStored, Audience::Log},
    {"RV", "Checksum & Reserved", Form::FirstByte, Audience::Log},
    {"RW", "Remaining RW Data", Form::FirstByte, Audience::Log},
};

struct VersionRecord {
    std::string_view keyword;
    const char* name;
    size_t numbers;
};

constexpr VersionRecord kVersionRecords[] = {
    {"V1", "EFI Version", 2},
    {"V4", "BIOS Version", 2},
    {"V5", "Fcode Version", 2},
    {"V3", "Firmware Version", 3},
    {"V9", "Flash Image Version", 3},
    {"RM", "Flash Image Version", 3},
    {"VA", "Family Firmware Version", 3},
};

constexpr std::string_view kPlainRecords[] = {"EC", "MN", "RV", "CC", "PN", "SN", "YA", "V0", "V2"};

std::vector<VpdElement> ElementsOf(std::span<const uint8_t> vpd) {
    return formats::WalkVpd(vpd, formats::VpdZeroTag::Padding).elements;
}

std::string ValueText(const VpdElement& element, Form form) {
    constexpr size_t kLongestDigitsValue = 128;
    std::string text = support::FieldText(element.data);
    switch (form) {
        case Form::Trimmed: return std::string(support::Trimmed(text, " \t"));
        case Form::Digits:
            text = text.substr(0, kLongestDigitsValue);
            std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
            return text + "\n";
        case Form::FirstByte: return Format("%02X", element.data.read<uint8_t>().value_or(0));
        default: return text;
    }
}

/// Prints an element, or returns the line that is only for a log.
std::string ShowElement(const VpdElement& element, bool hideVersions) {
    const auto keyword = element.tag == formats::kVpdIdentifier ? kVpdIdentifierKeyword : element.keyword;
    if (keyword.empty()) return Format("Tag 0x%02X", element.tag);
    const Label* label = std::ranges::find(kLabels, keyword, [](const Label& row) { return row.keyword.view(); });
    if (label == std::end(kLabels) || (hideVersions && label->audience == Audience::OlderChips)) return {};

    std::string line = Format("%-31s: %s", label->text.get(), ValueText(element, label->form).c_str());
    if (label->audience == Audience::Log) return line;
    tcfxPrint("%s", line.c_str());
    return {};
}

void printVpdFieldData(const VpdElement& element, bool hideVersions) {
    const std::string detail = ShowElement(element, hideVersions);
    if (!detail.empty()) TcliDebug("%s", detail.c_str());
}

void printVpdField(const VpdElement& element) {
    const std::string detail = ShowElement(element, false);
    if (!detail.empty()) debugPrint(kDebugPrintDetail, "%s", detail.c_str());
}

/// Rewrites a version as numbers of two digits, which begin at every third character.
void NormaliseVersion(std::span<uint8_t> data, const VersionRecord& record) {
    constexpr size_t kStride = 3;
    std::string version;
    for (size_t i = 0; i < record.numbers; ++i) {
        const std::string field = support::FieldText(support::ByteView(data).clamp(i * kStride, kStride));
        version += Format(i == 0 ? "%02ld" : ".%02ld", std::labs(std::strtol(field.c_str(), nullptr, 10)) % 100);
    }
    support::CopyBytes(data, support::TextBytes(version));
    TcliDebug("%s: %s\n", record.name, version.c_str());
}

void printField(const VpdElement& element) {
    const std::string keyword(element.keyword);
    const std::string text = support::FieldText(element.data);
    if (element.tag == formats::kVpdIdentifier) {
        std::printf(" 0x%02X  \"%s\"\n", element.tag, text.c_str());
    } else if (keyword.empty()) {
        std::printf(" 0x%02X\n", element.tag);
    } else if (keyword == "RV" || keyword == "RW") {
        std::printf(" \"%2.2s\"  %s\n", keyword.c_str(), ValueText(element, Form::FirstByte).c_str());
    } else {
        std::printf(" \"%2.2s\"  \"%s\"\n", keyword.c_str(), text.c_str());
    }
}

}  // namespace

int GetHBAVPDData(SDMDevice* device) {
    constexpr const char* kRoutine = "GetHBAVPDData";
    if (device == nullptr) {
        tcfxPrint("%s", kAdapterNotFoundText);
        return LogVpdExit(kRoutine, kAdapterNotFound);
    }
    if (CoreGetHCPType(device) < kChip5422) {
        tcfxPrint("%s", FeatureUnsupportedText(*device).c_str());
        return LogVpdExit(kRoutine, kVpdUnsupported);
    }
    std::vector<uint8_t> vpd;
    SD_UINT32 readStatus = SD_OK;
    if (const int status = ReadVpd(*device, vpd, readStatus)) {
        tcfxPrint("%s", status == kOutOfMemory ? kNoMemoryText : VpdReadFailureText(*device, readStatus).c_str());
        return LogVpdExit(kRoutine, status);
    }
    if (VerifyVpdTags(vpd) != kSuccess) {
        tcfxPrint("VPD data of this HBA appears to be corrupted (Instance %u)!", device->DeviceNumber);
        return LogVpdExit(kRoutine, kVpdCorrupted);
    }
    PrintHBAHeader(device);
    DisplayVpdInfo(device, vpd);
    return LogVpdExit(kRoutine, kSuccess);
}

int GetAllHBAsVPDData() {
    constexpr const char* kRoutine = "GetAllHBAsVPDData";
    if (GetMyDeviceList().empty()) {
        tcfxPrint("%s", kNoCompatibleHbaText);
        return LogVpdExit(kRoutine, kAdapterNotFound);
    }
    int result = kSuccess;
    for (SDMDevice& port : GetMyDeviceList()) {
        if (port.isFcoeFunction()) continue;
        const int status = GetHBAVPDData(&port);
        if (status != kSuccess && status != kVpdUnsupported) result = status;
        PauseInMenu();
        OSSSleep(1);
    }
    return LogVpdExit(kRoutine, result);
}

void DisplayVpdInfo(const SDMDevice* device, std::span<const uint8_t> vpd) {
    const bool hideVersions = device == nullptr || CoreGetHCPType(device) > kChip2532;
    for (const VpdElement& element : ElementsOf(vpd)) printVpdFieldData(element, hideVersions);
}

void printVdp(std::span<const uint8_t> vpd) { std::ranges::for_each(ElementsOf(vpd), printVpdField); }

int parseVPD(std::span<uint8_t> vpd) {
    constexpr const char* kRoutine = "parseVPD";
    for (const VpdElement& element : ElementsOf(vpd)) {
        printVpdField(element);
        if (element.tag == formats::kVpdReadWriteArea) return LogVpdExit(kRoutine, kVpdUnreadable);
        if (element.keyword.empty() || std::ranges::count(kPlainRecords, element.keyword) != 0) continue;

        const auto* record = std::ranges::find(kVersionRecords, element.keyword, &VersionRecord::keyword);
        if (record == std::end(kVersionRecords)) return LogVpdExit(kRoutine, kVpdUnreadable);
        NormaliseVersion(vpd.subspan(element.dataOffset(), element.data.size()), *record);
    }
    return LogVpdExit(kRoutine, kSuccess);
}

void DumpVpd(std::span<const uint8_t> vpd) {
    constexpr size_t kBytesPerLine = 16;
    for (size_t offset = 0; offset < vpd.size(); offset += kBytesPerLine) {
        std::printf("%s \n", support::HexText(support::ByteView(vpd).clamp(offset, kBytesPerLine), " ").c_str());
    }
}

void printTags(std::span<const uint8_t> vpd) {
    size_t next = 0;
    while (next < vpd.size()) {
        const auto elements = formats::WalkVpd(vpd, formats::VpdZeroTag::Padding, next).elements;
        const VpdElement* item = FindFirst(elements, [](const VpdElement& element) { return element.keyword.empty(); });
        if (item == nullptr) return;
        if (item->tag == formats::kVpdEnd) return printField(*item);
        std::printf(" 0x%02X  %04zX\n", item->tag, item->length);
        next = item->dataOffset() + item->length;
    }
}

void printVdp2(std::span<const uint8_t> vpd) { std::ranges::for_each(ElementsOf(vpd), printField); }

}  // namespace mgapi
