// ASCII character classes and the exported wrappers of the standard mathematical functions.
#ifndef QUOR_CHARS_H
#define QUOR_CHARS_H

#include "quor/types.h"

QUOR_BEGIN_C
// Classes: 1 or 0; a byte of 8-bit text is passed as its value.
QUOR_API u32 chIsDecDigit(u32 ch);
QUOR_API u32 chIsHexDigit(u32 ch);
QUOR_API u32 chIsOctalDigit(u32 ch);
QUOR_API u32 chIsBinaryDigit(u32 ch);
QUOR_API u32 chIsCapLetter(u32 ch);
QUOR_API u32 chIsSmallLetter(u32 ch);
QUOR_API u32 chIsAnyLetter(u32 ch);
QUOR_API wchar chToUcase(wchar ch);
QUOR_API char chToUcaseA(char ch);
QUOR_API wchar chToLcase(wchar ch);
QUOR_API char chToLcaseA(char ch);
// The digit character of the low four bits of d ('0'-'9', 'A'-'F').
QUOR_API wchar chDigitToHex(u32 d);
QUOR_API char chDigitToHexA(u32 d);
// 0-15, or all ones for a character that is no hexadecimal digit.
QUOR_API u64 chHexToDigit(wchar ch);
QUOR_API u64 chHexToDigitA(char ch);
// Writes ch and a terminator into buf (room for two characters); returns buf.
QUOR_API wchar* chToStringBuffer(wchar* buf, wchar ch);
QUOR_API char* chToStringBufferA(char* buf, char ch);

QUOR_API real c_Acos(real x);
QUOR_API real c_Asin(real x);
QUOR_API real c_Atan(real x);
QUOR_API real c_Atan2(real y, real x);
QUOR_API real c_Acosh(real x);
QUOR_API real c_Asinh(real x);
QUOR_API real c_Atanh(real x);
QUOR_API real c_Cos(real x);
QUOR_API real c_Sin(real x);
QUOR_API real c_Tan(real x);
QUOR_API real c_Cosh(real x);
QUOR_API real c_Sinh(real x);
QUOR_API real c_Tanh(real x);
QUOR_API real c_Exp(real x);
QUOR_API real c_Exp2(real x);
QUOR_API real c_Expm1(real x);
QUOR_API real c_Log(real x);
QUOR_API real c_Log10(real x);
QUOR_API real c_Log2(real x);
QUOR_API real c_Log1p(real x);
QUOR_API real c_Pow(real x, real y);
QUOR_API real c_Sqrt(real x);
QUOR_API real c_Cbrt(real x);
QUOR_API real c_Hypot(real x, real y);
QUOR_API real c_Erf(real x);
QUOR_API real c_Erfc(real x);
QUOR_API real c_Lgamma(real x);
QUOR_API real c_Tgamma(real x);
QUOR_API real c_Ceil(real x);
QUOR_API real c_Floor(real x);
QUOR_API real c_Round(real x);
QUOR_API real c_Trunc(real x);
// lround into 32 bits; NaN and values outside the i32 range give INT32_MIN.
QUOR_API i32 c_Lround(real x);
QUOR_API real c_Fabs(real x);
QUOR_API real c_Copysign(real x, real y);
QUOR_API real c_Fdim(real x, real y);
QUOR_API real c_Fmax(real x, real y);
QUOR_API real c_Fmin(real x, real y);
QUOR_API real c_Fma(real x, real y, real z);
QUOR_API real c_Fmod(real x, real y);
QUOR_API real c_Remainder(real x, real y);
QUOR_API real c_Remquo(real x, real y, int* q);
QUOR_API real c_Frexp(real x, int* e);
QUOR_API real c_Ldexp(real x, int e);
QUOR_API real c_Modf(real x, real* ip);
QUOR_API real c_Nextafter(real x, real y);
QUOR_API real c_Nan(const char* tag);
QUOR_API u32 c_Isnan(real x);
QUOR_END_C

#endif
