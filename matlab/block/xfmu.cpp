#include "xfmu.h"

#include <cstdlib>

#include "block_userdata.h"

int initialize_xfmu(const mxArray* userData, xfmu** record) {
  *record = nullptr;
  auto* x = static_cast<xfmu*>(std::calloc(1, sizeof(xfmu)));
  if (x == nullptr) return 0;
  x->lastStatus = fmiFatal;

  x->functionTable = static_cast<FmuFunctionTable*>(std::calloc(1, sizeof(FmuFunctionTable)));
  x->guid = copy_mx_string(get_userdata_path(userData, "FMU.ModelData.guid"));
  x->modelIdentifier = copy_mx_string(get_userdata_path(userData, "FMU.ModelData.modelIdentifier"));
  x->dllpath = copy_mx_string(get_userdata_path(userData, "BlockConfig.FMU.dllpath"));
  int nz = 0;
  bool counted = get_number_of_event_indicators(userData, &nz) && nz >= 0;
  if (counted) {
    std::size_t slots = static_cast<std::size_t>(nz) + 1;
    x->z = static_cast<double*>(std::calloc(slots, sizeof(double)));
    x->zprev = static_cast<double*>(std::calloc(slots, sizeof(double)));
  }
  // Whatever failed, free_xfmu takes back all that was allocated.
  if (x->functionTable == nullptr || x->guid == nullptr || x->modelIdentifier == nullptr ||
      x->dllpath == nullptr || x->z == nullptr || x->zprev == nullptr) {
    free_xfmu(x);
    return 0;
  }
  *record = x;
  return 1;
}

void free_xfmu(xfmu* x) {
  if (x == nullptr) return;
  // A run that ended without closing its result file still frees the writer.
  text_result_release(&x->resultWriter);
  std::free(x->functionTable);
  std::free(x->z);
  std::free(x->zprev);
  std::free(x->outputNegated);
  std::free(x->outputValueReferences);
  std::free(x->inputNegated);
  std::free(x->inputValueReferences);
  std::free(x->guid);
  std::free(x->modelIdentifier);
  std::free(x->dllpath);
  std::free(x);
}
