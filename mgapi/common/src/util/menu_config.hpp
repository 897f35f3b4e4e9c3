// The menu file, which switches menus and command-line options on and off. Its two readers have different rules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mgapi {

struct MENU_CONTROL_ITEM {
    const char* MenuNameString;
    bool MenuLoaded = true;
    bool DefaultMenuLoaded = true;
    const char* UsageString = "";
};
extern std::array<MENU_CONTROL_ITEM, 10> MenuControlList;

/// Applies the file to MenuControlList. Returns 0, or -1 when it cannot be opened.
int MC_ParseConfigFile(const std::string& path);

struct CLParserConfig {
    int32_t CL_Index = 0;
    std::string CL_Alias;
    std::string CL_Name;
    int32_t CL_UserValue = 0;
    int32_t CL_DefaultValue = 0;
};
inline constexpr int kParserConfigRows = 60;
extern std::array<CLParserConfig, kParserConfigRows> ParserConfig;

/// Fills ParserConfig from the file. Returns the number of rows filled, or -1 when it cannot be opened.
int BuildAndParseMenuConfigFile(const std::string& path);
/// The option's value among rows 1 to `count` - 1, or -1. Row 0 is never consulted.
int GetCommandLineOptionStatus(std::string_view name, int count = kParserConfigRows);
/// Hands the same rows to debugPrint.
void PrintCommandLineOptionStatus(int count);

}  // namespace mgapi
