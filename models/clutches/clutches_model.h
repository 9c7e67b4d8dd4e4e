// coupledClutches: four inertias in a row joined by three friction clutches,
// driven by a sine torque. Declarations shared by the model's sources: its
// sizes, tables, static data and the pieces of its equation chain.
#pragma once

#include "model_contract.h"

namespace clutches {

constexpr int stateCount = 8, outputCount = 4, auxiliaryCount = 81, parameterCount = 39;
constexpr int relationTotal = 27;

// ---- tables (clutches_tables.cpp) ----------------------------------------

extern const double stateStarts[stateCount];
extern const double parameterDefaults[parameterCount];

struct Constant {
  int index;  // into W
  double value;
};
extern const Constant constants[35];

// The auxiliaries that the initialisation reads before it computes them; a
// fresh instance has them at 0, and so does every later initialisation.
extern const int initialStartCells[21];

struct RelationText {
  const char *text;
  const char *crossing;
  int kind;
  int invert;
};
extern const RelationText relationTexts[relationTotal + 1];  // 1-based

// Per clutch: where its variables live (indices into W, X, DP), its
// relation block, its discreteStored entries and the names of its booleans.
struct ClutchLayout {
  int tau0, tau0Max, open, sa, startForward, startBackward, locked, mode, fn;
  int wRel;                  // X index of its relative speed
  int mu, geometry, wSmall;  // DP indices
  int relationBase;        // first of its eight relations
  int preMode, preStartForward, preStartBackward;  // discreteStored entries
  const char *startForwardName, *startBackwardName, *lockedName;
};
extern const ClutchLayout clutchLayouts[3];

// The nine discrete variables in the order updatePreValues visits them.
struct DiscreteVariable {
  int entry;  // in discreteStored
  int cell;   // in W
  double initialValue;
  const char *name;
};
extern const DiscreteVariable discreteVariables[9];

// ---- static data (clutches_equations.cpp) --------------------------------

extern double preValues[4];       // F[1], W[58], W[35], W[9]
extern double preValuesOlder[4];
extern double equationTemporaries[10];
extern int timeEventPassed[5];
extern double initialPreStore[10009];

// ---- the chain --------------------------------------------------------------

bool levelDue(int level, const int *demand, const int *computedLevel);
void updatePreValues(double *time, double *X, double *W, double *F, int *IUSER, int level, int initial, int event,
                     int forced);
void modeSystemPiece(DSBLOCK_PARAMS);  // clutch_mode_system.cpp
void lastPiece(DSBLOCK_PARAMS);        // clutch_modes.cpp

// Relation k of a clutch block, computed, decided at events and refreshed
// in its indicator pair; the left side is the relation's scale.
int clutchRelation(int k, double left, double right, double *Z, const int *IUSER);

}  // namespace clutches
