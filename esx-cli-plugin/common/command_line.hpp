// The words of a command: splitting a typed line, help words, options and their values.
#pragma once

#include <optional>
#include <string_view>

#include "esx-cli-plugin/common/nrx_string.hpp"

namespace fcplugin {

/// Splits a line at blanks, tabs and line ends; double quotes keep a stretch together and are dropped.
/// Empty when the line ends inside quotes.
std::optional<NrxStringArray> ParseCommandLineToArgv(std::string_view line);

/// True for "help", "/h", "/help", "-h", "-help", "/?" and "?", in any case.
bool IsInvokingHelp(const NrxStringT& word);

/// True when there is a first word and it is a help word.
bool BeginsWithHelpWord(const NrxStringArray& words);

/// True when every character is a decimal digit, so also for the empty word.
bool IsArgNumber(std::string_view word);

/// Looks, ignoring case, for `option` followed by `name` (for `name` alone when `option` is empty).
/// `index` gets the position of the first word of the match, or -1.
bool IsCommandInArgs(const NrxStringArray& args, const NrxStringT& option, const NrxStringT& name, int& index);

class CmdLineParser {
public:
    virtual ~CmdLineParser() = default;

    /// Sets `value` to the word behind the first word that is `longName` or `shortName`, ignoring case.
    /// False when there is no such option, or nothing follows it. An empty name matches nothing.
    static bool GetCommandValueFromArgs(const NrxStringArray& args, std::string_view longName,
                                        std::string_view shortName, NrxStringT& value);
};

}  // namespace fcplugin
