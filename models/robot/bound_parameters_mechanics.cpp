// Bound parameters of the mechanics: bodies, world and visual shapes.
#include "robot_chain.h"

namespace robot {

void boundParametersMechanics(DSBLOCK_PARAMS) {
  if (*QiErr == 0) boundParametersDrives(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
