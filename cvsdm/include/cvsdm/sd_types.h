/* Scalar types of the SD API. */
#ifndef CVSDM_SD_TYPES_H
#define CVSDM_SD_TYPES_H

#include <stdint.h>

typedef char SD_INT8;
typedef uint8_t SD_UINT8;
typedef int16_t SD_INT16;
typedef uint16_t SD_UINT16;
typedef int32_t SD_INT32;
typedef uint32_t SD_UINT32;
typedef int64_t SD_INT64;
typedef uint64_t SD_UINT64;

typedef SD_INT8* SD_PINT8;
typedef SD_UINT8* SD_PUINT8;
typedef SD_UINT16* SD_PUINT16;
typedef SD_INT32* SD_PINT32;
typedef SD_UINT32* SD_PUINT32;
typedef SD_UINT64* SD_PUINT64;
typedef void* SD_PVOID;

/* Marks what the library exports; everything else in it is hidden. */
#ifdef __cplusplus
#define SD_API extern "C" __attribute__((visibility("default")))
#else
#define SD_API extern __attribute__((visibility("default")))
#endif

#endif
