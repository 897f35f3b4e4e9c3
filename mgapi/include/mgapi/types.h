/* Scalar types of the management API. */
#ifndef MGAPI_TYPES_H
#define MGAPI_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
#define MGAPI_BEGIN_DECLS extern "C" {
#define MGAPI_END_DECLS }
#else
#define MGAPI_BEGIN_DECLS
#define MGAPI_END_DECLS
#endif

/* A layout check that a C and a C++ compiler both accept. */
#ifdef __cplusplus
#define MGAPI_LAYOUT_CHECK(condition, message) static_assert(condition, message)
#else
#define MGAPI_LAYOUT_CHECK(condition, message) _Static_assert(condition, message)
#endif

typedef uint8_t MG_UINT8;
typedef uint16_t MG_UINT16;
typedef uint32_t MG_UINT32;
typedef uint64_t MG_UINT64;
typedef char MG_INT8;
typedef int16_t MG_INT16;
typedef int32_t MG_INT32;
typedef int64_t MG_INT64;
typedef MG_UINT8 MG_BOOLEAN;
typedef long MG_SIZE;

#endif
