#include "result_file_hooks.h"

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

void start_result_file(xfmu* x, double t) {
  const FmuFunctionTable* f = x->functionTable;
  const ResultSource source{x->comp, f->fmiGetReal, f->fmiGetInteger, f->fmiGetBoolean,
                            f->fmiGetString};
  text_result_start(&x->resultWriter, source, t);
}

void write_result_row(xfmu* x, double t) { text_result_row(&x->resultWriter, t); }

void close_result_file(xfmu* x, double t) { text_result_close(&x->resultWriter, t); }
