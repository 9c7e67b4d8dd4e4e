// The model entry dsblock_: arms the error trap, classifies the call, runs
// the model's equation chain once or, at events, until the discrete state
// settles, restarts the initialisation for global homotopy, and reports the
// outcome in QiErr.
#include <cmath>

#include "fatal_trap.h"
#include "messages.h"
#include "model_contract.h"

double currentTime = 0.0;
int initialFlag = 0;
int initialPending = 0;
double startTime = 0.0;
int seenParameterCounter = 0;
int parametersChanged = 0;
int eventFlag = 0;
int modelStatus = 0;
int eventIterationRound = 0;
int eventCounter = 0;
// Given their values statically, so that an evaluation before the first
// initialisation already has a sound limit and epsilon.
int eventIterationLimit = 25;
double eventEpsilon = 1e-10;
int iterateAgain = 0;
int mixedSystemRetry = 0;
int homotopyActive = 0;
double homotopyLambda = 1.0;
int homotopyUsed = 0;
int sectionGuard = 0;
double preValueTime = -1e33;
double previousPreValueTime = -1e33;
int nx = 0;
int stateRelations = 0;
int relationCount = 0;

namespace {

void clearRelationEvaluated() {
  for (int k = 1; k <= relationCount; ++k) relationSlots[k].evaluated = 0;
}

// One evaluation of the chain, with the homotopy restarts that the model may
// request through QiErr.
void evaluateWithHomotopy(DSBLOCK_PARAMS) {
  modelEquations(DSBLOCK_ARGS);
  // The usual outcome, told by one comparison: neither homotopy request.
  static_assert(qiHomotopyNextStep == qiHomotopyGlobal + 1);
  if (static_cast<unsigned>(*QiErr) - static_cast<unsigned>(qiHomotopyGlobal) > 1u) [[likely]] return;
  for (;;) {
    if (*QiErr == qiHomotopyGlobal && homotopyActive && homotopyLambda != 0.0) {
      homotopyLambda = 0.0;
    } else if (*QiErr == qiHomotopyNextStep && homotopyActive) {
      modelStatus = 0;
      *QiErr = 0;
      if (homotopyLambda >= 1.0) {
        homotopyActive = 0;
        return;
      }
      homotopyLambda += 0.1;
      if (homotopyLambda > 0.99) homotopyLambda = 1.0;
      modelEquations(DSBLOCK_ARGS);
      continue;
    } else {
      return;
    }
    modelStatus = 0;
    *QiErr = 0;
    modelEquations(DSBLOCK_ARGS);
  }
}

[[gnu::always_inline]] inline void dsblockDriver(DSBLOCK_PARAMS) {
  int *messageFlags = &IUSER[iuserMessageFlags];
  currentTime = *time;
  initialFlag = (*demand == 0);
  // Only an initialisation has its post-processing run as initial; one that
  // failed must not leave that to the next call.
  initialPending = 0;

  if (initialFlag) {
    seenParameterCounter = 0;
    IUSER[iuserParameterCounter] += 1;
  }
  parametersChanged = (seenParameterCounter != IUSER[iuserParameterCounter]);
  if (parametersChanged) *computedLevel = 0;
  seenParameterCounter = IUSER[iuserParameterCounter];

  eventFlag = initialFlag || *demand == 5 || *demand == 7 || parametersChanged;
  IUSER[iuserEventFlagOut] = eventFlag;
  modelStatus = 0;

  if (initialFlag) {
    preValueTime = previousPreValueTime = -1e33;
    startTime = currentTime;
    initialPending = 1;
    *messageFlags = 0;
    eventIterationLimit = 25;
    eventEpsilon = 1e-10;
    homotopyActive = 0;  // a failed earlier initialisation leaves nothing behind
    homotopyLambda = 1.0;
    int sizes[11];
    driverDimensions(&sizes[0], &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5], &sizes[6],
                     &sizes[7], &sizes[8], &sizes[9], &sizes[10]);
    nx = sizes[0];
    stateRelations = sizes[7];
    relationCount = sizes[8];
  }
  if (eventFlag) IUSER[iuserStepEventRequest] = 0;
  if (initialFlag) {
    for (int k = 1; k <= relationCount; ++k) Z[2 * k - 2] = Z[2 * k - 1] = 1.0;
    for (int i = 0; i < discreteCount; ++i) discreteStored[i] = 0.0;
  }

  eventIterationRound = 0;
  if (eventFlag) DUSER[duserNextTimeEvent] = 1e100;
  if (*demand == 4 || eventFlag) clearRelationEvaluated();
  if (eventFlag) clearSampleFlags();

  bool anotherNeeded = false;
  for (;;) {
    if (eventFlag) eventCounter += 1;
    if (eventIterationRound > 0 && eventIterationRound % 11 == 10) clearRelationEvaluated();
    eventIterationRound += 1;
    iterateAgain = 0;
    mixedSystemRetry = 0;

    evaluateWithHomotopy(DSBLOCK_ARGS);

    anotherNeeded = (initialFlag && relationCount > 0) || iterateAgain;
    if (!anotherNeeded || eventIterationRound > eventIterationLimit) break;
    // A status from the model, or an error a mixed system wrote straight
    // into QiErr, ends the iteration.
    if (modelStatus != 0 || *QiErr != 0) {
      if (modelStatus != 0 && *QiErr == 0) *QiErr = modelStatus;
      return;
    }

    if (*messageFlags & logEvents) {
      printLine("Iterating to find consistent restart conditions.");
    } else if (eventIterationRound == eventIterationLimit && !(*messageFlags & quiet)) {
      printLine("");
      printLine("On the final iteration for restart conditions we get:");
      *messageFlags |= logEvents;
    }
    initialFlag = 0;
    parametersChanged = parametersChanged && mixedSystemRetry;
    eventFlag = 1;
    *computedLevel = 0;
  }

  // Fails only when the last allowed evaluation still asked for another.
  if (anotherNeeded && eventIterationRound > eventIterationLimit) {
    printLine("");
    printNamedValue("ERROR: Finding consistent restart conditions failed at time: ", currentTime);
    printLine("");
    *QiErr = qiModelError;
    modelStatus = 1;
    return;
  }

  {
    initialFlag = initialPending;
    initialPending = 0;
    if ((*messageFlags & logEvents) &&
        ((initialFlag && relationCount > 0) || iterateAgain || eventIterationRound > 1)) {
      printNamedValue("      during event at Time : ", currentTime);
    }
    if (IUSER[iuserDerivativeScalingMode] != 0) {
      scaleDerivatives(currentTime, initialFlag, eventFlag, Z, stateRelations, F,
                       IUSER[iuserDerivativeScalingMode] == 1 ? nx : 0, DUSER);
    }
    if (eventFlag) {
      for (int k = 1; k <= relationCount; ++k) {
        if (relationSlots[k].evaluated == 0 && Z[2 * k - 1] == 0.0) Z[2 * k - 2] = Z[2 * k - 1] = 0.1;
      }
    }
    *computedLevel = *demand;
  }
  if (modelStatus != 0 && *QiErr == 0) *QiErr = modelStatus;
}

}  // namespace

// Inlined into the FMI layer's callers, where the libraries are optimised
// across files: the step path then builds the arguments once, for the
// equations, instead of once more for the driver.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"  // it stays callable from outside
extern "C" [[gnu::always_inline]] int dsblock_(DSBLOCK_PARAMS) {
#pragma GCC diagnostic pop
  try {
    dsblockDriver(DSBLOCK_ARGS);
  } catch (const ModelFatalTrap &) {
    *QiErr = qiModelError;
  } catch (...) {  // nothing may leave the model library
    *QiErr = qiModelError;
  }
  // A failed evaluation leaves nothing counted as computed, so the next read
  // evaluates again instead of returning what the interrupted chain left.
  if (*QiErr != 0) *computedLevel = 0;
  return 0;
}

int declare_(double *X, double *DP, void *unused, int *QiErr) { return modelStartValues(X, DP, unused, QiErr); }

void initwork_(double *DUSER, int *IUSER) {
  DUSER[0] = 0.0;
  DUSER[duserDerivativeScale] = 1.0;
  DUSER[duserTimeEventScale] = 0.0;
  IUSER[5] = 0;
}
