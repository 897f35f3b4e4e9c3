#include "mgapi/common/src/util/menu_config.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestLine = 255;
constexpr char kFcoeMenu[] = "Enable_FCOE";

bool IsComment(const std::string& line) {
    const std::string_view text = support::Trimmed(line);
    return text.empty() || text.front() == '#' || text.front() == ';';
}

/// The lines that say something; nothing when the file cannot be opened.
std::optional<std::vector<std::string>> ReadMenuFile(const std::string& path) {
    const support::UniqueStream file(support::OpenStream(path, "r"));
    if (!file) return std::nullopt;
    auto lines = ReadLines(file.get(), kLongestLine).value_or(std::vector<std::string>());
    std::erase_if(lines, IsComment);
    return lines;
}

// A name ends at '=', a blank or the end of the line: a tab stays in it. The value may end at a tab as well.
constexpr std::string_view kNameSeparators = "= ";
constexpr std::string_view kValueSeparators = "= \t";

/// The line without its line feed, or its carriage return and line feed, which end a name or a value as the end of
/// the file does.
std::string_view WithoutLineEnd(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

struct MenuLine {
    std::string_view name;
    std::string_view rest;  ///< what follows the character that ended the name
};

MenuLine SplitMenuLine(std::string_view line) {
    line = WithoutLineEnd(line);
    const size_t start = line.find_first_not_of(support::kWhiteSpace);
    if (start == std::string_view::npos) return {};
    line.remove_prefix(start);
    const size_t nameStart = line.find_first_not_of(kNameSeparators);
    if (nameStart == std::string_view::npos) return {};
    line.remove_prefix(nameStart);
    const size_t end = line.find_first_of(kNameSeparators);
    if (end == std::string_view::npos) return {.name = line};
    return {.name = line.substr(0, end), .rest = line.substr(end + 1)};
}

void ApplyMenuValue(MENU_CONTROL_ITEM& menu, int value) {
    const char* name = menu.MenuNameString;
    if (value == 0) {
        menu.MenuLoaded = false;
        TcliDebug("%s NOT Loaded!", name);
    } else if (value != 1) {
        menu.MenuLoaded = menu.DefaultMenuLoaded;
        TcliDebug("%s Bad variable: using default of %s", name, menu.MenuLoaded ? "LOADED" : "NOT LOADED");
    } else if (menu.MenuLoaded) {
        TcliDebug("%s Loaded!", name);
    } else if (menu.DefaultMenuLoaded) {
        menu.MenuLoaded = true;
        TcliDebug("%s Loaded (explicitly)", name);
    } else {
        TcliDebug("%s NOT Loaded! (Disable at compile time)", name);
    }
}

MENU_CONTROL_ITEM* FindMenu(std::string_view name) {
    for (MENU_CONTROL_ITEM& menu : MenuControlList) {
        if (striscmp(menu.MenuNameString, name) == 0) return &menu;
    }
    return nullptr;
}

/// Rows 1 to `count` - 1.
std::span<const CLParserConfig> ConsultedOptions(int count) {
    return std::span(ParserConfig).first(std::clamp(count, 1, kParserConfigRows)).subspan(1);
}

}  // namespace

std::array<MENU_CONTROL_ITEM, 10> MenuControlList = {{
    {""},
    {"Enable_Adapter_Information"},
    {"Enable_Adapter_Configuration"},
    {"Enable_Adapter_Updates"},
    {"Enable_Adapter_Diagnostics"},
    {"Enable_Adapter_Statistics"},
    {kFcoeMenu},
    {"Enable_Refresh"},
    {"Enable_Help"},
    {"Enable_Exit"},
}};

CVFC_CONSTINIT_TEXT std::array<CLParserConfig, kParserConfigRows> ParserConfig;

int MC_ParseConfigFile(const std::string& path) {
    const auto lines = ReadMenuFile(path);
    if (!lines) {
        tcfxPrint("Failed to read menu configuration file!");
        return kFailure;
    }
    if (!DetectSupportedAdapter()) {
        MENU_CONTROL_ITEM* fcoe = FindMenu(kFcoeMenu);
        fcoe->MenuLoaded = fcoe->DefaultMenuLoaded = false;
    }
    int value = 0;  // a line without a value takes that of the line before
    for (const std::string& line : *lines) {
        const auto [name, rest] = SplitMenuLine(line);
        if (name.empty()) continue;
        const auto values = support::Tokens(rest, kValueSeparators);
        if (!values.empty()) value = LeadingInteger(values.front());
        if (MENU_CONTROL_ITEM* menu = FindMenu(name)) ApplyMenuValue(*menu, value);
    }
    return kSuccess;
}

int BuildAndParseMenuConfigFile(const std::string& path) {
    TcliDebug("BuildAndParseMenuConfigFile: menufile=%s", path.c_str());
    const auto lines = ReadMenuFile(path);
    if (!lines) return kFailure;

    const auto count = static_cast<int>(std::min(lines->size(), ParserConfig.size()));
    for (int index = 0; index < count; ++index) {
        const auto tokens = support::Tokens((*lines)[index], "=\n\r\t");
        CLParserConfig& row = ParserConfig[index];
        row.CL_Index = index;
        if (!tokens.empty()) row.CL_Name = tokens.front();
        if (tokens.size() > 1) row.CL_UserValue = LeadingInteger(tokens.back());
        TcliDebug("BuildAndParseMenuConfigFile: line=%d Name=%s value=%d", index, row.CL_Name.c_str(),
                  row.CL_UserValue);
    }
    TcliDebug("BuildAndParseMenuConfigFile: return line count=%d", count);
    return count;
}

int GetCommandLineOptionStatus(std::string_view name, int count) {
    for (const CLParserConfig& row : ConsultedOptions(count)) {
        if (striscmp(row.CL_Name, name) == 0) return row.CL_UserValue;
    }
    return kFailure;
}

void PrintCommandLineOptionStatus(int count) {
    for (const CLParserConfig& row : ConsultedOptions(count)) {
        debugPrint(kDebugPrintDetail, "Index: %d", row.CL_Index);
        debugPrint(kDebugPrintDetail, "Names: %s", row.CL_Name.c_str());
        debugPrint(kDebugPrintDetail, "Default Value: %d", row.CL_DefaultValue);
        debugPrint(kDebugPrintDetail, "User Value: %d", row.CL_UserValue);
    }
}

}  // namespace mgapi
