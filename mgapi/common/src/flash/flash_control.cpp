#include "mgapi/common/src/flash/flash_control.hpp"

#include <algorithm>
#include <compare>
#include <cstdio>
#include <memory>
#include <new>

#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/flash/version_text.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestLine = 254;
constexpr size_t kLongestId = 9;
constexpr size_t kLongestModel = 31;
constexpr size_t kLongestVersion = 11;

enum Column { kDeviceId, kVendorId, kModel, kBios, kEfi, kFCode, kFirmware, kFileName, kMultiboot, kColumnCount };

void AddLine(std::string_view line) {
    const std::string_view text = support::Trimmed(line);
    if (text.empty() || text.front() == '#' || text.front() == ';') return;
    std::vector<std::string_view> fields = support::Tokens(line, ",\t\r\n");
    if (fields.empty()) return;
    fields.resize(kColumnCount);

    FlashCtrVersion& entry = g_VersionCtrEntryList.emplace_back();
    entry.SubSysDeviceID = fields[kDeviceId].substr(0, kLongestId);
    entry.SubSysVendorID = fields[kVendorId].substr(0, kLongestId);
    entry.Model = fields[kModel].substr(0, kLongestModel);
    entry.FileName = support::Trimmed(fields[kFileName], " \t");
    const auto version = [&](Column column) { return fields[column].substr(0, kLongestVersion); };
    FillVersion(version(kBios), entry.BIOS);
    FillVersion(version(kEfi), entry.EFI);
    FillVersion(version(kFCode), entry.FCode);
    FillVersion(version(kFirmware), entry.Risc);
    FillVersion(version(kMultiboot), entry.Multiboot);
}

std::string IdText(const SDMDevice& device, EnumNVRAMVar variable) {
    return support::Format("0x%04x",
                           SDGetVariableValue(device.DeviceHandle, device.DeviceCurrentNVRAM.data(), variable));
}

template <size_t Size>
void Take(std::array<uint8_t, Size>& field, const uint8_t* numbers) {
    std::copy_n(numbers, Size, field.begin());
}

/// Whether a component whose version compares so with the file's is due. Versions compare as numbers: as texts,
/// 10.00 would sort before 9.00 and an adapter would be "updated" to an older version.
bool IsDue(const char* component, std::strong_ordering order) {
    const bool due = g_iFlashMode == kFlashModeStandard       ? std::is_lt(order)
                     : g_iFlashMode == kFlashModeForceRewrite ? std::is_lteq(order)
                                                              : std::is_neq(order);
    TcliDebug("GetFlashUpdatePolicy: %s %s", component, due ? "needs an update" : "is up to date");
    return due;
}

bool IsAnyComponentDue(ChipType chip, const FlashCtrVersion& adapter, const FlashCtrVersion& file) {
    const auto imageIsDue = [&] { return IsDue("MBI", adapter.Multiboot <=> file.Multiboot); };
    if (chip >= kChip8001) return imageIsDue();
    if (IsDue("BIOS", adapter.BIOS <=> file.BIOS)) return true;
    if (chip < kChip5422 || chip > kChip8432) return false;
    return IsDue("EFI", adapter.EFI <=> file.EFI) || IsDue("FCode", adapter.FCode <=> file.FCode) ||
           IsDue("Firmware", adapter.Risc <=> file.Risc) ||
           (g_iFlashMode == kFlashModeStandard && chip >= kChip2532 && imageIsDue());
}

std::string ImageText(const FlashCtrVersion& record) {
    return VpdImageVersion({record.Multiboot[0], record.Multiboot[1], record.Multiboot[2]});
}

}  // namespace

constinit std::vector<FlashCtrVersion> g_VersionCtrEntryList;

int BuildFlashCtrListFromFile(const std::string& path) {
    TcliDebug("BuildFlashCtrListFromFile: Enter...");
    const support::UniqueStream file = support::OpenStream(path, "re");
    if (!file) return kFlashConfigUnreadable;
    bool readable = true;
    const bool allocated = support::TryAllocate([&] {
        const auto lines = ReadLines(file.get(), kLongestLine);
        readable = lines.has_value();
        if (readable) {
            for (const std::string& line : *lines) AddLine(line);
        }
    });
    if (!allocated) {
        DeleteFlashCtrVersionList();
        return kOutOfMemory;
    }
    if (!readable) return kFlashConfigUnreadable;
    PrintFlashCtrVersionList(g_VersionCtrEntryList);
    TcliDebug("BuildFlashCtrListFromFile: Exit");
    return kSuccess;
}

void DeleteFlashCtrVersionList() {
    g_VersionCtrEntryList.clear();
    TcliDebug("DeleteFlashCtrVersionList: OK.");
}

void PrintFlashCtrVersionList(std::span<const FlashCtrVersion> list) {
    TcliDebug("PrintFlashCtrVersionList: Enter...");
    int number = 0;
    for (const FlashCtrVersion& e : list) {
        TcliDebug("%2d: %s %s %s %d.%02d %d.%02d %d.%02d %d.%02d.%02d %s %02d.%02d.%02d ", ++number,
                  e.SubSysDeviceID.c_str(), e.SubSysVendorID.c_str(), e.Model.c_str(), e.BIOS[0], e.BIOS[1], e.EFI[0],
                  e.EFI[1], e.FCode[0], e.FCode[1], e.Risc[0], e.Risc[1], e.Risc[2], e.FileName.c_str(), e.Multiboot[0],
                  e.Multiboot[1], e.Multiboot[2]);
    }
    TcliDebug("PrintFlashCtrVersionList: Exit");
}

void FillVersion(std::string_view text, std::span<uint8_t> field) {
    const std::vector<std::string_view> numbers = support::Tokens(text, ".");
    const size_t count = std::min(numbers.size(), field.size());
    for (size_t i = 0; i < count; ++i) field[i] = static_cast<uint8_t>(LeadingInteger(numbers[i]));
    if (count != 0 && count < field.size()) field[count] = 0;
}

FlashCtrVersion* BuildFlashCtrListFromHBA(SDMDevice* device, FlashCtrVersion& record) {
    if (!device) return nullptr;
    record.SubSysDeviceID = IdText(*device, NVRAMVarSubSystemDeviceID1);
    record.SubSysVendorID = IdText(*device, NVRAMVarSubSystemVendorID1);
    record.Model = device->model();
    FillVersion(CleanStr(device->optionRomVersion()), record.BIOS);

    const ChipType chip = CoreGetHCPType(device);
    if (chip < kChip5422) {
        FillVersion(CleanStr(device->firmwareVersion()), record.Risc);
        return &record;
    }
    const DEVICENODEPROPERTY& node = device->DeviceNodeProperty;
    if (node.BIValid & SD_BI_VALID_EFI) Take(record.EFI, node.BIEfiVersion);
    Take(record.FCode, node.BIFCodeVersion);
    if (node.BIValid & SD_BI_VALID_FIRMWARE) Take(record.Risc, node.BIFwVersion);

    MultibootVersions versions{};
    if (chip >= kChip2532 && GetExistingCNAFlashImageVersions(device, versions) == kSuccess) {
        const formats::Version image = multiboot::kExistingImage.load(versions);
        record.Multiboot = {image.major, image.minor, image.subminor};
        TCLILogMessage(kLogInfo, "BuildFlashCtrListFromHBA: MultibootVersion=%s", ThreePartVersion(image).c_str());
    }
    return &record;
}

FlashCtrVersion* GetVersionFromFlashCtrFile(const SDMDevice* device, FlashCtrVersion& record) {
    if (!device) return nullptr;
    const std::string deviceId = IdText(*device, NVRAMVarSubSystemDeviceID1);
    const std::string vendorId = IdText(*device, NVRAMVarSubSystemVendorID1);
    const auto entry = std::ranges::find_if(g_VersionCtrEntryList, [&](const FlashCtrVersion& each) {
        return support::EqualsIgnoringCase(each.SubSysDeviceID, deviceId) &&
               support::EqualsIgnoringCase(each.SubSysVendorID, vendorId);
    });
    if (entry != g_VersionCtrEntryList.end()) record = *entry;
    return &record;
}

bool GetFlashUpdatePolicy(const SDMDevice* device, const FlashCtrVersion& adapter, const FlashCtrVersion& file) {
    constexpr std::array kModeTexts{"Standard mode.", "Force Write mode.", "Force ReWrite mode.",
                                    "Force Downgrade mode."};
    if (device) {
        const int number = static_cast<int>(device->DeviceNumber);
        const std::string model = device->model();
        TcliDebug("GetFlashUpdatePolicy: HBA %d - %s File version=%s", number, model.c_str(), ImageText(file).c_str());
        TcliDebug("GetFlashUpdatePolicy: HBA %d - %s MBI version=%s", number, model.c_str(),
                  ImageText(adapter).c_str());
    }
    bool due = false;
    if (g_iFlashMode < kModeTexts.size()) {
        TcliDebug("%s", kModeTexts[g_iFlashMode]);
        due = g_iFlashMode == kFlashModeForceWrite ||
              IsAnyComponentDue(device ? CoreGetHCPType(device) : kChip2300, adapter, file);
    } else {
        TCLILogMessage(kLogError, "GetFlashUpdatePolicy: Unknown command line option!");
    }
    TcliDebug("GetFlashUpdatePolicy: return iUpdateStatus=%d", due);
    return due;
}

}  // namespace mgapi
