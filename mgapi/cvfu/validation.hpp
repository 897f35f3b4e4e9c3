// Whether an image can be written to an adapter.
#pragma once

#include "mgapi/common/src/flash/multiboot_versions.hpp"
#include "mgapi/cvfu/image_layout.hpp"

namespace mgapi {

/// Checks the table and every component that is for the adapter. Only on success does it store the image's versions
/// and the adapter's card type; either pointer may be null.
CVFU_STATUS cvfuValidateFlash(const CardIdentity& card, uint16_t chipVersion, support::ByteView image,
                              MultibootVersions* versions, int16_t* cardType);

}  // namespace mgapi
