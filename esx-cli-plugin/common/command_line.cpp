#include "esx-cli-plugin/common/command_line.hpp"

#include <algorithm>

namespace fcplugin {

std::optional<NrxStringArray> ParseCommandLineToArgv(std::string_view line) {
    constexpr std::string_view kBlanks = " \t\r\n";
    NrxStringArray words;
    bool quoted = false;
    bool betweenWords = true;
    for (const char c : line) {
        if (!quoted && kBlanks.find(c) != std::string_view::npos) {
            betweenWords = true;
            continue;
        }
        if (std::exchange(betweenWords, false)) words.emplace_back();
        if (c == '"') {
            quoted = !quoted;
        } else {
            words.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return words;
}

bool IsInvokingHelp(const NrxStringT& word) {
    constexpr std::string_view kHelpWords[] = {"help", "/h", "/help", "-h", "-help", "/?", "?"};
    return std::ranges::any_of(kHelpWords, [&](std::string_view help) { return word.equalsNoCase(help); });
}

bool BeginsWithHelpWord(const NrxStringArray& words) { return !words.empty() && IsInvokingHelp(words.front()); }

bool IsArgNumber(std::string_view word) { return word.find_first_not_of("0123456789") == std::string_view::npos; }

bool IsCommandInArgs(const NrxStringArray& args, const NrxStringT& option, const NrxStringT& name, int& index) {
    const auto isName = [&](const NrxStringT& word) { return word.equalsNoCase(name); };
    const auto isPair = [&](const NrxStringT& first, const NrxStringT& second) {
        return first.equalsNoCase(option) && isName(second);
    };
    const auto match = option.empty() ? std::find_if(args.begin(), args.end(), isName)
                                      : std::adjacent_find(args.begin(), args.end(), isPair);
    index = match == args.end() ? -1 : static_cast<int>(match - args.begin());
    return match != args.end();
}

bool CmdLineParser::GetCommandValueFromArgs(const NrxStringArray& args, std::string_view longName,
                                            std::string_view shortName, NrxStringT& value) {
    auto word = std::ranges::find_if(args, [&](const NrxStringT& candidate) {
        return !candidate.empty() && (candidate.equalsNoCase(longName) || candidate.equalsNoCase(shortName));
    });
    if (word == args.end() || ++word == args.end()) return false;
    value = *word;
    return true;
}

}  // namespace fcplugin
