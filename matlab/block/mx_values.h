// Safe reads of MATLAB arrays. Octave gives undefined contents for an
// element past the end of an array, and an error for the scalar of an empty
// one, so every read checks class and element count first.
#pragma once

#include <cstddef>

#include "mex.h"

// A full double array with at least one element.
bool is_double_value(const mxArray* a);

// The first element of such an array; 0 when there is none.
double first_double(const mxArray* a);

// Truncation toward zero into an int; NaN, infinities and values outside
// the int range are refused.
bool double_to_int(double value, int* out);

// The field of element `index` of a struct array; null when the array is
// not a struct, has no such element or no such field.
const mxArray* struct_field_at(const mxArray* s, std::size_t index, const char* name);

// The field of element 0.
inline const mxArray* struct_field(const mxArray* s, const char* name) {
  return struct_field_at(s, 0, name);
}

// Whether a struct array (of any size) has the field.
bool struct_has_field(const mxArray* s, const char* name);

// Arithmetic negation that cannot overflow: the most negative int becomes
// the most positive.
int saturating_negate(int value);

// Calls a MATLAB function with errors trapped, so that an error there comes
// back as false instead of leaving the block's code by a non-local exit.
bool call_matlab(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* name);
