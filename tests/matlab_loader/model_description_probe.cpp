// n = model_description_probe(cptr): reads a record the way the block does,
// from another MEX file than the reader's. The number of variables, or -1
// when the address is not accepted.
#include "mex.h"
#include "model_description_cptr.h"

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ModelDescription* md = nrhs == 1 ? get_model_description(prhs[0]) : nullptr;
  double count = -1;
  if (md != nullptr) {
    set_name_tables(md);
    count = 0;
    for (XmlElement** v = md->modelVariables; v != nullptr && *v != nullptr; ++v) ++count;
  }
  plhs[0] = mxCreateDoubleScalar(count);
}
