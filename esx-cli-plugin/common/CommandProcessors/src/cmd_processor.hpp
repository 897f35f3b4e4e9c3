// One word of the command tree.
#pragma once

#include <cstdint>
#include <functional>

#include "esx-cli-plugin/common/nrx_string.hpp"
#include "esx-cli-plugin/common/result.hpp"
#include "esx-cli-plugin/common/serializer.hpp"

namespace fcplugin {

class MultipleCmdsProcessor;

/// Listed and run only in engineering mode. A command with other flags alone is never listed or run.
inline constexpr std::uint32_t kEngineeringCommand = 0x1;

/// Where a command stands in the tree and how it is named.
struct CmdIdentity {
    MultipleCmdsProcessor* parent = nullptr;
    NrxStringT name;
    NrxStringT option;  ///< the word that precedes the name ("-t", "-s", "-v"), if any
    NrxStringT description;
    bool hidden = false;  ///< matched and run, but never listed
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
};

/// What a leaf does. Each callback gets the leaf's parent, through which it prints, and may be left empty.
struct CmdCallbacks {
    using Callback = std::function<Result(MultipleCmdsProcessor* parent, NrxStringArray& words)>;
    using UsageCallback = std::function<Result(MultipleCmdsProcessor* parent, NrxStringArray& words, std::uint32_t id)>;

    Callback initialize;
    Callback uninitialize;
    Callback isApplicable;  ///< kSuccess means applicable
    Callback doCmd;
    UsageCallback usage;
    Callback cmdHelp;
    Callback isHidden;  ///< kSuccess means hidden
};

/// A leaf: a runnable command word. An operation whose callback is empty answers kSuccess.
class CmdProcessor : public Serializer {
public:
    explicit CmdProcessor(CmdIdentity identity, CmdCallbacks callbacks = {});

    MultipleCmdsProcessor* GetParent() const { return identity_.parent; }
    const NrxStringT& GetCmdName() const { return identity_.name; }
    const NrxStringT& GetCmdOpt() const { return identity_.option; }
    const NrxStringT& GetCmdDesc() const { return identity_.description; }
    std::uint32_t GetCmdId() const { return identity_.id; }
    std::uint32_t GetCmdFlags() const { return identity_.flags; }
    bool IsHidden() const;
    /// Whether the command's flags let it be listed and run in the current program mode.
    bool isEnabled() const;

    /// True for a node, which is then a MultipleCmdsProcessor.
    virtual bool IsMultiple() const { return false; }
    virtual Result Initialize(NrxStringArray& words);
    virtual Result Uninitialize(NrxStringArray& words);
    virtual Result IsApplicable(NrxStringArray& words);
    virtual Result PrintUsage(NrxStringArray& words, std::uint32_t id);
    virtual Result DoCmd(NrxStringArray& words);
    virtual Result CmdHelp(NrxStringArray& words);

private:
    Result call(const CmdCallbacks::Callback& callback, NrxStringArray& words) const;

    CmdIdentity identity_;
    CmdCallbacks callbacks_;
};

}  // namespace fcplugin
