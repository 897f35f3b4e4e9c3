// Each of these copies one row of an image into the combined image, adjusts it, and returns whether that worked.
#pragma once

#include <cstdint>

#include "mgapi/common/src/flash/image_combining.hpp"

namespace mgapi {

inline bool UpdateCNAFirmware(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row) {
    return UpdateGenericImageRegion(combined, image, row);
}

/// Rewrites the option-ROM headers for the adapter's function with that PCI device id.
bool UpdateCNAFCoEBootCode(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                           const sHbaIdentifiers& adapter, uint16_t deviceId);
/// The same for an iSCSI function.
bool UpdateCNAiSCSIBootCode(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                            const sHbaIdentifiers& adapter, uint16_t deviceId);

// On K4K and the older converged chips, a chain that has an end must be followed by a flash layout table locator.
bool UpdateK4KNICBootCode(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row);
bool UpdateK4KFCoEBootCode(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                           const sHbaIdentifiers& adapter, uint16_t deviceId);
bool UpdateK4KiSCSIBootCode(support::MutableByteView combined, support::ByteView image, const ILT_Region_t& row,
                            const sHbaIdentifiers& adapter, uint16_t deviceId);
inline constexpr auto& UpdateNICBootCode = UpdateK4KNICBootCode;
inline constexpr auto& UpdateFCoEBootCode = UpdateK4KFCoEBootCode;

// Components that need no adjusting.
inline constexpr auto& UpdateFirmware = UpdateGenericImageRegion;
inline constexpr auto& UpdateMPIConfigParams = UpdateGenericImageRegion;
inline constexpr auto& UpdateCNACRBInitRegion = UpdateGenericImageRegion;
inline constexpr auto& UpdateCNAPegTuneRegion = UpdateGenericImageRegion;
inline constexpr auto& UpdateCNABootLoaderRegion = UpdateGenericImageRegion;
inline constexpr auto& UpdateK4KBoardConfigRegion = UpdateGenericImageRegion;
inline constexpr auto& UpdateResetSequence = UpdateGenericImageRegion;
inline constexpr auto& UpdateMiniDumpTemplates = UpdateGenericImageRegion;
inline constexpr auto& UpdateK4KNICPartition = UpdateGenericImageRegion;
inline constexpr auto& UpdateCNANICBootCode = UpdateGenericImageRegion;

}  // namespace mgapi
