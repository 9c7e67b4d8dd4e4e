// The contract between the runtime and a generated model: the functions every
// model supplies, the globals the driver shares with the equation code, and
// the work-array slots. A model includes this header (and the helpers it
// calls) and nothing else of the runtime.
#pragma once

// The 17 arguments of dsblock_ and of every equation piece, all pointers.
#define DSBLOCK_PARAMS                                                                      \
  int *demand, int *computedLevel, double *time, double *X, double *XD, double *U,        \
      double *DP, int *IP, int *LP, double *F, double *Y, double *W, double *Z,           \
      double *DUSER, int *IUSER, int *LUSER, int *QiErr
#define DSBLOCK_ARGS \
  demand, computedLevel, time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, LUSER, QiErr

// QiErr values.
enum : int {
  qiOk = 0,
  qiModelError = 1,
  qiTerminated = -999,
  qiHomotopyGlobal = -997,
  qiHomotopyNextStep = -996,
};

// Work-array slots (DUSER has 4 doubles, IUSER 11 ints).
enum : int {
  duserDerivativeScale = 1,
  duserNextTimeEvent = 2,
  duserTimeEventScale = 3,
  iuserDerivativeScalingMode = 0,
  iuserMessageFlags = 1,
  iuserKeepDiscrete = 3,
  iuserPreHistory = 4,
  iuserStepEventRequest = 6,
  iuserParameterCounter = 8,
  iuserEventFlagOut = 9,
  iuserSkipInitialEquations = 10,
};
constexpr int duserLength = 4;
constexpr int iuserLength = 11;

// Bits of messageFlags (IUSER[1]).
enum : int {
  logEvents = 0x2,
  logInitialRelations = 0x4,
  quiet = 0x400,
  logMinimumNorm = 0x1000,
};

// Per-relation slot, k = 1 .. relationCount (entry 0 unused).
struct RelationSlot {
  int state;             // stored truth value
  int evaluated;         // 1 once evaluated in the current event
  double epsilonMemory;  // signed hysteresis offset
  double crossingSign;   // +eps or -eps of the last decision
  double scale;          // max(1, |scale variable|)
  double value;          // left side minus right side, as last computed
};

// ---- Supplied by every model ----------------------------------------------
// Kept a call of its own even where the libraries are optimised across
// files, so that a profile tells the equations from the driver.
[[gnu::noinline]] int modelEquations(DSBLOCK_PARAMS);
int modelStartValues(double *X, double *DP, void *unused, int *QiErr);
void dimensions_(int *nx, int *n2, int *nu, int *ny, int *nw, int *np, int *nrel, int *n8, int *n9);
void driverDimensions(int *nx, int *n2, int *nu, int *ny, int *nw, int *np, int *n7,
                      int *stateRelations, int *relationCount, int *n10, int *n11);
void clearSampleFlags();
void modelClearData();
extern const int discreteCount;
extern double discreteStored[];      // discreteCount entries (at least one)
extern RelationSlot relationSlots[]; // relationCount + 1 entries
extern const unsigned int stateValueReferences[];  // one per state

// ---- Supplied by the runtime ----------------------------------------------
extern "C" int dsblock_(DSBLOCK_PARAMS);
int declare_(double *X, double *DP, void *unused, int *QiErr);
void initwork_(double *DUSER, int *IUSER);

// Globals shared between the driver and the generated code.
extern double currentTime;
extern int initialFlag;
extern int initialPending;
extern double startTime;
extern int seenParameterCounter;
extern int parametersChanged;
extern int eventFlag;
extern int modelStatus;
extern int eventIterationRound;
extern int eventCounter;
extern int eventIterationLimit;
extern double eventEpsilon;
extern int iterateAgain;
extern int mixedSystemRetry;
extern int homotopyActive;
extern double homotopyLambda;
extern int homotopyUsed;
extern int sectionGuard;
extern double preValueTime;
extern double previousPreValueTime;
extern int nx;
extern int stateRelations;
extern int relationCount;

// Derivative scaling near predicted crossings; runs only when IUSER[0] != 0.
void scaleDerivatives(double time, int initial, int event, const double *Z, int stateRelations,
                      double *F, int count, double *DUSER);
// Zeroes the scaling's indicator histories (the samples of past calls); a
// model's modelClearData calls it.
void clearDerivativeScalingHistory();
