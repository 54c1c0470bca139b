// Fixed-size types and the export macro shared by the library and its hosts.
#ifndef QUOR_TYPES_H
#define QUOR_TYPES_H

#include <stddef.h>
#include <stdint.h>
// In C, bool, char16_t and static_assert come from the standard headers.
#ifndef __cplusplus
#include <assert.h>
#include <stdbool.h>
#include <uchar.h>
#endif

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int8_t i8;
typedef int16_t i16;
typedef int32_t i32;
typedef int64_t i64;
typedef double real;

// 32-bit result of every operation that can fail; ZQ_OK (quor/status.h) is success.
typedef u32 StatusCode;

// Wide text is UTF-16.
typedef char16_t wchar;

#if defined(QUOR_BUILDING_LIBRARY)
#define QUOR_API __attribute__((visibility("default")))
#else
#define QUOR_API
#endif

#ifdef __cplusplus
#define QUOR_EXTERN_C extern "C"
#define QUOR_BEGIN_C extern "C" {
#define QUOR_END_C }
#else
#define QUOR_EXTERN_C extern
#define QUOR_BEGIN_C
#define QUOR_END_C
#endif

// Named constants are enumerators of type u32 in C++ (`enum QUOR_U32_BASE { ... }`). C11 has
// no fixed underlying type and keeps enumerators within int, so larger values are macros.
#ifdef __cplusplus
#define QUOR_U32_BASE : u32
#else
#define QUOR_U32_BASE
#endif

// A table a header defines for the library and its hosts alike, and a look-up in it: each
// translation unit has its own copy, so nothing is exported, and C++ reads both in constant
// expressions.
#ifdef __cplusplus
#define QUOR_TABLE static constexpr
#define QUOR_TABLE_FUNCTION static constexpr
#else
#define QUOR_TABLE static const
#define QUOR_TABLE_FUNCTION static inline
#endif
// Defines `const Row* name(u64 key)`: the first row of table whose field equals key, null for
// none.
#define QUOR_TABLE_LOOKUP(Row, name, table, field)                  \
  QUOR_TABLE_FUNCTION const Row* name(u64 key) {                    \
    for (size_t i = 0; i < sizeof(table) / sizeof((table)[0]); ++i) \
      if ((table)[i].field == key) return &(table)[i];              \
    return NULL;                                                    \
  }

#endif
