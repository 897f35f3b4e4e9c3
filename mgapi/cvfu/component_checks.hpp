// The engine's check of the components of an image, by family, which also gathers their versions.
#pragma once

#include <mgapi/cvfu.h>

#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/common/src/flash/row_checks.hpp"

namespace mgapi {

// The check of one row. A row that the family does not know passes, except on Pewter, which the first serves.
ComponentFault cvfuValidateImages(const ILT_Region_t& row, support::ByteView image, MultibootVersions& versions);
ComponentFault cvfuValidateK4KImages(const ILT_Region_t& row, support::ByteView image, MultibootVersions& versions);
ComponentFault cvfuValidateTundraImages(const ILT_Region_t& row, support::ByteView image, MultibootVersions& versions);
ComponentFault cvfuValidateSteppeImages(const ILT_Region_t& row, support::ByteView image, MultibootVersions& versions);

/// Records the image's version and checks the rows for the adapter until one fails; the fault is then kBadComponent.
ComponentTally cvfuValidateImageComponents(uint32_t deviceID, uint16_t chipVersion, support::ByteView image,
                                           int16_t cardType, MultibootVersions& versions);

/// Records every version that can be read, by the family of the image's default lists. Returns 0,
/// CVFU_INVALID_DATA when a row failed, or CVFU_UNSUPPORTED_DEVICE for a Pewter image with more than MPI firmware.
CVFU_STATUS cvfuGetImageFWVersions(support::ByteView image, MultibootVersions& versions);

}  // namespace mgapi
