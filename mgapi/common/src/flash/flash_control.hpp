// The versions that the flash wizards' configuration file asks for, and whether an adapter falls short of them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mgapi {

struct SDMDevice;

// Values of g_iFlashMode.
inline constexpr uint32_t kFlashModeStandard = 0;
inline constexpr uint32_t kFlashModeForceWrite = 1;
inline constexpr uint32_t kFlashModeForceRewrite = 2;
inline constexpr uint32_t kFlashModeForceDowngrade = 3;

/// One line of the file, or the same facts about an adapter.
struct FlashCtrVersion {
    std::string SubSysDeviceID;  ///< like the next: "0x%04x"
    std::string SubSysVendorID;
    std::string Model;
    std::array<uint8_t, 2> BIOS{};
    std::array<uint8_t, 2> EFI{};
    std::array<uint8_t, 2> FCode{};
    std::array<uint8_t, 3> Risc{};
    std::string FileName;
    std::array<uint8_t, 3> Multiboot{};
};

extern std::vector<FlashCtrVersion> g_VersionCtrEntryList;

/// Appends the file's lines to the list. Returns 0, kFlashConfigUnreadable or kOutOfMemory, which empties the list.
int BuildFlashCtrListFromFile(const std::string& path);
void DeleteFlashCtrVersionList();
/// To the log.
void PrintFlashCtrVersionList(std::span<const FlashCtrVersion> list);

/// Stores the numbers between the dots, and a 0 behind them where there is room. Without a number nothing changes.
void FillVersion(std::string_view text, std::span<uint8_t> field);

// These return the record, or null for no device.

/// Fills in what the adapter can tell.
FlashCtrVersion* BuildFlashCtrListFromHBA(SDMDevice* device, FlashCtrVersion& record);
/// Copies the first entry with the adapter's subsystem ids, if there is one.
FlashCtrVersion* GetVersionFromFlashCtrFile(const SDMDevice* device, FlashCtrVersion& record);

/// Whether the adapter needs updating in the current flash mode.
bool GetFlashUpdatePolicy(const SDMDevice* device, const FlashCtrVersion& adapter, const FlashCtrVersion& file);

}  // namespace mgapi
