// The base of every command class.
#pragma once

#include <cstdint>

#include "esx-cli-plugin/common/CommandProcessors/src/command_table.hpp"
#include "esx-cli-plugin/common/CommandProcessors/src/multiple_cmds_processor.hpp"

namespace fcplugin {

/// A node built from a table. Its leaves are the XML form of each verb, "help", then the text twin of each verb,
/// made when the node is first matched or listed; a class with child nodes adds them in its constructor.
class CommandClass : public MultipleCmdsProcessor {
public:
    /// `table` must outlive the node.
    CommandClass(const CmdIdentity& identity, const CommandTable& table);
    ~CommandClass() override;

    /// Prints the class's heading and the listing of its children.
    Result CmdHelp(NrxStringArray& words) final;

private:
    void addLeaves() final;
    std::uint32_t nextLeafId() const;
    void addVerb(const Verb& verb, eOutputFormat format);
    void addHelp();
    /// Every usage callback, that of "help" too, says that it was entered.
    void logUsage() const;
    Result printUsage(const char* text);

    const CommandTable& table_;
};

}  // namespace fcplugin
