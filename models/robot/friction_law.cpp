#include "friction_law.h"

#include "matrixop.h"
#include "messages.h"
#include "relations.h"
#include "robot_chain.h"

namespace robot {

double relationValueAndScale(double lhs, double rhs, double floor, double *scale) {
  if (lhs > floor)
    *scale = lhs;
  else if (-lhs > floor)
    *scale = -lhs;
  else
    *scale = floor;
  return lhs - rhs;
}

bool frictionRelation(int k, double lhs, double rhs, double *Z, const int *IUSER) {
  const RelationText &r = relationTexts[k];
  double scale;
  const double value = relationValueAndScale(lhs, rhs, 1.0, &scale);
  return relationStep(k, r.text, r.crossing, scale, value, r.kind, r.invert, Z, IUSER) != 0;
}

namespace {
// Every friction table is 2 x 2: its array is formed in place, as the wrap
// would form it, without taking the sizes through the variadic call.
int frictionTableSizes[2] = {2, 2};
}  // namespace

double frictionCharacteristic(const FrictionBranch &branch, double w, double *tauPos, const char *forwardCall,
                              const char *backwardCall) {
  if (branch.locked) return 0;
  const bool forward = branch.forward();
  callSiteEntry.name = forward ? forwardCall : backwardCall;
  callSiteEntry.next = nullptr;
  functionStack = &callSiteEntry;
  const RealArray table{2, frictionTableSizes, tauPos};
  return forward ? Modelica::Math::tempInterpol1(w, table, 2) : -Modelica::Math::tempInterpol1(-w, table, 2);
}

double accelerationOffset(const FrictionBranch &branch, double tau0Max) {
  if (branch.locked) return 0;
  return branch.forward() ? -tau0Max : tau0Max;
}

}  // namespace robot
