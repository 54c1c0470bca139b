// Vectors and elementary geometry.
//
// The 2-D and 3-D functions take pointers to two or three consecutive reals (a VECTOR2D or
// VECTOR3D, or any such array). The n-dimensional functions take VECTORnD, a C++ class, and are
// declared for C++ only. Functions that change a vector change their first argument in place and
// return it. Loops over two n-dimensional vectors run over the first one's count; a second vector
// with fewer values gives the undefined real (in every component, for the in-place operations).
// A vector whose block could not be allocated (a count without values) does the same.
#ifndef QUOR_VECTORS_H
#define QUOR_VECTORS_H

#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/types.h"

typedef struct VECTOR2D {
  real x, y;
} VECTOR2D;

typedef struct VECTOR3D {
  real x, y, z;
} VECTOR3D;

QUOR_BEGIN_C
// Squared norm, norm, scalar product, cosine of the angle (the undefined real when a norm is 0),
// the chordal metric sqrt(|a - b|^2 / ((1 + |a|^2) (1 + |b|^2))) and the distance of two points.
QUOR_API real rAbsSquareV2(const real* a);
QUOR_API real rAbsSquareV3(const real* a);
QUOR_API real rAbsV2(const real* a);
QUOR_API real rAbsV3(const real* a);
QUOR_API real rScalarProductV2(const real* a, const real* b);
QUOR_API real rScalarProductV3(const real* a, const real* b);
QUOR_API real rCosAngleV2(const real* a, const real* b);
QUOR_API real rCosAngleV3(const real* a, const real* b);
QUOR_API real rChordalMetricV2(const real* a, const real* b);
QUOR_API real rChordalMetricV3(const real* a, const real* b);
QUOR_API real rDistanceP2(const real* a, const real* b);
QUOR_API real rDistanceP3(const real* a, const real* b);
QUOR_API real rDistanceV2(const real* a, const real* b);
QUOR_API real rDistanceV3(const real* a, const real* b);
// |AB| |CD| + |BC| |DA| - |AC| |BD| of four points: 0 for a convex quadrilateral inscribed in
// a circle, positive otherwise. rPtolemysExcess takes the six distances AB, BC, CD, DA, AC, BD.
QUOR_API real rPtolemysExcessV2(const real* a, const real* b, const real* c, const real* d);
QUOR_API real rPtolemysExcessV3(const real* a, const real* b, const real* c, const real* d);
QUOR_API real rPtolemysExcess(real ab, real bc, real cd, real da, real ac, real bd);

// a := -a, a := a / |a| (a zero vector gives NaN components), a := a x b.
QUOR_API real* vChangeSignV2(real* a);
QUOR_API real* vChangeSignV3(real* a);
QUOR_API real* vVersorV2(real* a);
QUOR_API real* vVersorV3(real* a);
QUOR_API real* vVectorProductV3(real* a, const real* b);
// Rotation by theta (radians) in the x-y plane, counter-clockwise: x' = x cos - y sin,
// y' = x sin + y cos; the z of a 3-D vector is unchanged. The two names are one function.
QUOR_API real* vRotateV2(real* a, real theta);
QUOR_API real* vRotateByZV3(real* a, real theta);
// About x: y' = y cos - z sin, z' = y sin + z cos.
QUOR_API real* vRotateByXV3(real* a, real theta);
// x' = x cos - z sin, z' = x sin + z cos: x is turned toward z, which is a rotation by -theta
// about y in a right-handed frame.
QUOR_API real* vRotateByYV3(real* a, real theta);

// out := a + t (b - a); returns out.
QUOR_API real* rTwoPointsMnf2D(const real* a, const real* b, real t, real* out);
QUOR_API real* rTwoPointsMnf3D(const real* a, const real* b, real t, real* out);

// Triangles from the side lengths a, b, c: cosine and sine of the angle opposite a (undefined
// when 2bc = 0 or the lengths form no triangle), Heron's area (undefined when the lengths form
// no triangle), the median to side a and the distance from the vertex opposite a to the
// centroid (undefined for a negative radicand), and 2 max(a, b, c) - (a + b + c), negative for
// a proper triangle, 0 for a degenerate one.
QUOR_API real rTriangleAcos(real a, real b, real c);
QUOR_API real rTriangleAsin(real a, real b, real c);
QUOR_API real rTriangleArea(real a, real b, real c);
QUOR_API real rTriangleMedian(real a, real b, real c);
QUOR_API real rTriangleA2Centroid(real a, real b, real c);
QUOR_API real rTriangularExcess(real a, real b, real c);
// Perimeter of the ellipse of semi-axes a and b (either order): 0 when both are 0, undefined when
// one is negative.
QUOR_API real rEllipsePerimeter(real a, real b);

// The format with its first "/" replaced by x, its second by y (and third by z); text after the
// next "/" is not copied. Numbers in radix 10 with `digits` significant digits (0: all). The
// buffer must hold the text and its terminating zero; returns the characters written before it.
QUOR_API u64 v2ToBuffer(const VECTOR2D* v, wchar* buf, u32 digits, const wchar* format);
QUOR_API u64 v3ToBuffer(const VECTOR3D* v, wchar* buf, u32 digits, const wchar* format);
QUOR_END_C

#ifdef __cplusplus

// The vector algebra of VECTOR3D and VECTOR2D values.
inline VECTOR3D operator+(const VECTOR3D& a, const VECTOR3D& b) {
  return VECTOR3D{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline VECTOR3D operator-(const VECTOR3D& a, const VECTOR3D& b) {
  return VECTOR3D{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline VECTOR3D operator*(real s, const VECTOR3D& a) { return VECTOR3D{s * a.x, s * a.y, s * a.z}; }
inline VECTOR3D operator*(const VECTOR3D& a, real s) { return VECTOR3D{a.x * s, a.y * s, a.z * s}; }
inline VECTOR3D& operator/=(VECTOR3D& a, real s) {
  a.x /= s;
  a.y /= s;
  a.z /= s;
  return a;
}
// The vector from point a to point b.
inline VECTOR3D PointToPoint(const VECTOR3D& a, const VECTOR3D& b) { return b - a; }
inline VECTOR3D Cross(const VECTOR3D& a, const VECTOR3D& b) {
  return VECTOR3D{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline VECTOR2D operator+(const VECTOR2D& a, const VECTOR2D& b) {
  return VECTOR2D{a.x + b.x, a.y + b.y};
}
inline VECTOR2D operator-(const VECTOR2D& a, const VECTOR2D& b) {
  return VECTOR2D{a.x - b.x, a.y - b.y};
}
inline VECTOR2D operator*(real s, const VECTOR2D& a) { return VECTOR2D{s * a.x, s * a.y}; }
inline VECTOR2D& operator/=(VECTOR2D& a, real s) {
  a.x /= s;
  a.y /= s;
  return a;
}

// A vector of n reals in a block of its own (RArrNew), released by the destructor. A vector
// whose block could not be allocated keeps its count with a null block: the functions then give
// the undefined real, and its copies are in the same state.
struct VECTORnD {
  u64 n = 0;
  real* data = nullptr;

  VECTORnD() = default;
  // n zeros.
  explicit VECTORnD(u64 count) : n(count) {
    u32 status = 0;
    if (n) data = RArrNew0(&status, n);
  }
  VECTORnD(u64 count, const real* values) : VECTORnD(count) {
    if (data && values)
      for (u64 i = 0; i < n; ++i) data[i] = values[i];
  }
  VECTORnD(const VECTORnD& other) : VECTORnD(other.n, other.data) {}
  virtual ~VECTORnD() { RArrKill(reinterpret_cast<void**>(&data)); }

  // The source's count and values; the block is replaced when the counts differ, so the target
  // never writes past its own block.
  VECTORnD& operator=(const VECTORnD& other) {
    if (this == &other) return *this;
    if (n != other.n || !data) {
      RArrKill(reinterpret_cast<void**>(&data));
      n = other.n;
      u32 status = 0;
      if (n) data = RArrNew(&status, n);
    }
    if (data) {
      if (other.data)
        for (u64 i = 0; i < n; ++i) data[i] = other.data[i];
      else
        for (u64 i = 0; i < n; ++i) data[i] = ___NAN;
    }
    return *this;
  }

  // Every value is there (no failed allocation).
  bool Holds() const { return n == 0 || data != nullptr; }
  // The other vector has at least this one's count of values.
  bool Covers(const VECTORnD& other) const { return other.Holds() && other.n >= n; }

  VECTORnD operator-() const {
    VECTORnD r(*this);
    if (r.data)
      for (u64 i = 0; i < n; ++i) r.data[i] = -r.data[i];
    return r;
  }
  // This minus the other over this vector's count.
  VECTORnD operator-(const VECTORnD& other) const {
    VECTORnD r(*this);
    if (r.data) {
      const bool covered = Covers(other);
      for (u64 i = 0; i < n; ++i) r.data[i] = covered ? r.data[i] - other.data[i] : ___NAN;
    }
    return r;
  }
  VECTORnD& operator/=(real s) {
    if (data)
      for (u64 i = 0; i < n; ++i) data[i] /= s;
    return *this;
  }
};

extern "C" {
QUOR_API real rAbsSquareV(const VECTORnD& a);
QUOR_API real rAbsV(const VECTORnD& a);
QUOR_API real rScalarProductV(const VECTORnD& a, const VECTORnD& b);
QUOR_API real rCosAngleV(const VECTORnD& a, const VECTORnD& b);
QUOR_API real rChordalMetricV(const VECTORnD& a, const VECTORnD& b);
QUOR_API real rDistanceP(const VECTORnD& a, const VECTORnD& b);
QUOR_API real rDistanceV(const VECTORnD& a, const VECTORnD& b);
QUOR_API real rPtolemysExcessV(VECTORnD a, VECTORnD b, VECTORnD c, VECTORnD d);
QUOR_API VECTORnD& vAddV(VECTORnD& a, const VECTORnD& b);
QUOR_API VECTORnD& vSubV(VECTORnD& a, const VECTORnD& b);
QUOR_API VECTORnD& vMulV(VECTORnD& a, const real& s);
// A zero divisor makes every component undefined.
QUOR_API VECTORnD& vDivV(VECTORnD& a, const real& s);
QUOR_API VECTORnD& vChangeSignV(VECTORnD& a);
QUOR_API VECTORnD& vVersorV(VECTORnD& a);
// delimiters[0], the first n values (at most the vector's count) separated by delimiters[1]
// and [2], then delimiters[3], and a terminating zero; returns the characters before it.
QUOR_API u64 vToBuffer(u64 n, VECTORnD v, wchar* buf, u32 digits, const wchar* delimiters);
}

#endif  // __cplusplus

#endif
