// Tells what an image with a layout table holds and whether it is for an adapter, without writing anything.
#pragma once

#include <string>

#include "mgapi/common/src/flash/image_context.hpp"
#include "mgapi/common/src/flash/image_versions.hpp"
#include "mgapi/core/device.hpp"

namespace mgapi {

/// Returns 0 for a compatible image, kWrongDataFile for another adapter's, kFeatureUnsupported for no device,
/// kFileOpenFailed, kImageFileCorrupted, kAdapterUnsupported or kLayoutSignatureMismatch.
int AnalyzeFlashImageFile(const SDMDevice* device, const std::string& path, bool showTable);

/// Shows the image's versions and, if asked, its table. Returns 0 when a card list names the adapter,
/// kCardListMismatch (also for no image) or kLayoutSignatureMismatch.
int ReadFlashImageILT(support::ByteView image, const sHbaIdentifiers& adapter, FlashComponentVersion& versions,
                      bool showTable);

/// Records and shows the versions of the image and of each component. Returns the number of components.
int ReadImageComponents(support::ByteView image, FlashComponentVersion& versions, const sHbaIdentifiers& adapter);

}  // namespace mgapi
