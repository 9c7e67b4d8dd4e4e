// Conversions between Integer and Real arrays, the integer identity, array
// pairs and the column scatter of generated code.
#include <cstdarg>

#include "matrixop.h"

namespace {
long long countOf(int ndims, const int *dims) {
  long long count = 1;
  for (int i = 0; i < ndims; ++i) count *= dims[i];
  return count;
}
}  // namespace

RealArray IntegerToReal(int ndims, int *sizes, const int *data) {
  long long count = countOf(ndims, sizes);
  double *values =
      RealbufferAlloc(count > RealbufferSize ? RealbufferSize : static_cast<int>(count));
  for (long long i = 0; i < count; ++i) values[i] = data[i];
  return {ndims, sizes, values};
}

IntegerArray RealToInteger(const double *data, int ndims, ...) {
  va_list args;
  va_start(args, ndims);
  int *dims = SizebufferAlloc(ndims);
  for (int i = 0; i < ndims; ++i) dims[i] = va_arg(args, int);
  va_end(args);
  long long count = countOf(ndims, dims);
  int *values =
      IntegerbufferAlloc(count > IntegerbufferSize ? IntegerbufferSize : static_cast<int>(count));
  for (long long i = 0; i < count; ++i) {
    double x = data[i];
    // Truncation is defined only strictly inside (INT_MIN - 1, INT_MAX + 1);
    // NaN fails both comparisons.
    arrayCheck(x > -2147483649.0 && x < 2147483648.0, "(x>-2147483649.0)&&(x<2147483648.0)",
               "Real to Integer conversion: value is not a number or out of Integer range");
    values[i] = static_cast<int>(x);
  }
  return {ndims, dims, values};
}

IntegerArray IntegerIdentity(int n) {
  int sizes[2] = {n, n};
  IntegerArray id = IntegerArrayAllocDims(2, sizes);
  long long count = static_cast<long long>(n) * n;
  for (long long i = 0; i < count; ++i) id.data[i] = (i % (n + 1LL)) == 0;
  return id;
}

RealArrayPair makeArrayPair(int ndims1, int *dims1, double *data1, int ndims2, int *dims2,
                            double *data2) {
  return {{ndims1, dims1, data1}, {ndims2, dims2, data2}};
}

void scatterColumnEntries(double *matrix, int leadingDimension, int, const int *rowIndices,
                          const double *values, int n) {
  for (int i = 0; i < n; ++i)
    matrix[(rowIndices[i] - 1) + static_cast<long long>(i) * leadingDimension] = values[i];
}
