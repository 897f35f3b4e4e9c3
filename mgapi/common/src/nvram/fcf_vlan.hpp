// The VLAN on which an FCoE port looks for its primary forwarder, and the flag that makes it select that VLAN. The
// Tundra converged, Steppe and K4K adapters have them. A null device gives kAdapterNotFound.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/bytes.hpp"
#include "support/wwn.hpp"

namespace mgapi {

struct SDMDevice;

// Where the NVRAM keeps them; the id is little-endian.
inline constexpr size_t kFcfFlagsOffset = 130;
inline constexpr uint8_t kFcfSelectionEnabled = 0x01;
inline constexpr size_t kFcfVlanIdOffset = 134;

/// The flag of a Tundra converged port; false for any other and on errors.
bool isVLANIDSelectableEnabled(const SDMDevice* device);

/// Returns 0, kChipUnsupported, or kAdapterNotFound when the NVRAM cannot be read.
int getFCFPrimVLANConfig(const SDMDevice* device, int32_t& vlanId, uint8_t& selectionEnabled);

// These return 0, kAdapterNotFound (also for another family), kNvramUnreadable or kNvramWriteFailed.

/// A value other than 0 and 1 leaves the flag as it is.
int setVLANIDSelectableEnable(SDMDevice* device, uint8_t enable);
int setFCoEVLANID(SDMDevice* device, uint16_t vlanId);

inline constexpr size_t kFcfReserved1Bytes = 8;
inline constexpr size_t kFcfReserved2Bytes = 32;

struct FCFVLANOption {
    uint32_t VLANIDMatch = 0;
    uint32_t FabricNameMatch = 0;
    uint32_t VLANIDDiscovery = 0;
    uint16_t PrimaryFCFVLANID = 0;
    std::array<uint8_t, kFcfReserved1Bytes> Reserved1{};
    support::Wwn PrimaryFCFFabricName;
    std::array<uint8_t, kFcfReserved2Bytes> Reserved2{};
};
static_assert(offsetof(FCFVLANOption, PrimaryFCFVLANID) == 12 && offsetof(FCFVLANOption, PrimaryFCFFabricName) == 22 &&
              offsetof(FCFVLANOption, Reserved2) == 30 && sizeof(FCFVLANOption) == 64);

/// The user's two values, and the NVRAM's where none was given. Returns 0, or -1 for an image that is too short.
int PopulateUserPrimFCFVLANIdConfig(support::ByteView nvram, FCFVLANOption& option);

/// Stores what the user gave in UserFCFParamEntry, which is then reset, and reports. Returns 0, kFeatureUnsupported,
/// kNvramUnreadable or kFcfSettingsNotApplied.
int SetFCFPrimaryVLanIdSettings(SDMDevice* device);

/// Returns 0 (also for an adapter that is not converged), kVirtualPortRefused or kFcfSettingsUnreadable.
int DisplayFCFPrimaryVLanIdSettings(const SDMDevice* device, bool withMainHeader, bool withMainFooter);

}  // namespace mgapi
