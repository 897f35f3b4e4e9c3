#include "esx-cli-plugin/commands/identifiers.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "esx-cli-plugin/common/command_line.hpp"
#include "support/text.hpp"
#include "support/wwn.hpp"

namespace fcplugin {
namespace {

using support::EqualsIgnoringCase;
using support::FieldText;

// The fixed words of a port, target or LUN identifier; those that the text does not reach are empty.
struct Keywords {
    std::array<char, 16> port{};
    std::array<char, 16> target{};
    std::array<char, 9> lun{};

    explicit Keywords(const std::string& identifier) {
        std::sscanf(identifier.c_str(),
                    "%15[^'_]_%*X-%*X-%*X-%*X-%*X-%*X-%*X-%*X_%15[^'_]_%*X-%*X-%*X-%*X-%*X-%*X-%*X-%*X_%8[^'_]",
                    port.data(), target.data(), lun.data());
    }
};

bool LooksLikeAdapter(const std::string& word) {
    const auto tokens = support::Tokens(word, "_");
    return !tokens.empty() && EqualsIgnoringCase(tokens.front(), "Adapter");
}

bool LooksLikePort(const std::string& word) { return EqualsIgnoringCase(Keywords(word).port.data(), "FC"); }

bool LooksLikeTarget(const std::string& word) {
    return LooksLikePort(word) && EqualsIgnoringCase(Keywords(word).target.data(), "Target");
}

bool LooksLikeLun(const std::string& word) {
    return LooksLikeTarget(word) && EqualsIgnoringCase(Keywords(word).lun.data(), "LUN");
}

// The checks that come before the search, in the order that decides which failure is reported.
Result CheckIdentifier(const NrxStringArray& words, bool (*wellFormed)(const std::string&),
                       const MGAPI_AdapterEntryList* model) {
    if (BeginsWithHelpWord(words)) return kHelpRequested;
    if (words.empty() || !wellFormed(words.front())) return kInvalidParameter;
    return model != nullptr ? kSuccess : kHostNotFound;
}

MGAPI_ADAPTER* FindAdapter(const MGAPI_AdapterEntryList& model, const std::string& word) {
    // The whole word goes first, because a model or serial number may itself hold '_' or be empty.
    const auto adapters = AdaptersOf(model);
    for (MGAPI_ADAPTER* adapter : adapters) {
        if (EqualsIgnoringCase(AdapterIdentifier(*adapter), word)) return adapter;
    }
    auto tokens = support::Tokens(word, "_");
    tokens.resize(3);
    for (MGAPI_ADAPTER* adapter : adapters) {
        if (EqualsIgnoringCase(FieldText(adapter->AdapterModel), tokens[1]) &&
            EqualsIgnoringCase(FieldText(adapter->SerialNumber), tokens[2])) {
            return adapter;
        }
    }
    return nullptr;
}

template <class Ref>
Result FindByIdentifier(const std::vector<Ref>& candidates, std::string (*identifier)(const Ref&),
                        const std::string& word, Ref& found) {
    const auto match = std::ranges::find(candidates, word, identifier);
    if (match == candidates.end()) return kInvalidParameter;
    found = *match;
    return kSuccess;
}

}  // namespace

std::string AdapterIdentifier(const MGAPI_ADAPTER& adapter) {
    return "Adapter_" + FieldText(adapter.AdapterModel) + "_" + FieldText(adapter.SerialNumber);
}

std::string PortIdentifier(const PortRef& port) { return "FC_" + support::Wwn(port.entry->FCInfo.WWPN).text(); }

std::string TargetIdentifier(const TargetRef& target) {
    return PortIdentifier(target.local) + "_Target_" + support::Wwn(target.target->DiscTargetProperty.PortWWN).text();
}

std::string LunIdentifier(const std::string& targetIdentifier, const MGAPI_SDMLun& lun) {
    return targetIdentifier + "_LUN_" + std::to_string(lun.LunID);
}

Result GetPhyPortFromAdapterString(const NrxStringArray& words, const MGAPI_AdapterEntryList* model, PortRef& found) {
    if (const Result result = CheckIdentifier(words, LooksLikeAdapter, model)) return result;
    MGAPI_ADAPTER* adapter = FindAdapter(*model, words.front());
    if (adapter == nullptr) return kInvalidParameter;
    // The lowest port that holds a Fibre Channel entry, with that entry: a first port without entries must not be
    // paired with another port's entry.
    const auto ports = PortsOf(*adapter);
    if (ports.empty()) return kInvalidParameter;
    found = std::ranges::min(ports, {}, [](const PortRef& port) { return port.port->PortNumber; });
    return kSuccess;
}

Result GetPhyPortFromPortString(const NrxStringArray& words, const MGAPI_AdapterEntryList* model, PortRef& found) {
    if (const Result result = CheckIdentifier(words, LooksLikePort, model)) return result;
    return FindByIdentifier(PortsOf(*model), PortIdentifier, words.front(), found);
}

Result GetTargetFromTargetString(const NrxStringArray& words, const MGAPI_AdapterEntryList* model, TargetRef& found) {
    if (const Result result = CheckIdentifier(words, LooksLikeTarget, model)) return result;
    return FindByIdentifier(TargetsOf(*model), TargetIdentifier, words.front(), found);
}

Result GetLunFromLunString(const NrxStringArray& words, const MGAPI_AdapterEntryList* model, MGAPI_SDMLun*& found) {
    if (const Result result = CheckIdentifier(words, LooksLikeLun, model)) return result;
    for (const TargetRef& target : TargetsOf(*model)) {
        const std::string targetIdentifier = TargetIdentifier(target);
        if (!words.front().starts_with(targetIdentifier)) continue;
        for (MGAPI_SDMLun* lun : LunsOf(*target.target)) {
            if (LunIdentifier(targetIdentifier, *lun) != words.front()) continue;
            found = lun;
            return kSuccess;
        }
    }
    return kInvalidParameter;
}

}  // namespace fcplugin
