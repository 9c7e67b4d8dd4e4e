// Moving values between the block's port signals and the FMU, through the
// value references that setup_input_ports and setup_output_ports mapped.
#include <cmath>
#include <cstdio>

#include "mx_values.h"
#include "ports.h"
#include "xfmu.h"

namespace {
// The model refuses a Real that is not finite, and the run would go on
// with the port's previous value: the block stops instead. The error
// status must outlive the callback.
bool finiteInput(SimStruct* S, int port, double value) {
  if (std::isfinite(value)) return true;
  static char message[128];
  std::snprintf(message, sizeof message,
                "Could not set input port %d at t = %g: its value is not finite", port + 1,
                ssGetT(S));
  ssSetErrorStatus(S, message);
  return false;
}
}  // namespace

bool set_input_to_fmu(SimStruct* S) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  const FmuFunctionTable* f = x->functionTable;
  for (int i = 0; i < ssGetNumInputPorts(S); ++i) {
    if (!ssGetInputPortConnected(S, i) || x->inputValueReferences == nullptr) continue;
    const void* signal = ssGetInputPortSignalPtrs(S, i)[0];
    const fmiValueReference* vr = &x->inputValueReferences[i];
    const bool negated = x->inputNegated[i] != 0;
    fmiStatus status = fmiOK;
    const char* setter = nullptr;
    switch (ssGetInputPortDataType(S, i)) {
      case SS_DOUBLE: {
        fmiReal value = *static_cast<const real_T*>(signal);
        if (!finiteInput(S, i, value)) return false;
        if (negated) value = -value;
        setter = "fmiSetReal";
        status = f->fmiSetReal(x->comp, vr, 1, &value);
        break;
      }
      case SS_INT32: {
        fmiInteger value = *static_cast<const int32_T*>(signal);
        if (negated) value = saturating_negate(value);
        setter = "fmiSetInteger";
        status = f->fmiSetInteger(x->comp, vr, 1, &value);
        break;
      }
      case SS_BOOLEAN: {
        bool on = *static_cast<const boolean_T*>(signal) != 0;
        fmiBoolean value = (negated ? !on : on) ? fmiTrue : fmiFalse;
        setter = "fmiSetBoolean";
        status = f->fmiSetBoolean(x->comp, vr, 1, &value);
        break;
      }
      default: break;  // ports of other types are not set
    }
    if (status > fmiWarning) {
      mexPrintf("%s: set_input_to_fmu: %s returned with an error for port %d\n", ssGetPath(S),
                setter, i);
      return true;
    }
  }
  return true;
}

void set_output_from_fmu(SimStruct* S) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  const FmuFunctionTable* f = x->functionTable;
  std::size_t offset = 0;
  for (int j = 0; j < ssGetNumOutputPorts(S); ++j) {
    const std::size_t width = static_cast<std::size_t>(ssGetOutputPortWidth(S, j));
    const std::size_t first = offset;
    offset += width;  // an unconnected port still takes its place
    if (!ssGetOutputPortConnected(S, j) || width == 0 || x->outputValueReferences == nullptr)
      continue;
    const fmiValueReference* vr = x->outputValueReferences + first;
    const int* negated = x->outputNegated + first;
    void* signal = ssGetOutputPortSignal(S, j);
    switch (ssGetOutputPortDataType(S, j)) {
      case SS_DOUBLE: {
        auto* y = static_cast<real_T*>(signal);
        if (f->fmiGetReal(x->comp, vr, width, y) > fmiWarning) {
          mexPrintf("%s: set_output_from_fmu: fmiGetReal returned with an error for port %d\n",
                    ssGetPath(S), j);
          return;
        }
        for (std::size_t k = 0; k < width; ++k)
          if (negated[k]) y[k] = -y[k];
        break;
      }
      case SS_INT32: {
        auto* y = static_cast<fmiInteger*>(signal);
        if (f->fmiGetInteger(x->comp, vr, width, y) > fmiWarning) {
          mexPrintf("%s: set_output_from_fmu: fmiGetInteger returned with an error for port %d\n",
                    ssGetPath(S), j);
          return;
        }
        for (std::size_t k = 0; k < width; ++k)
          if (negated[k]) y[k] = saturating_negate(y[k]);
        break;
      }
      case SS_BOOLEAN: {
        auto* y = static_cast<fmiBoolean*>(signal);
        if (f->fmiGetBoolean(x->comp, vr, width, y) > fmiWarning) {
          mexPrintf("%s: set_output_from_fmu: fmiGetBoolean returned with an error for port %d\n",
                    ssGetPath(S), j);
          return;
        }
        for (std::size_t k = 0; k < width; ++k)
          if (negated[k]) y[k] = y[k] ? fmiFalse : fmiTrue;
        break;
      }
      default: break;
    }
  }
}
