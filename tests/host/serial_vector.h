// CVODE's serial vector, with the operations that its step arithmetic uses
// most (linear sums, scaling, the weighted root-mean-square norm) done here:
// the same results to the last bit as SUNDIALS' own, but compiled with the
// host's optimisation, which the distribution's library is built without.
// Clones carry the same operations.
#pragma once

#include <sundials/sundials_nvector.h>

namespace fmihost {

// As N_VNew_Serial(n, context); null when it cannot be created.
N_Vector serialVector(sunindextype n, SUNContext context);

}  // namespace fmihost
