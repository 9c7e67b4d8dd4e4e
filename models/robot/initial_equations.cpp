// Initial equations: kinematics, the initial friction systems, friction torques and the end of the initial section.
#include "robot_chain.h"

namespace robot {

void initialKinematics(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialDriveAxis2(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialFrictionSystemAxis3(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialDriveAxis3(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialFrictionSystemAxis4(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialDrivesAxes4And5(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialFrictionSystemAxis6(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialDrivesAxes6To4(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialFrictionSystemAxis1(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialDriveAxis1(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialEquationsEnd(DSBLOCK_PARAMS) {
  if (*QiErr == 0) dynamicsEquations(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
