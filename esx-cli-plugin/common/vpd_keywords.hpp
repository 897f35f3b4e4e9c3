// The VPD keywords that the plug-in shows, with their display names.
#pragma once

#include <string_view>

#include "support/row_text.hpp"

namespace fcplugin {

/// The row holds its texts, so that the table needs no relocation.
struct VpdKeyword {
    support::RowText<3> keyword;
    support::RowText<22> displayName;
};

/// Not a keyword of the VPD format: the key under which the identifier string is kept.
inline constexpr std::string_view kProductIdentifierKey = "PI";

inline constexpr VpdKeyword VPDKeyValList[] = {
    {kProductIdentifierKey, "Product Identifier"},
    {"PN", "Part Number"},
    {"SN", "Serial Number"},
    {"MN", "Manufacturing Id"},
    {"EC", "Engineering Date Code"},
    {"RM", "Multi Boot Version"},
    {"V0", "Miscellaneous Info"},
    {"V1", "Efi Driver Version"},
    {"V3", "Firmware Version"},
    {"V4", "Bios Version"},
    {"V5", "FCode Version"},
    {"V9", "Multi Boot Version"},
};

/// The display name of a keyword, compared case-sensitively; empty when it has none.
constexpr std::string_view GetVPDKeyVal(std::string_view keyword) {
    for (const VpdKeyword& row : VPDKeyValList) {
        if (row.keyword.view() == keyword) return row.displayName.view();
    }
    return {};
}

}  // namespace fcplugin
