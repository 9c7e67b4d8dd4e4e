// Puts a parameter value straight into the live instance's parameter
// vector. fmiSetReal refuses a value that is not finite, so the model's own
// handling of a NaN that its equations meet is reached past the FMI layer.
#pragma once

#include "fmi_me.h"
#include "model_instance.h"

inline void store_parameter_directly(fmiComponent component, unsigned index, double value) {
  auto *m = static_cast<ModelInstance *>(component);
  m->DP[index] = value;
  m->computedLevel = 0;
}
