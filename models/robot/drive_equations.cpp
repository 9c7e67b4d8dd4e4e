// Drives, controllers and path planning at level 2.
#include "robot_chain.h"

namespace robot {

void pathPlanningAndAxis2Drive(DSBLOCK_PARAMS) {
  if (*QiErr == 0) axis2FrictionSystem(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void axis3Drive(DSBLOCK_PARAMS) {
  if (*QiErr == 0) axis3FrictionSystem(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void remainingDrives(DSBLOCK_PARAMS) {
  if (*QiErr == 0) levelThreeEquations(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
