// The Biot-Savart field of a polygonal current path and electromagnetic vector formulas.
#include <cmath>

#include "math/physics/physical_constants.h"
#include "quor/physics.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/status.h"
#include "quor/vectors.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// d x r / |r|^3 into out, or r itself with ZQ_DIVISION_BY_ZERO when |r|^3 is below the guard.
StatusCode ElementField(const VECTOR3D& d, const VECTOR3D& r, VECTOR3D& out) {
  out = r;
  const real cube = rPow(r.x * r.x + r.y * r.y + r.z * r.z, 1.5);
  if (cube < ___5EpsReal) return ZQ_DIVISION_BY_ZERO;
  out = Cross(d, r);
  out /= cube;
  return ZQ_OK;
}

// The element b - a at a and at b, seen from p; the end is tested before the start is summed.
StatusCode SegmentKernel(const VECTOR3D& a, const VECTOR3D& b, const VECTOR3D& p, VECTOR3D& b_ini,
                         VECTOR3D& b_end) {
  const VECTOR3D d = b - a;
  b_end = p - b;
  const StatusCode status = ElementField(d, p - a, b_ini);
  if (status != ZQ_OK) return status;
  return ElementField(d, b_end, b_end);
}

VECTOR3D Point(const real* xyz) { return VECTOR3D{xyz[0], xyz[1], xyz[2]}; }

// Neumaier's compensated sum: many nearly equal contributions (a polygon of many sides) keep
// the accuracy of each one.
struct CompensatedSum {
  real sum = 0, carry = 0;
  void Add(real x) {
    const real t = sum + x;
    carry += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
    sum = t;
  }
  real Value() const { return sum + carry; }
};

void Store(const VECTOR3D& v, real* xyz) {
  xyz[0] = v.x;
  xyz[1] = v.y;
  xyz[2] = v.z;
}

}  // namespace

extern "C" {

QUOR_API StatusCode rBiotSavartKernel(const real* a, const real* b, const real* p, real** b_ini,
                                      real** b_end) {
  VECTOR3D ini{}, end{};
  const StatusCode status = SegmentKernel(Point(a), Point(b), Point(p), ini, end);
  Store(ini, *b_ini);
  Store(end, *b_end);
  return status;
}

QUOR_API StatusCode pBiotSavartKernel(const VECTOR3D* a, const VECTOR3D* b, const VECTOR3D* p,
                                      VECTOR3D* b_ini, VECTOR3D* b_end) {
  return SegmentKernel(*a, *b, *p, *b_ini, *b_end);
}

QUOR_API StatusCode CoilMagneticField(const real* path, u64 n, const real* p, real** field,
                                      u8 closed) {
  if (!path || !p) return ZQ_MISSING_ARGUMENTS;
  if (!field || !*field) return ZQ_MISSING_OUTPUT_BUFFER;
  const VECTOR3D at = Point(p);
  CompensatedSum sx, sy, sz;
  StatusCode status = ZQ_OK;
  const u64 segments = closed ? n : (n ? n - 1 : 0);
  for (u64 i = 0; i < segments && status == ZQ_OK; ++i) {
    const u64 next = i + 1 < n ? i + 1 : 0;
    VECTOR3D ini{}, end{};
    status = SegmentKernel(Point(path + 3 * i), Point(path + 3 * next), at, ini, end);
    if (status != ZQ_OK) break;
    const VECTOR3D& element = i % 2 == 0 ? ini : end;
    sx.Add(element.x);
    sy.Add(element.y);
    sz.Add(element.z);
  }
  const real sum[3] = {sx.Value(), sy.Value(), sz.Value()};
  // Only this call's sum takes the magnetic constant: earlier sums in the accumulator stay.
  for (int k = 0; k < 3; ++k) (*field)[k] += sum[k] * kMu0Over4Pi;
  return status;
}

QUOR_API VECTOR3D* vLorentzForceV3(VECTOR3D* out, real q, const VECTOR3D* v, const VECTOR3D* e,
                                   const VECTOR3D* b) {
  *out = q * (*e + Cross(*v, *b));
  return out;
}

QUOR_API VECTOR3D* vv3MagDipMomOfSurfelJ(VECTOR3D* out, const VECTOR3D* j, real s) {
  *out = s * *j;
  return out;
}

QUOR_API real rMagDipMomOfCurrentLoop(real r, real current) { return kPi * r * r * current; }

QUOR_API real rEB2EnergyDensity(const VECTOR3D* e, const VECTOR3D* b, real permittivity,
                                real permeability) {
  const real e2 = e->x * e->x + e->y * e->y + e->z * e->z;
  const real b2 = b->x * b->x + b->y * b->y + b->z * b->z;
  return 0.5 * (permittivity * e2 + b2 / permeability);
}

}  // extern "C"
