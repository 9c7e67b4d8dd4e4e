#include "mx_values.h"

#include <climits>
#include <cmath>

bool is_double_value(const mxArray* a) {
  return a != nullptr && mxIsDouble(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) >= 1;
}

double first_double(const mxArray* a) { return is_double_value(a) ? mxGetPr(a)[0] : 0.0; }

bool double_to_int(double value, int* out) {
  if (!std::isfinite(value)) return false;
  double whole = std::trunc(value);
  if (whole < static_cast<double>(INT_MIN) || whole > static_cast<double>(INT_MAX)) return false;
  *out = static_cast<int>(whole);
  return true;
}

const mxArray* struct_field_at(const mxArray* s, std::size_t index, const char* name) {
  if (s == nullptr || !mxIsStruct(s) || index >= mxGetNumberOfElements(s)) return nullptr;
  int number = mxGetFieldNumber(s, name);
  if (number < 0) return nullptr;
  return mxGetFieldByNumber(s, index, number);
}

bool struct_has_field(const mxArray* s, const char* name) {
  return s != nullptr && mxIsStruct(s) && mxGetFieldNumber(s, name) >= 0;
}

int saturating_negate(int value) { return value == INT_MIN ? INT_MAX : -value; }

bool call_matlab(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* name) {
  for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
  // The flag stays set: every call of the block is trapped.
  mexSetTrapFlag(1);
  if (mexCallMATLAB(nlhs, plhs, nrhs, prhs, name) == 0) return true;
  // What a failed call left in the results is not ours to free: Octave
  // releases the arrays of a MEX call when the call returns.
  for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
  return false;
}
