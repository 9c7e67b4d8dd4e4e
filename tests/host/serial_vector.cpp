#include "serial_vector.h"

#include <nvector/nvector_serial.h>

#include <cmath>

namespace fmihost {
namespace {

// z := a x + b y. SUNDIALS forms y - x when a = -1 and b = 1, -y - x when
// both are -1, a (x + y) when a = b and a (x - y) when a = -b (the first two
// differ from those in the sign of a zero that cancels); each of its other
// special cases (a or b of magnitude one, z the same vector as x or y) gives
// the bits of the general form.
void linearSum(realtype a, N_Vector x, realtype b, N_Vector y, N_Vector z) {
  const sunindextype n = NV_LENGTH_S(x);
  const realtype *xd = NV_DATA_S(x), *yd = NV_DATA_S(y);
  realtype *zd = NV_DATA_S(z);
  if (a == -1 && b == 1) {
    for (sunindextype i = 0; i < n; ++i) zd[i] = yd[i] - xd[i];
  } else if (a == -1 && b == -1) {
    for (sunindextype i = 0; i < n; ++i) zd[i] = -yd[i] - xd[i];
  } else if (a == b) {
    for (sunindextype i = 0; i < n; ++i) zd[i] = a * (xd[i] + yd[i]);
  } else if (a == -b) {
    for (sunindextype i = 0; i < n; ++i) zd[i] = a * (xd[i] - yd[i]);
  } else {
    for (sunindextype i = 0; i < n; ++i) zd[i] = a * xd[i] + b * yd[i];
  }
}

void scale(realtype c, N_Vector x, N_Vector z) {
  const sunindextype n = NV_LENGTH_S(x);
  const realtype *xd = NV_DATA_S(x);
  realtype *zd = NV_DATA_S(z);
  for (sunindextype i = 0; i < n; ++i) zd[i] = c * xd[i];
}

realtype wrmsNorm(N_Vector x, N_Vector w) {
  const sunindextype n = NV_LENGTH_S(x);
  const realtype *xd = NV_DATA_S(x), *wd = NV_DATA_S(w);
  realtype sum = 0;
  for (sunindextype i = 0; i < n; ++i) {
    const realtype product = xd[i] * wd[i];
    sum += product * product;
  }
  const realtype mean = sum / n;
  return mean <= 0 ? 0 : std::sqrt(mean);
}

}  // namespace

N_Vector serialVector(sunindextype n, SUNContext context) {
  N_Vector v = N_VNew_Serial(n, context);
  if (v) {
    v->ops->nvlinearsum = linearSum;
    v->ops->nvscale = scale;
    v->ops->nvwrmsnorm = wrmsNorm;
  }
  return v;
}

}  // namespace fmihost
