// Level 3 and the end of the chain: the rest of axis 1's circuit, the
// friction modes, the end-of-path test and the auxiliaries that no
// derivative or output needs; then the pre-value bookkeeping.
#include "robot_chain.h"

namespace robot {

void levelThreeEquations(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    sectionGuard = 1;
    updatePreValues(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, LUSER, 1, initialFlag,
                    eventFlag, 0);
    resetTemporaries();
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
