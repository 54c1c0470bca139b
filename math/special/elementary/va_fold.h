// Walks over variable argument lists, shared by the real and the complex sums and products.
#ifndef QUOR_MATH_SPECIAL_ELEMENTARY_VA_FOLD_H
#define QUOR_MATH_SPECIAL_ELEMENTARY_VA_FOLD_H

#include <cstdarg>

#include "quor/types.h"

namespace quor {

// Folds the n values of type T of a list into total, in order; a step that answers false stops
// the walk and the later values are not read.
template <class T, class Step>
T Fold(u64 n, va_list values, T total, Step step) {
  for (u64 i = 0; i < n; ++i)
    if (!step(total, va_arg(values, T))) break;
  return total;
}

// zero + map(x1) + ... + map(xn) and one * map(x1) * ... * map(xn), in order.
template <class T, class Map>
T MappedSum(u64 n, va_list values, T zero, Map map) {
  return Fold(n, values, zero, [&map](T& total, T x) {
    total += map(x);
    return true;
  });
}

template <class T, class Map>
T MappedProduct(u64 n, va_list values, T one, Map map) {
  return Fold(n, values, one, [&map](T& total, T x) {
    total *= map(x);
    return true;
  });
}

}  // namespace quor

// The body of a variable-argument export returning a `type`: expression evaluated with
// `values`, the list of the arguments that follow `last`.
#define QUOR_OVER_VALUES(type, last, expression) \
  va_list values;                                \
  va_start(values, last);                        \
  const type result = (expression);              \
  va_end(values);                                \
  return result

// The same for an export that stores the value in *target (a reference) and returns target.
#define QUOR_STORE_OVER_VALUES(target, last, expression) \
  va_list values;                                        \
  va_start(values, last);                                \
  target = (expression);                                 \
  va_end(values);                                        \
  return target

#endif
