// Fixed-size types and the export macro shared by the library and its hosts.
#ifndef QUOR_TYPES_H
#define QUOR_TYPES_H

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

#endif
