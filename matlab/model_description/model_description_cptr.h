// The record named by a block's ModelDescriptionCptr array, for MEX code.
#pragma once

#include "mex.h"
#include "model_description.h"

// Null unless the array is a non-empty double naming a live record.
inline ModelDescription* get_model_description(const mxArray* cptr) {
  if (cptr == nullptr || !mxIsDouble(cptr) || mxIsEmpty(cptr)) return nullptr;
  return model_description_from_cptr(mxGetScalar(cptr));
}
