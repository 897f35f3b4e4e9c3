// The root of the command tree.
#pragma once

#include <memory>
#include <string_view>

#include "esx-cli-plugin/common/CommandProcessors/src/multiple_cmds_processor.hpp"

namespace fcplugin {

/// Holds the built-in commands and, between Initialize and Uninitialize, the top-level nodes and the running
/// management library.
class MainCmdsProcessor final : public MultipleCmdsProcessor {
public:
    MainCmdsProcessor();
    /// Closes the user's log file.
    ~MainCmdsProcessor() override;

    /// The process's one root, created on the first call.
    static MainCmdsProcessor& getMainCmdsProcessor();
    static void destroyMainCmdsProcessor();

    /// kFileError, with nothing started, when the library's output log cannot be opened.
    Result Initialize(NrxStringArray& words) override;
    Result Uninitialize(NrxStringArray& words) override;

    /// Runs the words as one command or, when there are none, the prompt.
    Result DoCmd(NrxStringArray& words) override;
    Result PrintUsage(NrxStringArray& words, std::uint32_t id) override;

    /// Matches and runs one command; says so and returns kUnknownCommand when nothing matches.
    Result ExecCmd(NrxStringArray& words);

    /// Reads and runs lines from standard input: kSuccess after a quit, kParamError when the input ends.
    Result HandleInteractiveCmds();

    /// Whether some word is "version" or "q"; such a command line does nothing.
    static bool IsCommandDone(const NrxStringArray& words);

    /// Appends the words of a typed line. False, with nothing appended, for an unclosed quote.
    static bool ConvertCmdLineToStrArray(std::string_view line, NrxStringArray& words);

    static NrxStringT GetPrompt() { return "$"; }

private:
    /// The built-in commands, ahead of the top-level nodes.
    void addLeaves() override;

    static std::unique_ptr<MainCmdsProcessor> mpMainCmdsProcessor;
};

/// An error callback that keeps an XML library silent.
inline void _nullGenericXmlErrorFunc(void*, char*, ...) {}

}  // namespace fcplugin
