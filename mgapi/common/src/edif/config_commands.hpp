// The commands that change auth-els.conf. Each loads the file, makes its change, writes the file, has the IKE daemon
// reload it, and reports the outcome. They return 0, kRebootRequired when only the reload failed, or, with the file
// as it was, kEdifInvalidInput, kEdifFailed or kEdifConfigUnreadable.
#pragma once

#include <cstdint>
#include <string>

#include "mgapi/common/src/edif/syntax.hpp"

namespace mgapi {

// These run every queued request and delete the queue. They return the first failure, else the last status, and
// kEdifInvalidInput when nothing ran.
int CmdLineModifyEDifCfg();
int CmdLineAddEDifRemoteGroup();
int CmdLineDeleteEDifRemoteGroup();
int CmdLineAddEDifSharedSecretGroup();

/// What a setter works on: the member `key` of the group with this name and id.
struct EdifMember {
    std::string groupName;
    EdifGroup groupID;
    std::string key;
};

/// Changes a member that exists and is in force.
int ModifyEDifCfgString(const EdifMember& member, const std::string& value);
int CmdLineEDifConfigSetKeySize(const EdifMember& member, int32_t bits);

// These add the member when the group lacks it, and put one that is commented out in force.
int CmdLineEDifConfigSetReauthTime(const EdifMember& member, int32_t seconds);
int CmdLineEDifConfigSetRekeyTime(const EdifMember& member, int32_t seconds);
int CmdLineEDifConfigSetReauthRekeyJitterTime(const EdifMember& member, int32_t seconds);
/// Any other integer, provided that some rekey group holds the key.
int CmdLineEDifConfigSetKeyValue(const EdifMember& member, int32_t value);
/// Always works on rekey_1.
int CmdLineEDifConfigSetIKEAuthDirectChildKey(const EdifMember& member, const std::string& value);
/// Sets the ESP or the IKE proposal.
int CmdLineEDifConfigSetGMacEncryption(const EdifMember& member, const std::string& proposal);
/// Always works on shared_secret_1, and adds that when it is missing.
int CmdLineEDifConfigSetSharedSecretKey(const EdifMember& member, const std::string& secret);

int AddEDifCfgRemotePort(const std::string& wwpn);
/// Deletes the group only when it holds this WWPN.
int DeleteEDifCfgRemotePort(const std::string& groupName, const std::string& wwpn);
int AddEDifCfgSharedSecretGroup(const std::string& secret);

}  // namespace mgapi
