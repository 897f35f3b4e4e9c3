// Each family's check of the components of an image, which also gathers their versions.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/common/src/flash/row_checks.hpp"

namespace mgapi {

// The check of one row. A row that the family does not know passes, and so does no row.
ComponentFault ValidateImages(const ILT_Region_t& row, support::ByteView image, MultibootVersions& versions);
ComponentFault ValidateK4KImages(const ILT_Region_t& row, support::ByteView image, MultibootVersions& versions,
                                 uint16_t chipRev);
ComponentFault ValidateTundraImages(const ILT_Region_t& row, support::ByteView image, MultibootVersions& versions);
ComponentFault ValidateSteppeImages(const ILT_Region_t* row, support::ByteView image, MultibootVersions& versions);
ComponentFault ValidateAnvilImages(const ILT_Region_t* row, support::ByteView image, MultibootVersions& versions,
                                   const sHbaIdentifiers& adapter);
ComponentFault ValidateGenericImages(const ILT_Region_t* row, support::ByteView image, FlashComponentVersion& versions,
                                     const sHbaIdentifiers& adapter);

// These record the image's own versions and check the rows for the card type, from Tundra on also for the chip
// revision, until one fails. Ask the tally whether `allPassed(HowManyImagesForCardType...(...))`.
ComponentTally ValidateImageComponents(support::ByteView image, int16_t cardType, MultibootVersions& versions);
ComponentTally ValidateK4KImageComponents(support::ByteView image, int16_t cardType, MultibootVersions& versions,
                                          uint16_t chipRev);
ComponentTally ValidateTundraImageComponents(support::ByteView image, int16_t cardType, MultibootVersions& versions,
                                             uint16_t chipRev);
ComponentTally ValidateSteppeImageComponents(support::ByteView image, int16_t cardType, MultibootVersions& versions,
                                             uint16_t chipRev);
ComponentTally ValidateAnvilImageComponents(support::ByteView image, int16_t cardType, MultibootVersions& versions,
                                            const sHbaIdentifiers& adapter);
ComponentTally ValidateVesperImageComponents(support::ByteView image, int16_t cardType, FlashComponentVersion& versions,
                                             const sHbaIdentifiers& adapter);
/// The Vesper checks over every row.
ComponentTally ValidateGenericImageComponents(support::ByteView image, FlashComponentVersion& versions,
                                              const sHbaIdentifiers& adapter);

/// Records the image's version, family firmware version and build date.
void StoreImageVersions(FlashComponentVersion& versions, const formats::ILT_Header_t& header);

/// Records and shows the version of one row of a Vesper image. Only a damaged signing key table fails.
ComponentFault GetFlashImageComponentVersion(const ILT_Region_t* row, support::ByteView image,
                                             FlashComponentVersion& versions, const sHbaIdentifiers& adapter);

}  // namespace mgapi
