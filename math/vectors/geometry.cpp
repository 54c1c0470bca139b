// Triangles from their side lengths and the perimeter of an ellipse.
#include <algorithm>
#include <cmath>

#include "quor/memory.h"
#include "quor/special.h"
#include "quor/special_elliptic.h"
#include "quor/vectors.h"

extern "C" {

// Computes triangle measures from three side lengths, and an ellipse's perimeter from its
// semi-axes through an elliptic integral. rTriangleAcos returns the cosine of the angle opposite
// a, not the angle itself, and rTriangleAsin derives the sine from it.
QUOR_API real rTriangleAcos(real a, real b, real c) {
  const real numerator = b * b + c * c - a * a;
  const real denominator = 2 * b * c;
  if (denominator == 0 || std::fabs(numerator) > std::fabs(denominator)) return ___NAN;
  return numerator / denominator;
}

QUOR_API real rTriangleAsin(real a, real b, real c) {
  const real cosine = rTriangleAcos(a, b, c);
  return std::isnan(cosine) ? ___NAN : rCosFromSin(cosine);
}

QUOR_API real rTriangleArea(real a, real b, real c) {
  const real s = (a + b + c) / 2;
  const real product = s * (s - a) * (s - b) * (s - c);
  // Sides 3, 4, 5 give s = 6 and 6 * 3 * 2 * 1 = 36, so area 6.
  return product < 0 ? ___NAN : std::sqrt(product);
}

QUOR_API real rTriangleMedian(real a, real b, real c) {
  const real radicand = 2 * (b * b + c * c) - a * a;
  return radicand < 0 ? ___NAN : 0.5 * std::sqrt(radicand);
}

QUOR_API real rTriangleA2Centroid(real a, real b, real c) {
  return 0.6666666666666666 * rTriangleMedian(a, b, c);
}

QUOR_API real rTriangularExcess(real a, real b, real c) {
  // Positive when the longest side exceeds the other two together: 1, 2, 4 gives 8 - 7 = 1.
  return 2 * std::max(a, std::max(b, c)) - (a + b + c);
}

QUOR_API real rEllipsePerimeter(real a, real b) {
  if (a > b) rSwap(&a, &b);
  // After the swap a is the smaller, so this one test catches a negative in either.
  if (a < 0) return ___NAN;
  if (b == 0) return 0;
  const real ratio = a / b;
  return 4 * b * rEllipticEm(1 - ratio * ratio);
}

}  // extern "C"
