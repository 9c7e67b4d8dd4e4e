// The fixed-point scheme of mixed equation systems: blocks in which real
// variables follow from booleans while the booleans are defined by relations
// on those reals. Every model's system runs through this one routine; a
// model describes its system as data (moved reals, relations, saved values)
// and two functions: the real part and the boolean part of one pass.
#pragma once

// Set by the real part of a pass whose equations cannot be satisfied (a
// singular inconsistent scalar equation or a rejected linear system).
extern int mixedSystemInconsistent;

struct MixedSystemRun;

struct MixedSystem {
  // Steps 1-3 of a pass: start guess, real part with the booleans as they
  // stand, then the explicit reals. Sets mixedSystemInconsistent through
  // solveMixedScalar / markMixedSystemInconsistent.
  void (*realPart)(MixedSystemRun &run);
  // Recomputes the booleans in the model's order, each stored through
  // storeMixedBoolean; relations only where the logic reaches them.
  void (*booleanPart)(MixedSystemRun &run);
  // The reals that the step control moves, in the model's order, with one
  // saved value each (static, kept from call to call).
  int movedCount;
  double *savedReals;
  // The system's relations in the order the step control visits them, with
  // one saved relation value each (static).
  int relationCount;
  const int *relations;
  double *savedRelations;
};

// What the two parts of a system see during one run.
struct MixedSystemRun {
  void *model;            // the model's own data for its parts (vectors, ...)
  int messageFlags;       // IUSER[1]
  int keepDiscrete;       // IUSER[3]
  int continueFlag = 1;   // a boolean changed or a step was shortened
  int passCount = 0;
};

enum class MixedVariant { dynamic, initial };

// Runs the pass loop of a system. moved holds the cells of the moved reals
// (movedCount of them). Returns 1 when the equation piece goes on; 0 when it
// ends, with QiErr set (1, or -997 for the switch to global homotopy).
int runMixedSystem(const MixedSystem &system, MixedVariant variant, void *model, double *const *moved,
                   const int *IUSER, int *QiErr);

// Stores a boolean's new value unless keepDiscrete is set; a change sets the
// run's continueFlag and, with logEvents, is logged with the value computed.
void storeMixedBoolean(MixedSystemRun &run, double *cell, const char *name, bool value);

// The scalar tearing equation x = numerator / denominator inside a mixed
// system: a zero denominator keeps the start guess, silently (numerator 0,
// reported with logMinimumNorm) or as an inconsistency (numerator not 0).
double solveMixedScalar(const MixedSystemRun &run, const char *name, const char *numeratorText,
                        const char *denominatorText, double numerator, double denominator, double startGuess);

// Records an inconsistency of the real part (for example the error word of a
// rejected linear system); a zero word records nothing.
void markMixedSystemInconsistent(int errorWord);

// The dense linear part of a pass, with its solver storage (static in the
// model, kept from call to call so a factorisation can be reused).
struct MixedLinearPart {
  int n;
  double *A;  // n x n, column-major
  double *b;  // right-hand side, overwritten
  double *realWork;
  int *integerWork;
  int *factorStatus;
  const char *const *unknownNames;
};

// Solves A x = b for the correction to the start guess in x (the residual
// b - A x is solved and added back), so a singular consistent system keeps
// the guess where it is free. A rejected solution marks the pass
// inconsistent.
void solveMixedLinearPart(const MixedLinearPart &part, double *x, int messageFlags);
