/*
 * Shows one target as a single item: its identity, device type, LUNs, congestion state and the
 * state of its encrypted link. The target is resolved before the item is started, so a bad
 * identifier fails before any field is written. Values come from the model's record, with code
 * tables turning numbers into words. The link entry first passes through SecureLinkOf, which
 * blanks an entry that belongs elsewhere, and then through SessionOf, which derives the session
 * text and secure mode together.
 */
#include "esx-cli-plugin/commands/target/info.hpp"

#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/commands/value_text.hpp"
#include "esx-cli-plugin/common/code_text.hpp"

namespace fcplugin {
namespace {

using support::FieldText;

constexpr MG_UINT32 kDiskDeviceType = 0;
constexpr CodeText kDeviceTypes[] = {
    {kDiskDeviceType, "FCP Disk"},
    {1, "Tape"},
    {4, "Optical"},
    {5, "CDROM"},
    {8, "Changer"},
    {12, "RAID"},
    {13, "SAF-TE"},
};

constexpr CodeText kCongestionStates[] = {{SD_SCM_STATE_HEALTHY, "Healthy"}, {SD_SCM_STATE_CONGESTED, "Congested"}};

// A blanked link has remote type 0, which neither row names, so it gets the default text of
// `TextOf`.
constexpr CodeText kRemoteTypes[] = {{1, "Target"}, {2, "Initiator"}};

constexpr MG_UINT8 kRemoteOffline = 0;
constexpr MG_UINT8 kRemoteOnline = 1;
// Above a row's own limit, states up to this one read as pending; higher ones read as unknown.
constexpr MG_UINT8 kLastKnownAuthState = 5;

// The state of a session whose authentication has not gone past `lastAuthState`; beyond that it is pending.
struct SettledSession {
    MG_UINT8 remoteState;
    bool rekeyed;
    // The highest authentication state, inclusive, at which the row's text still applies.
    MG_UINT8 lastAuthState;
    const char* text;
    bool secure = false;
};

// Each pair of remote state and `rekeyed` occurs once, so at most one row matches a link. Only an
// online session that has been rekeyed can count as secure.
constexpr SettledSession kSettledSessions[] = {
    {kRemoteOffline, false, 1, OUT_NA},
    {kRemoteOffline, true, 1, "Auth Failed"},
    {kRemoteOnline, false, 3, "Login Complete"},
    {kRemoteOnline, true, 4, "Auth Complete", true},
};

struct Session {
    const char* text;
    bool secure = false;
};

// For an online link with a rekey count other than 0, state 4 gives "Auth Complete" and secure, 5
// gives "Auth Pending", and 6 leaves the loop as "Auth Unknown". A remote state that no row has
// also ends as "Auth Unknown".
Session SessionOf(const MGAPI_EDIFPORTENTRY& link) {
    for (const SettledSession& row : kSettledSessions) {
        if (row.remoteState != link.RemoteState || row.rekeyed != (link.RekeyCount != 0)) continue;
        if (link.AuthState <= row.lastAuthState) return {row.text, row.secure};
        if (link.AuthState <= kLastKnownAuthState) return {"Auth Pending"};
    }
    return {"Auth Unknown"};
}

// An entry that describes some other port counts as no session at all.
MGAPI_EDIFPORTENTRY SecureLinkOf(const MGAPI_SDMTarget& target) {
    const MGAPI_EDIFPORTENTRY& link = target.TargetSecurePortInfo;
    const MGAPI_DISCTARGETPROPERTY& names = target.DiscTargetProperty;
    // Both the port name and the port ID must match. Only as many bytes of `RemotePID` as `PortID`
    // has are compared.
    const bool describesTarget = support::SameBytes(link.RemoteWWPN, names.PortWWN) &&
                                 support::SameBytes({link.RemotePID, sizeof names.PortID}, names.PortID);
    // The blank entry is all zeros, so it matches the first row of kSettledSessions: the session
    // shows as OUT_NA, secure mode as "Disabled" and the rekey count as 0x0.
    return describesTarget ? link : MGAPI_EDIFPORTENTRY{};
}

const char* ProductTypeText(const MGAPI_SDMTarget& target) {
    // The NVMe flag matters only for the disk type: a tape with the flag set is still shown as
    // "Tape".
    if (target.TargetType == kDiskDeviceType && (target.TargetFlags & MGAPI_TARGET_FLAG_NVME) != 0) return "NVMe Disk";
    return TextOf(kDeviceTypes, target.TargetType, "Device");
}

NrxStringArray LunNames(const MGAPI_SDMTarget& target) {
    NrxStringArray names;
    for (const MGAPI_SDMLun* lun : LunsOf(target)) names.emplace_back(support::Format("LUN_%u", lun->LunID));
    return names;
}

void DisplaySecureLink(Request& request, const MGAPI_EDIFPORTENTRY& link) {
    const Session session = SessionOf(link);
    request.text("Remote Type", TextOf(kRemoteTypes, link.RemoteType));
    request.text("Session State", session.text);
    request.text("Secure Mode", session.secure ? "Enabled" : "Disabled");
    // The cast makes the argument fit `%llX` whatever the width of the field; a count of 26 is
    // shown as 0x1A.
    request.text("Rekey Count", support::Format("0x%llX", static_cast<unsigned long long>(link.RekeyCount)));
}

void DisplayTargetInfo(Request& request, const MGAPI_SDMTarget& target) {
    const MGAPI_DISCTARGETPROPERTY& property = target.DiscTargetProperty;
    request.number("Scsi Target Number", property.TargetID);
    request.text("Target Port ID", PortIdText(property.PortID));
    request.text("Target Node Name", WwnText(property.NodeWWN));
    request.text("Target Port Name", WwnText(property.PortWWN));
    request.text("Vendor ID", FieldText(target.TargetVendorID));
    request.text("Product ID", FieldText(target.TargetProductID));
    request.text("Product Revision", FieldText(target.TargetRevision));
    request.text("Product Type", ProductTypeText(target));
    // The count is the list's own field, while the names below come from walking the LUNs, so the
    // two are obtained separately.
    request.number("Lun Count", target.LunList.count);
    request.text("Congestion Current State", TextOf(kCongestionStates, property.ScmCurrentState));
    request.text("Serial Number", FieldText(target.SerialNumber));
    request.texts("Luns", LunNames(target));
    DisplaySecureLink(request, SecureLinkOf(target));
}

void CmdGetCommon(Request& request) {
    const TargetRef found = ResolveTarget(request);
    request.showItem([&] { DisplayTargetInfo(request, *found.target); });
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan FC Target information",
     .worker = CmdGetCommon,
     .document = {.structName = "TargetInformation", .listField = "TargetInfo", .itemName = "TargetInfoList"},
     .usage = "Usage: get [port identifier]\r\n"},
};

constexpr FailureText kFailures[] = {kInvalidParameter, kHostNotFound, kAdapterNotFound};

constexpr CommandTable kTable{
    .className = "FCTargetInfoCmdsProcessor", .mode = "FC Target info", .verbs = kVerbs, .failures = kFailures};

}  // namespace

FCTargetInfoCmdsProcessor::FCTargetInfoCmdsProcessor(const CmdIdentity& identity) : CommandClass(identity, kTable) {}

}  // namespace fcplugin
