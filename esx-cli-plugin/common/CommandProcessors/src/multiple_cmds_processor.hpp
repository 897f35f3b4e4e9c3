// A node of the command tree: matching words to its children, running the match, listing them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "esx-cli-plugin/common/CommandProcessors/src/cmd_processor.hpp"

namespace fcplugin {

class MultipleCmdsProcessor : public CmdProcessor {
public:
    using CmdList = std::vector<std::unique_ptr<CmdProcessor>>;

    explicit MultipleCmdsProcessor(CmdIdentity identity);

    bool IsMultiple() const final { return true; }

    /// A node that is named alone at the prompt shows what it offers.
    Result DoCmd(NrxStringArray& words) override { return CmdHelp(words); }

    /// Prints one line for each child that is applicable, enabled and not hidden.
    Result CmdHelp(NrxStringArray& words) override;

    /// The children, in the order in which they are matched and listed. The leaves that `addLeaves` makes
    /// are made on the first call and stand ahead of the child nodes.
    const CmdList& GetSubCmdProcessors();

    /// The command that the words name, or null. The matched words are removed, and stay removed
    /// when a node matched but none of its children did.
    CmdProcessor* GetCmdProcessor(NrxStringArray& words);

    /// Runs a matched command: Initialize, flag check, "?", DoCmd, usage after a parameter error, Uninitialize.
    /// kUnknownCommand when it is null or not applicable.
    static Result InvokeCmdProcessor(CmdProcessor* command, NrxStringArray& words);

protected:
    /// Makes the leaves that a class builds on demand, through addLeaf. A command enters only the nodes that its
    /// words name, so the leaves of the others are never made.
    virtual void addLeaves() {}

    /// Appends a leaf whose parent is this node.
    void addLeaf(CmdIdentity identity, CmdCallbacks callbacks);

    /// Appends a child node of class Node.
    template <class Node>
    void addNode(const char* option, const char* name, const char* description) {
        children_.push_back(std::make_unique<Node>(
            CmdIdentity{.parent = this, .name = name, .option = option, .description = description}));
    }

    /// Deletes the child nodes in the order of their creation. The leaves stay.
    void deleteNodes();

    std::size_t childCount() const { return children_.size(); }

private:
    CmdList children_;
    bool leavesMade_ = false;
};

}  // namespace fcplugin
