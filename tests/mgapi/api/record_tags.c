/*
 * The tags by which a C client names the records of the public headers: each must be the type of its typedef, so that
 * a client may write either.
 */
#include <mgapi/mgapi.h>
#include <stddef.h>

#define SAME_TYPE(tag, name) _Generic((tag*)0, name * : 1, default : 0)

_Static_assert(SAME_TYPE(struct _MGAPI_SFP_DATA, MGAPI_SFP_DATA), "transceiver pages");
_Static_assert(SAME_TYPE(struct _MGAPIDESTINATIONADDRESS, MGAPI_DESTINATIONADDRESS), "pass-through address");
_Static_assert(SAME_TYPE(struct _MGAPI_DISCTARGETPROPERTY, MGAPI_DISCTARGETPROPERTY), "discovered target");
_Static_assert(SAME_TYPE(struct _MGAPI_EDIFPORTENTRY, MGAPI_EDIFPORTENTRY), "encrypted link");
_Static_assert(SAME_TYPE(struct _MGAPI_SCMSTATISTICS, MGAPI_SCMSTATISTICS), "congestion counters");
_Static_assert(SAME_TYPE(struct _MGAPI_SDM_QOS_CONFIG, MGAPI_SDM_QOS_CONFIG), "quality-of-service table");
_Static_assert(SAME_TYPE(struct _MGAPI_SDM_QOS_ENTRY, MGAPI_SDM_QOS_ENTRY), "quality-of-service entry");
_Static_assert(SAME_TYPE(struct _SD_COBALT_MGT, SD_COBALT_MGT), "management processor request");
_Static_assert(SAME_TYPE(struct _SD_LUN_QOS, SD_LUN_QOS), "per-LUN quality of service");

/* The API's records lie as the device library's, which receives them unchanged. */
_Static_assert(sizeof(MGAPI_SFP_DATA) == sizeof(SD_SFP_DATA) && offsetof(MGAPI_SFP_DATA, SFPDataA2) == 256,
               "two pages of 256 bytes");
_Static_assert(sizeof(MGAPI_DESTINATIONADDRESS) == sizeof(DESTINATIONADDRESS) &&
                   offsetof(MGAPI_DESTINATIONADDRESS, AddressUsing) == offsetof(DESTINATIONADDRESS, AddressUsing) &&
                   offsetof(MGAPI_DESTINATIONADDRESS, LunNumber) == offsetof(DESTINATIONADDRESS, LunNumber),
               "address type, names, LUN");
_Static_assert(sizeof(MGAPI_SCMSTATISTICS) == sizeof(SCMSTATISTICS) &&
                   offsetof(MGAPI_SCMSTATISTICS, Reserved) == 26 * sizeof(MG_UINT64),
               "26 counters, then the reserved words");
_Static_assert(sizeof(MGAPI_SDM_QOS_CONFIG) == sizeof(SDM_QOS_CONFIG) && offsetof(MGAPI_SDM_QOS_CONFIG, Entry) == 4 &&
                   sizeof(MGAPI_SDM_QOS_ENTRY) == 32 && offsetof(MGAPI_SDM_QOS_ENTRY, WWPN) == 4,
               "a header of two words, then entries of 32 bytes");
