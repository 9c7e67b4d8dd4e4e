// mdlStart and mdlTerminate: the block's record, library and model instance
// from the start of a simulation to its end.
#include <cstdio>

#include "block_description.h"
#include "block_userdata.h"
#include "fmu_binding.h"
#include "ports.h"
#include "result_file_hooks.h"
#include "start_values.h"
#include "tolerance_settings.h"
#include "trasko.h"
#include "xfmu.h"

namespace {
// A block asked to record stops when its file cannot be made, rather than
// running without the record it was asked for. Without a block name there
// is no file to name: the block then runs without one.
bool openResultFile(SimStruct* S, const mxArray* userData, xfmu* x) {
  x->writeResultFile = result_file_requested(userData) ? 1 : 0;
  if (!x->writeResultFile || open_result_file(userData, x)) return true;
  x->writeResultFile = 0;
  if (result_file_path()[0] == '\0') return true;
  static char message[1200];
  std::snprintf(message, sizeof message, "Could not create the result file \"%.1100s\" in mdlStart",
                result_file_path());
  ssSetErrorStatus(S, message);
  return false;
}

// The steps of mdlStart after the record exists; false with the error
// status set.
bool startBlock(SimStruct* S, const mxArray* userData, xfmu* x) {
  int nz = 0;
  if (!get_number_of_event_indicators(userData, &nz) || nz < 0) {
    ssSetErrorStatus(S, "Could not get the number of event indicators");
    return false;
  }
  ssSetNumNonsampledZCs(S, nz + 1);

  const char* message = nullptr;
  if (!check_model_sizes(userData, &message)) {
    ssSetErrorStatus(S, message);
    return false;
  }
  if (!load_fmu(S, &message)) {
    ssSetErrorStatus(S, message);
    return false;
  }
  if (!get_tolerance_settings(S, userData, &x->toleranceControlled, &x->relativeTolerance,
                              &message)) {
    ssSetErrorStatus(S, message);
    return false;
  }
  if (!instantiate_fmu_model(userData, S)) {
    ssSetErrorStatus(S, "Could not instantiate model in mdlStart");
    return false;
  }
  x->lastStatus = x->functionTable->fmiSetTime(x->comp, ssGetT(S));
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not setTime in mdlStart");
    return false;
  }
  if (!set_modelvariables_from_xml(userData, S)) {
    ssSetErrorStatus(S, "Could not set start values from xml in mdlStart");
    return false;
  }
  if (!set_modelvariables_from_changeset(userData, S, &message)) {
    ssSetErrorStatus(S, message);
    return false;
  }
  if (!setup_output_ports(S, userData)) {
    ssSetErrorStatus(S, "Could not setup the output ports in mdlStart");
    return false;
  }
  if (!setup_input_ports(S, userData)) {
    ssSetErrorStatus(S, "Could not setup the input ports in mdlStart");
    return false;
  }
  return openResultFile(S, userData, x);
}
}  // namespace

void mdlStart(SimStruct* S) {
  ssSetUserData(S, nullptr);
  const char* message = nullptr;
  mxArray* userData = getBlockUserData(&message);
  if (userData == nullptr) {
    ssSetErrorStatus(S, message);
    return;
  }
  xfmu* x = nullptr;
  if (!check_block_userdata(userData, &message) || !check_fmu_loaded(userData, &message)) {
    ssSetErrorStatus(S, message);
  } else if (!initialize_xfmu(userData, &x)) {
    ssSetErrorStatus(S, "Could not initialize xfmu");
  } else {
    ssSetUserData(S, x);
    startBlock(S, userData, x);
  }
  mxDestroyArray(userData);
}

void mdlTerminate(SimStruct* S) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  if (x == nullptr) return;
  if (x->isDllLoaded) {
    FmuFunctionTable* f = x->functionTable;
    if (x->isModelInstantiated) {
      // After fmiError only the instance is freed; after fmiFatal nothing
      // more is asked of the model.
      if (x->lastStatus < fmiError && x->isInitialized) {
        // The final row is read before fmiTerminate: a model may refuse
        // its getters once terminated.
        if (x->writeResultFile) close_result_file(S, x, ssGetT(S));
        f->fmiTerminate(x->comp);
      }
      if (x->lastStatus < fmiFatal) f->fmiFreeModelInstance(x->comp);
    }
    if (!FreeLibrary(f->dllHandle)) ssSetErrorStatus(S, "Could not free DLL handle\n");
  }
  free_xfmu(x);
  ssSetUserData(S, nullptr);
}
