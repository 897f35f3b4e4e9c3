// Shows auth-els.conf, or the part of it that the queued requests name. No display shows a secret.
#pragma once

#include <string>

#include "mgapi/common/src/edif/config_list.hpp"

namespace mgapi {

inline constexpr int kEdifNothingShown = 1;

// Each shows the members of one group that the first request's name selects.
// They return 0, kEdifNothingShown (kEdifInvalidInput for a shared secret) or kEdifConfigUnreadable.
int DisplayEDifConfigAuthElsLoadOption(const std::string& groupName, EdifGroup groupID);
int DisplayEDifConfigRemotePortOption(const std::string& groupName, EdifGroup groupID);
int DisplayEDifConfigRekeyOption(const std::string& groupName, EdifGroup groupID);
int DisplayEDifConfigSharedSecretKeyOption(const std::string& groupName, EdifGroup groupID);
int DisplayEDifConfigAlgorithmGroup(const std::string& groupName, EdifGroup groupID);

/// Runs one of those for each request and deletes the queue. Returns the last status, or kEdifInvalidInput.
int CmdLineDisplayEDifRemoteGroup();

/// Shows every group of the section that each request names, and deletes the queue.
/// Returns 0, kEdifNothingShown or kEdifConfigUnreadable.
int DisplayEConfigAllRemoteGroups();

/// Shows the whole list as text or as XML. Returns 0, or kEdifConfigUnreadable for an empty list.
int DisplayHostEDifConfiguration(const EdifConfig& config, bool withMainHeader, bool withMainFooter);

}  // namespace mgapi
