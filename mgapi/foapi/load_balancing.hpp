// The targets' load-balancing policies, kept as items of the newer store's option string:
//
//     scsi-lbtype-<policy>-key<number>-tgtname=<node WWN>\;
#pragma once

#include <cvsdm/sd_status.h>
#include <cvsdm/sd_types.h>

#include <string>
#include <string_view>
#include <vector>

#include "mgapi/foapi/option_string.hpp"

namespace mgapi {

/// How cvfoapi_get_lbtype ends when all went well.
inline constexpr SD_UINT32 kAllPoliciesRead = SD_ERR_UNKNOWN;

/// Appends the policies of the string. Returns kAllPoliciesRead, or SD_ERR_NO_DATA for a malformed key or for more
/// than `maxEntries`.
SD_UINT32 cvfoapi_get_lbtype(std::vector<FOTGTLBENTRY>& policies, std::string_view line, size_t maxEntries);

/// Gives a target its policy in the string; policy 0 removes its key. Returns SD_OK or SD_ERR_NO_DATA.
SD_UINT32 cvfoapi_set_lbtype(const support::Wwn& nodeName, uint32_t policy, std::string& line);

/// Reads or writes the stored policies of a port's driver. A read ends as cvfoapi_get_lbtype does.
SD_UINT32 cvfoapi_get_set_lbtype(int device, FOTGTLBDATALIST& list, bool isSet);

/// What each writer of bindings says when the policies of the old string cannot be had.
inline constexpr const char* kWriterWithoutPoliciesText =
    "FoSetDataToPersistentStorage: Out of Memory: LBType will fail";
inline constexpr const char* kDeviceDeletionWithoutPoliciesText =
    " FoDeletePersistentDeviceEntry:Out of Memory: LBtype will fail";
inline constexpr const char* kTargetDeletionWithoutPoliciesText = kWriterWithoutPoliciesText;

/// Saves the bindings in the newer store, with the policies of the string that they were read from, in one step.
/// Without room for those policies it writes nothing, puts `withoutPolicies` on standard output and gives
/// SD_ERR_NO_MEMORY.
SD_UINT32 SaveBindings(const std::string& module, const FOHBADATALIST& adapters, std::string_view oldLine,
                       const char* withoutPolicies);

}  // namespace mgapi
