// The last piece of the chain: derivatives of the angles, the clutch modes
// and absolute angles of level 3, and the closing bookkeeping.
#include <initializer_list>

#include "clutches_model.h"
#include "matrixop.h"

namespace clutches {
namespace {

// 2 open, 1 sliding forward, -1 sliding backward, 0 stuck.
double clutchMode(const ClutchLayout &l, const double *X, const double *W, double *Z, const int *IUSER) {
  if (W[l.open] != 0) return 2;
  const double preMode = discreteStored[l.preMode];
  const double wRel = X[l.wRel];
  const int k = l.relationBase;
  if ((preMode == 1 || preMode == 2 || W[l.startForward] != 0) && clutchRelation(k + 3, wRel, 0, Z, IUSER))
    return 1;
  if ((preMode == -1 || preMode == 2 || W[l.startBackward] != 0) && clutchRelation(k + 7, wRel, 0, Z, IUSER))
    return -1;
  return 0;
}

}  // namespace

void lastPiece(DSBLOCK_PARAMS) {
  (void)XD, (void)U, (void)DP, (void)IP, (void)LP, (void)Y, (void)DUSER, (void)LUSER;
  if (*QiErr == 0) {
    if (sectionGuard) {
      F[0] = X[1];
      F[6] = X[7];
      F[4] = X[5];
      F[2] = X[3];
    }
    sectionGuard = levelDue(3, demand, computedLevel);
    if (sectionGuard) {
      *computedLevel = 3;
      for (int c : {1, 0, 2}) {
        const ClutchLayout &l = clutchLayouts[c];
        W[l.mode] = clutchMode(l, X, W, Z, IUSER);
      }
      W[26] = X[2] + X[0];
      W[49] = X[4] + W[26];
      W[73] = X[6] + W[49];
    }
    sectionGuard = 1;
    updatePreValues(time, X, W, F, IUSER, 1, initialFlag, eventFlag, 0);
    resetTemporaries();
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace clutches
