// The drives solved backwards at initialisation.
#include "robot_chain.h"

namespace robot {

void initialDriveAxis2(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialFrictionSystemAxis3(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialDriveAxis3(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialFrictionSystemAxis4(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialDrivesAxes4And5(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialFrictionSystemAxis6(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialDrivesAxes6To4(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialFrictionSystemAxis1(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialDriveAxis1(DSBLOCK_PARAMS) {
  if (*QiErr == 0) initialEquationsEnd(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
