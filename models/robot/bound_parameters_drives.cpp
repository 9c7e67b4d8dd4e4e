// Bound parameters of the drives and the path planner.
#include "robot_chain.h"

namespace robot {

void boundParametersDrives(DSBLOCK_PARAMS) {
  if (*QiErr == 0) discreteStartEquations(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
