// The driver's persistent-binding load options, presented as a list of features.
#pragma once

#include <cvsdm/sd_types.h>

namespace mgapi {

inline constexpr uint32_t kFeaturePersistentOnly = 1;
inline constexpr uint32_t kFeaturePersistentPlusNew = 2;
inline constexpr uint32_t kFeatureBindByWwpn = 4;
inline constexpr uint32_t kFeatureBindByPortId = 8;
inline constexpr uint32_t kFeatureNewOnly = 16;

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

/// Returns an SD status; SD_ERR_BUFFER_TOO_SMALL with the count that is needed in NoOfEntries.
SD_UINT32 SDGetHbaSupportedFeatureList(int device, FEATURE_GET_LIST* list);

struct FEATURE_SET_ENTRY {
    uint32_t Feature, Current, Operation, Reserved;
};

/// NoOfEntries entries follow.
struct FEATURE_SET_LIST {
    uint32_t NoOfEntries;
    FEATURE_SET_ENTRY Entry[1];
};

/// Returns an SD status.
SD_UINT32 SDSetHbaFeatureList(int device, const FEATURE_SET_LIST* list);

}  // namespace mgapi
