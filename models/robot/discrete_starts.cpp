// Discrete starts and the first initial equations.
#include "robot_chain.h"

namespace robot {

void discreteStartEquations(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialKinematics(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
