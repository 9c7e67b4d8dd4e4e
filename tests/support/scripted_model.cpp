#include "scripted_model.h"

#include "messages.h"

namespace {
ScriptedModel freshModel() {
  ScriptedModel model;
  model.runtime = {printLine,  printLinePart,        modelTerminate, modelFatalError, &iterateAgain,
                   &eventFlag, &eventIterationRound, relationSlots};
  return model;
}
}  // namespace

ScriptedModel &scriptedModel() {
  static ScriptedModel model = freshModel();
  return model;
}

void resetScriptedModel() { scriptedModel() = freshModel(); }

const int discreteCount = 1;
double discreteStored[1];
RelationSlot relationSlots[scriptedMaxRelations + 1];
const unsigned int stateValueReferences[scriptedMaxStates] = {
#define VR(i) 0x02000000u + (i)
    VR(0),  VR(1),  VR(2),  VR(3),  VR(4),  VR(5),  VR(6),  VR(7),  VR(8),  VR(9),  VR(10),
    VR(11), VR(12), VR(13), VR(14), VR(15), VR(16), VR(17), VR(18), VR(19), VR(20), VR(21),
    VR(22), VR(23), VR(24), VR(25), VR(26), VR(27), VR(28), VR(29), VR(30), VR(31), VR(32),
    VR(33), VR(34), VR(35), VR(36), VR(37), VR(38), VR(39), VR(40), VR(41), VR(42), VR(43),
    VR(44), VR(45), VR(46), VR(47), VR(48), VR(49), VR(50), VR(51), VR(52), VR(53), VR(54),
    VR(55), VR(56), VR(57), VR(58), VR(59), VR(60), VR(61), VR(62), VR(63)
#undef VR
};

int modelEquations(DSBLOCK_PARAMS) {
  (void)XD, (void)IP, (void)LP, (void)LUSER;
  ScriptedModel &m = scriptedModel();
  ++m.evaluations;
  m.demands.push_back(*demand);
  if (m.equations) m.equations(demand, computedLevel, time, X, U, DP, F, Y, W, Z, DUSER, IUSER, QiErr);
  if (modelStatus != 0 && *QiErr == 0) *QiErr = modelStatus;
  return 0;
}

int modelStartValues(double *X, double *DP, void *, int *) {
  if (scriptedModel().startValues) scriptedModel().startValues(X, DP);
  return 0;
}

void dimensions_(int *nx_, int *n2, int *nu, int *ny, int *nw, int *np, int *nrel, int *n8, int *n9) {
  const ScriptedModel &m = scriptedModel();
  *nx_ = m.states, *n2 = 0, *nu = m.inputs, *ny = m.outputs, *nw = m.auxiliaries;
  *np = m.parameters, *nrel = m.relations, *n8 = 0, *n9 = 0;
}

void driverDimensions(int *nx_, int *n2, int *nu, int *ny, int *nw, int *np, int *n7, int *sr,
                      int *rc, int *n10, int *n11) {
  const ScriptedModel &m = scriptedModel();
  *nx_ = m.states, *n2 = 0, *nu = m.inputs, *ny = m.outputs, *nw = m.auxiliaries;
  *np = m.parameters, *n7 = 0, *sr = m.stateRelations, *rc = m.relations, *n10 = 0, *n11 = 0;
}

void clearSampleFlags() {}
void modelClearData() {}
