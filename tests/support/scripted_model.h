// A model whose sizes and equations a test sets: it fulfils the
// generated-model contract so that the driver and the FMI layer can be
// exercised without a real model.
#pragma once

#include <functional>
#include <vector>

#include "model_contract.h"

// Runtime entries a script may call; filled in by the library that carries
// the runtime, so a script compiled in a test program reaches the runtime of
// the model library it drives.
struct RuntimeCalls {
  void (*printLine)(const char *text);
  void (*printLinePart)(const char *text);
  void (*modelTerminate)(const char *reason);
  void (*modelFatalError)(const char *message);
  int *iterateAgain;
  int *eventFlag;
  int *eventIterationRound;
  RelationSlot *relationSlots;
};

struct ScriptedModel {
  int states = 0, inputs = 0, outputs = 0, auxiliaries = 0, parameters = 0;
  int relations = 0, stateRelations = 0;
  // Called once per equation-chain evaluation with the 17 arguments.
  std::function<void(int *demand, int *computedLevel, double *time, double *X, double *U,
                     double *DP, double *F, double *Y, double *W, double *Z, double *DUSER,
                     int *IUSER, int *QiErr)>
      equations;
  std::function<void(double *X, double *DP)> startValues;
  int evaluations = 0;        // number of modelEquations calls
  std::vector<int> demands;   // the demand of every call
  RuntimeCalls runtime{};
};

constexpr int scriptedMaxRelations = 64;
constexpr int scriptedMaxStates = 64;

ScriptedModel &scriptedModel();  // the one model of the process (or library)
void resetScriptedModel();
