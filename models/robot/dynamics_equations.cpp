// Multibody dynamics of the arm with the coupled friction system of axes 4 to 6.
#include "robot_chain.h"

namespace robot {

void dynamicsEquations(DSBLOCK_PARAMS) {
  if (*QiErr == 0) axis1FrictionSystem(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
