// The driver's persistent-binding load options, presented as a list of features.
#pragma once

#include <cstddef>

#include <cvsdm/sd_types.h>

namespace mgapi {

// Which targets the driver presents, and how it keys their bindings.
inline constexpr uint32_t kFeaturePersistentOnly = 1;
inline constexpr uint32_t kFeaturePersistentPlusNew = 2;
inline constexpr uint32_t kFeatureNewOnly = 16;
inline constexpr uint32_t kFeatureBindByWwpn = 4;
inline constexpr uint32_t kFeatureBindByPortId = 8;

// FEATURE_SET_ENTRY::Operation
inline constexpr uint32_t kFeatureApply = 0;
inline constexpr uint32_t kFeatureLeave = 1;

struct FEATURE_GET_ENTRY {
    uint32_t Version, Size, Feature, Group, Minimum, Maximum, Default, Current, Attribute, Operation;
    char BriefDesc[16];
    uint32_t Reserved[8];
};
static_assert(sizeof(FEATURE_GET_ENTRY) == 88);

/// The caller allocates room for NoOfEntries entries.
struct FEATURE_GET_LIST {
    uint32_t NoOfEntries;
    FEATURE_GET_ENTRY Entry[1];
};
// A list of N entries takes (N - 1) * 88 + 92 bytes.
static_assert(sizeof(FEATURE_GET_LIST) == 92 && offsetof(FEATURE_GET_LIST, Entry) == 4);

/// Returns an SD status; SD_ERR_BUFFER_TOO_SMALL with the count that is needed in NoOfEntries.
SD_UINT32 SDGetHbaSupportedFeatureList(int device, FEATURE_GET_LIST* list);
SD_UINT32 SDGetHbaFeature(int device, uint32_t feature, FEATURE_GET_ENTRY* description);

struct FEATURE_SET_ENTRY {
    uint32_t Feature, Current, Operation, Reserved;
};
static_assert(sizeof(FEATURE_SET_ENTRY) == 16);

struct FEATURE_SET_LIST {
    uint32_t NoOfEntries;
    FEATURE_SET_ENTRY Entry[1];
};
// A list of N entries takes (N - 1) * 16 + 20 bytes.
static_assert(sizeof(FEATURE_SET_LIST) == 20 && offsetof(FEATURE_SET_LIST, Entry) == 4);

/// Rewrite the driver's options line; a feature is chosen by Current 1. The list form sets every option of the line
/// that no entry chooses to 0. Both return an SD status.
SD_UINT32 SDSetHbaFeature(int device, uint32_t feature, uint32_t current, uint32_t operation);
SD_UINT32 SDSetHbaFeatureList(int device, const FEATURE_SET_LIST* list);

}  // namespace mgapi
