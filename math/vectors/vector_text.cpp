// Vectors as text.
#include "quor/number_text.h"
#include "quor/vectors.h"

namespace {

// Copies format characters from *format up to its end or the next '/', which is skipped.
wchar* CopyToSlash(const wchar*& format, wchar* out) {
  while (*format && *format != u'/') *out++ = *format++;
  if (*format == u'/') ++format;
  return out;
}

// The format with each '/' in turn replaced by one of the values.
u64 FillFormat(u64 count, const real* values, wchar* buf, u32 digits, const wchar* format) {
  static const wchar kEmpty[] = {0};
  if (!format) format = kEmpty;
  wchar* out = buf;
  for (u64 i = 0; i < count; ++i) {
    out = CopyToSlash(format, out);
    out += RealToBuffer(values[i], out, digits, 10);
  }
  while (*format && *format != u'/') *out++ = *format++;
  *out = 0;
  return static_cast<u64>(out - buf);
}

}  // namespace

extern "C" {

QUOR_API u64 v2ToBuffer(const VECTOR2D* v, wchar* buf, u32 digits, const wchar* format) {
  const real values[2] = {v->x, v->y};
  return FillFormat(2, values, buf, digits, format);
}

QUOR_API u64 v3ToBuffer(const VECTOR3D* v, wchar* buf, u32 digits, const wchar* format) {
  const real values[3] = {v->x, v->y, v->z};
  return FillFormat(3, values, buf, digits, format);
}

QUOR_API u64 vToBuffer(u64 n, VECTORnD v, wchar* buf, u32 digits, const wchar* delimiters) {
  wchar* out = buf;
  *out++ = delimiters[0];
  if (n > v.n) n = v.n;
  for (u64 i = 0; i < n; ++i) {
    if (i) {
      *out++ = delimiters[1];
      *out++ = delimiters[2];
    }
    out += RealToBuffer(v.data ? v.data[i] : ___NAN, out, digits, 10);
  }
  *out++ = delimiters[3];
  *out = 0;
  return static_cast<u64>(out - buf);
}

}  // extern "C"
