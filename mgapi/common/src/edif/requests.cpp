/*
 * Turns option words into EConfigParam records and holds them in one global list, in the order
 * given. Both add functions pass through Queue, which logs the words, lets MakeRequest pick the
 * builder for a list, a set, or an add or delete, and appends the record if the builder accepted
 * it. A builder refuses by returning an empty optional, which reaches the caller as
 * kEdifInvalidInput. The list grows across calls until DeleteEConfigParametersList empties it.
 */
#include "mgapi/common/src/edif/requests.hpp"

#include "mgapi/common/src/edif/option_words.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"

namespace mgapi {

constinit std::vector<EConfigParam> g_EConfigParametersList;

namespace {

using Request = std::optional<EConfigParam>;

constexpr size_t kLongestText = 127;

// Here the name is a section or group word and the value is the member to list, which goes into
// both name and svalue.
Request ListRequest(std::string_view name, std::string_view value) {
    EConfigParam request{.group = GetGroupName(name), .name = GetKeyName(value), .svalue = GetKeyName(value)};
    const EdifGroup group = EdifGroupOfHeader(request.group);
    if (group == EdifGroup::None) return std::nullopt;
    if (IsEdifSection(group)) {
        request.groupid = group;
        request.type = group == EdifGroup::AuthEls ? EdifType::Text : EdifType::Section;
    } else {
        // Relies on the order of EdifGroup: for "rekey_1" the id Rekey, 5, becomes RekeyConfig, 4,
        // and the type Header tells that one numbered group is meant. Only Remote, Rekey and
        // SharedSecret get here.
        request.groupid = static_cast<EdifGroup>(static_cast<int>(group) - 1);
        request.type = EdifType::Header;
    }
    return request;
}

/// An add or a delete. `namesPort` says whether the parameter is one that can name a remote port.
Request GroupRequest(EdifCommand command, const std::string& group, bool namesPort, std::string_view value) {
    // The value is kept as given, not looked up as a parameter word: a port name that passed its check is no such
    // word, and a secret that happens to be one stays the secret that was given.
    EConfigParam request{.name = group, .svalue = std::string(value)};
    // A remote group takes both add and delete, a shared secret group only add; other combinations
    // are refused.
    if (CoreIsRemoteMemberGroupStr(group) && namesPort) {
        request.groupid = EdifGroup::Remote;
    } else if (CoreIsSharedSecretGroupStr(group) && command == EdifCommand::Add) {
        request.groupid = EdifGroup::SharedSecret;
    } else {
        return std::nullopt;
    }
    return request;
}

Request SetRequest(const std::string& group, const std::string& key, std::string_view value) {
    EConfigParam request{.group = group, .name = key, .svalue = std::string(value)};
    if (CoreIsAuthElsGroupStr(group)) {
        request.groupid = EdifGroup::AuthEls;
        request.svalue = GetKeyName(value);
    } else if (CoreIsRemoteMemberGroupStr(group)) {
        request.groupid = EdifGroup::Remote;
        // Replaces whatever parameter word was given, as the shared secret branch below does with
        // its own member.
        request.name = edif::kWwpn;
    } else if (CoreIsRekeyMemberGroupStr(group)) {
        request.groupid = EdifGroup::Rekey;
        // These two members keep their text; the others of the group must be numbers. "3600" gives
        // ivalue 3600 and an empty svalue, while "3600s" refuses the request.
        if (key != edif::kDisableEncryption && key != edif::kDirectChild) {
            const auto number = ParseEdifInteger(value);
            if (!number) return std::nullopt;
            request.type = EdifType::Integer;
            request.ivalue = *number;
            request.svalue.clear();
        }
    } else if (CoreIsSharedSecretGroupStr(group)) {
        request.groupid = EdifGroup::SharedSecret;
        request.name = edif::kSharedSecret;
    } else if (CoreIsAlgorithmConfigGroupStr(group)) {
        request.groupid = EdifGroup::Proposal;
    } else {
        return std::nullopt;
    }
    return request;
}

Request MakeRequest(EdifCommand command, std::optional<std::string_view> section, std::string_view name,
                    std::string_view value) {
    const std::string key = GetKeyName(name);
    switch (command) {
        case EdifCommand::List: return ListRequest(name, value);
        case EdifCommand::Set:
            return SetRequest(section ? GetSubGroupName(*section) : GetGroupNameFromMember(key), key, value);
        default:
            // Without a section the group is derived from the name itself, so the separate test
            // for a port parameter is not made.
            if (!section) return GroupRequest(command, GetGroupNameFromMember(name), true, value);
            return GroupRequest(command, GetSubGroupName(*section), CoreIsDisabledRemoteGroupMemberStr(key), value);
    }
}

int Queue(const char* routine, std::string_view commandWord, std::optional<std::string_view> section,
          std::string_view name, std::string_view value) {
    // The empty default serves the log alone. MakeRequest gets the optional itself, because an
    // absent section and an empty one take different paths there.
    LogEdifArguments(routine, commandWord, section.value_or(""), name, value);
    const EdifCommand command = GetEDifCmdOption(commandWord);
    int status = kEdifInvalidInput;
    const bool allocated = support::TryAllocate([&] {
        Request request = MakeRequest(command, section, name, value);
        // A value that was cut to fit would be another secret or proposal than the one given. The group and the name
        // are kept whole for the same reason: a cut one could name another group than the one given.
        if (!request || request->svalue.size() > kLongestText) return;
        // The builders leave the mode at its default, List, so it has to be set here for all of
        // them.
        request->mode = command;
        g_EConfigParametersList.push_back(std::move(*request));
        // Reached only after the append, so a refusal above keeps kEdifInvalidInput and leaves the
        // list unchanged.
        status = kSuccess;
    });
    if (!allocated) {
        TcliDebug("%s", kNoMemoryText);
        status = kOutOfMemory;
    } else if (status != kSuccess) {
        TcliDebug("AddEConfigParametersList: Invalid input!");
    }
    TcliDebug("AddEConfigParametersList: return %d", status);
    return status;
}

}  // namespace

// This is the live list, not a copy: a later add may move its elements, so references to them must
// not be kept across one.
const std::vector<EConfigParam>& GetEConfigParameterList() { return g_EConfigParametersList; }

void DeleteEConfigParametersList() {
    for (const EConfigParam& request : g_EConfigParametersList) {
        TcliDebug("DeleteEConfigParametersList: Removing node %s...", request.name.c_str());
    }
    g_EConfigParametersList.clear();
}

void PrintEConfigParametersList() {
    TcliDebug("PrintEConfigParametersList: Enter...");
    for (const EConfigParam& request : g_EConfigParametersList) {
        // Add and delete requests have an empty group and carry the group in name, so the masking
        // is given both. The masked temporary lives until the call ends.
        TcliDebug("PrintEConfigParametersList: group=%s groupid=%d type=%d name=%s svalue=%s ivalue=%d",
                  request.group.c_str(), static_cast<int>(request.groupid), static_cast<int>(request.type),
                  request.name.c_str(), ShownEdifValue(request.group, request.name, request.svalue).c_str(),
                  request.ivalue);
    }
    TcliDebug("PrintEConfigParametersList: Return.");
}

int AddEConfigParametersList(std::string_view command, std::string_view name, std::string_view value) {
    return Queue(__func__, command, std::nullopt, name, value);
}

int AddEConfigParametersListEx(std::string_view command, std::string_view section, std::string_view name,
                               std::string_view value) {
    return Queue(__func__, command, section, name, value);
}

}  // namespace mgapi
