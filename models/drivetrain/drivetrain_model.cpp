// The drive train of Ambrell: three inertias, an ideal gear, a spring and a
// damper, driven by the input torque tau. Generated-style equation chain of
// three pieces over the runtime's contract; no relations, no events.
#include "messages.h"
#include "model_contract.h"
#include "modelica_line_cache.h"
#include "runtime_context.h"

namespace {

constexpr int stateCount = 4, inputCount = 1, outputCount = 3, auxiliaryCount = 31, parameterCount = 10;

constexpr double parameterDefaults[parameterCount] = {10, 5, 0.1, 2, 10, 10, 0, 2, 10000, 0};

struct Constant {
  int index;
  double value;
};
constexpr Constant constants[] = {{1, 1},  {4, 3},       {7, 1},  {14, 3}, {21, 3}, {23, 0.0001},
                                  {24, 4}, {26, 0},      {19, 0}, {28, 0}, {29, 0}, {30, 0}};

struct Binding {
  int auxiliary, parameter;
};
constexpr Binding boundParameters[] = {{3, 2}, {10, 4}, {20, 3}, {25, 5}};

// Previous values of der(damper.w_rel) and der(inertia3.w), and an older
// generation of the same two.
double previousDerivatives[2];
double olderDerivatives[2];

bool levelDue(int level, const int *demand, const int *computedLevel) {
  return (*demand >= level && *computedLevel < level) || eventFlag || *demand == 4;
}

void updatePreValues(double *time, double *X, double *XD, double *U, double *DP, int *IP, int *LP, double *F,
                     double *Y, double *W, double *Z, double *DUSER, int *IUSER, int *LUSER, int level, int initial,
                     int event, int forced) {
  (void)X, (void)XD, (void)U, (void)DP, (void)IP, (void)LP, (void)Y, (void)W, (void)Z, (void)DUSER, (void)LUSER;
  const bool acts = forced || initial || (event && level != 0) ||
                    (level != 0 && IUSER[iuserKeepDiscrete] == 0 && IUSER[iuserPreHistory] == 0);
  if (!acts) return;
  if ((forced || (event && IUSER[iuserPreHistory] != 0)) && *time > preValueTime) {
    previousPreValueTime = preValueTime;
    olderDerivatives[0] = previousDerivatives[0];
    olderDerivatives[1] = previousDerivatives[1];
  }
  preValueTime = *time;
  previousDerivatives[0] = F[3];
  previousDerivatives[1] = F[1];
}

#define PRE_VALUE_ARGS time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, LUSER

int piece3(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    if (sectionGuard) {
      F[0] = X[1];
      F[1] = previousDerivatives[1];
      const double a = W[20], b = -W[18];
      if (a != 0) {
        F[1] = b / a;
      } else {
        scalarSystemError("der(inertia3.w)", " -spring.tau", "inertia3.J", b, a, 3);
      }
    }
    if (levelDue(3, demand, computedLevel)) {
      *computedLevel = 3;
      W[16] = -X[3];
      W[12] = W[15] - DP[6];
      W[11] = W[10] * W[12];
      W[5] = W[11] + DP[6];
      W[9] = W[2] - W[8];
      W[0] = -(W[22] + W[9] + U[0]);
      W[27] = W[22] * X[3];
    }
    updatePreValues(PRE_VALUE_ARGS, 1, initialFlag, eventFlag, 0);
    // The model uses no array temporaries, so there is nothing to release.
  }
  if (modelStatus != 0) *QiErr = modelStatus;
  return 0;
}

int piece2(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    if (sectionGuard) {
      F[3] = previousDerivatives[0];
      const double a = DP[7] + W[3] * W[10] * W[10];
      const double b = -(W[13] + W[10] * U[0]);
      if (a != 0) {
        F[3] = b / a;
      } else {
        scalarSystemError("der(damper.w_rel)", " -(inertia2.flange_b.tau+idealGear.ratio*tau)",
                          "inertia2.J+inertia1.J*idealGear.ratio*idealGear.ratio", b, a, 3);
      }
      W[6] = -W[10] * F[3];
      W[2] = W[3] * W[6] - U[0];
      W[8] = W[10] * W[2];
    }
    piece3(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
  return 0;
}

}  // namespace

int modelEquations(DSBLOCK_PARAMS) {
  if (initialFlag) {
    *computedLevel = 0;
    for (const Constant &c : constants) W[c.index] = c.value;
  }
  if (parametersChanged) {
    for (const Binding &b : boundParameters) W[b.auxiliary] = DP[b.parameter];
  }
  if (initialFlag) *computedLevel = 0;
  updatePreValues(PRE_VALUE_ARGS, 0, initialFlag, eventFlag, 0);
  if (initialFlag) *computedLevel = 0;

  if (initialFlag && IUSER[iuserSkipInitialEquations] == 0) {
    *computedLevel = 0;
    X[2] = DP[6] - W[15];
    X[3] = -W[16];
    X[0] = W[17] + W[15];
  }
  if (initialFlag) {
    *computedLevel = 0;
    initialFlag = 0;
    updatePreValues(PRE_VALUE_ARGS, 2, initialFlag, eventFlag, 0);
    initialFlag = 1;
    if (homotopyActive && homotopyLambda < 1) {
      if (modelStatus == 0) modelStatus = qiHomotopyNextStep;
      *QiErr = modelStatus;
      return 0;
    }
    if (homotopyActive) {
      homotopyActive = 0;
      homotopyLambda = 1.0;
    }
  }

  if (levelDue(1, demand, computedLevel)) {
    *computedLevel = 1;
    Y[0] = -W[10] * X[3];
    Y[1] = -X[3];
    Y[2] = X[1];
  }
  sectionGuard = levelDue(2, demand, computedLevel);
  if (sectionGuard) {
    *computedLevel = 2;
    F[2] = X[3];
    W[22] = W[25] * X[3];
    W[15] = DP[6] - X[2];
    W[17] = X[0] - W[15];
    W[18] = DP[8] * (W[17] - DP[9]);
    W[13] = W[22] + W[18];
  }
  piece2(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
  return 0;
}

int modelStartValues(double *X, double *DP, void *, int *) {
  if (DP) {
    for (int i = 0; i < parameterCount; ++i) DP[i] = parameterDefaults[i];
  }
  if (X) {
    for (int i = 0; i < stateCount; ++i) X[i] = 0.0;
  }
  return 0;
}

void dimensions_(int *nx_, int *n2, int *nu, int *ny, int *nw, int *np, int *nrel, int *n8, int *n9) {
  *nx_ = stateCount, *n2 = 0, *nu = inputCount, *ny = outputCount, *nw = auxiliaryCount;
  *np = parameterCount, *nrel = 0, *n8 = 0, *n9 = 0;
}

void driverDimensions(int *nx_, int *n2, int *nu, int *ny, int *nw, int *np, int *n7, int *sr, int *rc, int *n10,
                      int *n11) {
  *nx_ = stateCount, *n2 = 0, *nu = inputCount, *ny = outputCount, *nw = auxiliaryCount;
  *np = parameterCount, *n7 = 0, *sr = 0, *rc = 0, *n10 = 0, *n11 = 0;
}

void clearSampleFlags() {}

const int discreteCount = 0;
double discreteStored[1];
RelationSlot relationSlots[1];
const unsigned int stateValueReferences[stateCount] = {0x02000000u, 0x02000001u, 0x02000002u, 0x02000003u};

void modelClearData() {
  previousDerivatives[0] = previousDerivatives[1] = 0.0;
  olderDerivatives[0] = olderDerivatives[1] = 0.0;
  relationSlots[0] = RelationSlot{};
  preValueTime = previousPreValueTime = -1e33;
  clearDerivativeScalingHistory();
  freeContextBlocks();
  ModelicaInternal_closeCachedFile();
}
