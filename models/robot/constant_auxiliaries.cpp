// The constant section: the auxiliaries that follow from the model alone,
// written once at initialisation.
#include "robot_chain.h"

int modelEquations(DSBLOCK_PARAMS) {
  sectionGuard = initialFlag == 1;
  if (sectionGuard) *computedLevel = 0;
  robot::boundParametersMechanics(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
  return 0;
}
