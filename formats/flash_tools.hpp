// The tools that write an adapter's flash, as the flash memo block names them.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/row_text.hpp"
#include "support/text.hpp"

namespace formats {

struct FlashTool {
    uint8_t id;
    support::RowText<5> code;
    support::RowText<26> name;
    /// Whether the tool writes through the management library, which then signs the memo block for it.
    bool usesLibrary = false;
};

inline constexpr FlashTool kFlashTools[] = {
    {1, "FACT", "Factory Programmer"},
    {2, "DOSU", "DOS Flash Utility"},
    {3, "EFIU", "UEFI Flash Utility"},
    {4, "FCLI", "Corvan FC CLI", true},
    {5, "FGUI", "Corvan FC GUI Agent", true},
    {6, "WINK", "Windows Update Kit"},
    {7, "LINK", "Linux Update Kit"},
    {8, "PWSH", "PowerShell Kit"},
    {9, "CIMP", "Corvan CIM Provider", true},
    {10, "VCPL", "vCenter Plug-in"},
    {11, "ECLI", "Corvan esxcli Plug-in", true},
    {12, "PLDM", "PLDM Firmware Update"},
    {13, "OEMU", "OEM Update Package"},
    {14, "DIAG", "Manufacturing Diagnostics"},
};

/// The display name for a code of either case; "Unknown" for a code that is not listed.
inline const char* FlashToolName(support::ByteView code) {
    for (const FlashTool& tool : kFlashTools) {
        if (support::EqualsIgnoringCase(tool.code.view(), code.chars())) return tool.name;
    }
    return "Unknown";
}

}  // namespace formats
