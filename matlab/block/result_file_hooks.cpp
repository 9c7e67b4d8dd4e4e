#include "result_file_hooks.h"

#include <cstdio>
#include <string>

#include "block_description.h"
#include "block_userdata.h"
#include "text_result_file.h"

namespace {
// Block names are cut to fit; the name is only ever the block's own.
char resultFileName[1024];
}  // namespace

bool result_file_requested(const mxArray* userData) {
  const mxArray* flag = get_userdata_path(userData, "BlockConfig.Write2File.DStxt");
  return flag != nullptr && mxIsLogicalScalarTrue(flag);
}

int open_result_file(const mxArray* userData, xfmu* x) {
  resultFileName[0] = '\0';
  const ModelDescription* md = block_model_description(userData);
  const mxArray* blockName = get_userdata_path(userData, "BlockConfig.BlockName");
  if (md == nullptr || blockName == nullptr || !mxIsChar(blockName)) return 0;
  char* name = mxArrayToString(blockName);
  if (name == nullptr) return 0;
  result_file_name(name, resultFileName, sizeof resultFileName);
  mxFree(name);
  return text_result_open(&x->resultWriter, md, resultFileName);
}

const char* result_file_path() { return resultFileName; }

namespace {
// The error status must outlive the callback, and the writer is released
// in mdlTerminate: the message is kept here.
bool reportFailure(SimStruct* S, bool ok, const std::string& failure) {
  if (ok) return true;
  static char message[1400];
  std::snprintf(message, sizeof message, "%s", failure.c_str());
  ssSetErrorStatus(S, message);
  return false;
}
}  // namespace

bool start_result_file(SimStruct* S, xfmu* x, double t) {
  const FmuFunctionTable* f = x->functionTable;
  const ResultSource source{x->comp, f->fmiGetReal, f->fmiGetInteger, f->fmiGetBoolean,
                            f->fmiGetString};
  std::string failure;
  return reportFailure(S, text_result_start(&x->resultWriter, source, t, &failure), failure);
}

bool write_result_row(SimStruct* S, xfmu* x, double t) {
  std::string failure;
  return reportFailure(S, text_result_row(&x->resultWriter, t, &failure), failure);
}

bool close_result_file(SimStruct* S, xfmu* x, double t) {
  std::string failure;
  return reportFailure(S, text_result_close(&x->resultWriter, t, &failure), failure);
}
