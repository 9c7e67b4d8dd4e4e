// The friction systems of axes 1 to 3 during simulation.
#include "robot_chain.h"

namespace robot {

void axis1FrictionSystem(DSBLOCK_PARAMS) {
  if (*QiErr == 0) pathPlanningAndAxis2Drive(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void axis2FrictionSystem(DSBLOCK_PARAMS) {
  if (*QiErr == 0) axis3Drive(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void axis3FrictionSystem(DSBLOCK_PARAMS) {
  if (*QiErr == 0) remainingDrives(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
