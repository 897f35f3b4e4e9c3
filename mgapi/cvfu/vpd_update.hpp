// The engine's refresh of the version keywords in a VPD region, which otherwise stays as it is.
#pragma once

#include "mgapi/common/src/flash/multiboot_versions.hpp"
#include "mgapi/cvfu/registry.hpp"

namespace mgapi {

/// `written`, unless null, receives what was written. Returns 0, CVFU_NOT_A_VPD_REGION, CVFU_OUT_OF_MEMORY,
/// CVFU_VPD_BLANK, CVFU_VPD_INVALID for a region without the VPD's tags, or the status of the read, the keyword or
/// the write that failed.
CVFU_STATUS cvfuUpdateK4KVpdRegion(const HostPort& port, const MultibootVersions& versions, uint32_t region,
                                   uint32_t size, support::Bytes* written);

// The same as a step of an update; the second is for the adapter's main VPD.
CVFU_STATUS cvfuUpdateAndRestoreTundraVPD(const HostPort& port, const MultibootVersions& versions, uint32_t region,
                                          uint32_t size);
CVFU_STATUS cvfuUpdateAndRestoreK4KVPD(const HostPort& port, const MultibootVersions& versions, uint32_t size);

}  // namespace mgapi
