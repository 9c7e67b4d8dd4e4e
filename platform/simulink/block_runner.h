// Plays Simulink's part for one or more S-function blocks over a time span:
// sizes, sample times, mdlStart, mdlInitializeConditions at the start time,
// then major and minor steps of a variable-step integrator (CVODE) calling
// mdlOutputs, mdlDerivatives and, to locate zero crossings, mdlZeroCrossings.
// A crossing ends the integrator step there, so the next major step is the
// first point just after it. The blocks' stop and solver-reset requests are
// honoured, the error status is checked after every callback, and every
// block whose mdlStart ran gets mdlTerminate at the end, whatever happened.
//
// The blocks are not wired to each other: their inputs hold the constant
// values given in the settings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sfunction.h"

// Runs one callback of one block; false when the block's error status is
// set afterwards. sim_call for the real S-function, a stand-in in tests.
using BlockCallback = bool (*)(SimStruct* S, SimCallback which);

struct BlockRunSettings {
  double startTime = 0.0;
  double stopTime = 10.0;
  double relativeTolerance = 1e-3;  // Simulink's defaults
  double absoluteTolerance = 1e-6;
  double maxStep = 0.0;    // 0: (stopTime - startTime) / 50, as Simulink's auto
  double fixedStep = 0.0;  // > 0: a fixed-step solver with this step, no crossing location
  std::size_t maxMajorSteps = 1000000;
  // Per block, per input port: the port's constant value (its width of
  // elements). A block without values has every input at zero.
  std::vector<std::vector<std::vector<double>>> inputs;
};

// A crossing the integrator located: its time and which signal of which
// block (0-based) changed sign. Several signals may cross at one time.
struct ZeroCrossing {
  double time;
  std::size_t block;
  std::size_t signal;
};

struct BlockRunResult {
  bool ok = false;              // reached the stop time or a stop request, no error
  std::string error;            // the first error status, or the runner's own failure
  std::string errorBlock;       // path of the block that set it; empty for the runner's
  bool callbackFailed = false;  // the error is a block's error status
  SimCallback failedCallback = SimCallback::InitializeSizes;  // the callback that set it
  bool stopRequested = false;
  double endTime = 0.0;
  std::vector<double> times;  // every major step
  // Per block: every major step's output elements, ports in order (double).
  std::vector<std::vector<std::vector<double>>> outputs;
  std::vector<std::vector<std::vector<double>>> states;
  std::vector<ZeroCrossing> zeroCrossings;
  std::size_t solverResets = 0;
};

// Runs the blocks from settings.startTime to settings.stopTime. The blocks
// keep whatever the callbacks declared in them.
BlockRunResult run_blocks(const std::vector<SimStruct*>& blocks, const BlockRunSettings& settings,
                          BlockCallback call);
