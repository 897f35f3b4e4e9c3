// The words that name adapters, ports, targets and LUNs, and the way from such a word back to the model.
#pragma once

#include <string>

#include "esx-cli-plugin/commands/model.hpp"
#include "esx-cli-plugin/common/nrx_string.hpp"
#include "esx-cli-plugin/common/result.hpp"

namespace fcplugin {

/// "Adapter_<model>_<serial number>"
std::string AdapterIdentifier(const MGAPI_ADAPTER& adapter);
/// "FC_<WWPN>"
std::string PortIdentifier(const PortRef& port);
/// "FC_<WWPN>_Target_<target's WWPN>"
std::string TargetIdentifier(const TargetRef& target);
/// "<target identifier>_LUN_<number>"
std::string LunIdentifier(const std::string& targetIdentifier, const MGAPI_SDMLun& lun);

// The resolvers read the first word and set `found` only on success. They return kSuccess, kHelpRequested for a help
// word, kHostNotFound for a well-formed word when there is no model, and otherwise kInvalidParameter.

/// Ignores case. Finds the adapter's FC or FCoE function with the lowest port number.
Result GetPhyPortFromAdapterString(const NrxStringArray& words, const MGAPI_AdapterEntryList* model, PortRef& found);

/// These three take an identifier only exactly as the list commands print it.
Result GetPhyPortFromPortString(const NrxStringArray& words, const MGAPI_AdapterEntryList* model, PortRef& found);
Result GetTargetFromTargetString(const NrxStringArray& words, const MGAPI_AdapterEntryList* model, TargetRef& found);
Result GetLunFromLunString(const NrxStringArray& words, const MGAPI_AdapterEntryList* model, MGAPI_SDMLun*& found);

}  // namespace fcplugin
