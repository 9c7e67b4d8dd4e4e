// Plays Simulink's part for one or more S-function blocks over a time span:
// sizes, sample times, mdlStart, mdlInitializeConditions at the start time,
// then major and minor steps of a variable-step integrator (CVODE) calling
// mdlOutputs, mdlDerivatives and, to locate zero crossings, mdlZeroCrossings.
// A crossing ends the integrator step there, so the next major step is the
// first point just after it. The blocks' stop and solver-reset requests are
// honoured, the error status is checked after every callback, and every
// block whose mdlStart ran gets mdlTerminate at the end, whatever happened.
//
// The blocks are not wired to each other: their inputs follow the signals
// given in the settings, constants, tables or functions of time; the
// variable-step solver steps to every time of a table, so that a kink or a
// jump of an input is met exactly, and restarts there.
#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sfunction.h"

// Runs one callback of one block; false when the block's error status is
// set afterwards. sim_call for the real S-function, a stand-in in tests.
using BlockCallback = bool (*)(SimStruct* S, SimCallback which);

// One input port's signal: its width of values at each time.
struct InputSignal {
  // A table's times, non-decreasing; empty for a constant (one row).
  std::vector<double> times;
  // One row of the port's values per time: linear between rows, held before
  // the first and after the last; at a time given twice the later row holds
  // from that time on.
  std::vector<std::vector<double>> rows;
  // When set, the signal instead: the values at t, or false with the error.
  std::function<bool(double t, std::vector<double>* values, std::string* error)> function;

  static InputSignal constant(std::vector<double> values);
  bool valuesAt(double t, std::vector<double>* values, std::string* error) const;
};

struct BlockRunSettings {
  double startTime = 0.0;
  double stopTime = 10.0;
  double relativeTolerance = 1e-3;  // Simulink's defaults
  double absoluteTolerance = 1e-6;
  double maxStep = 0.0;    // 0: (stopTime - startTime) / 50, as Simulink's auto
  double fixedStep = 0.0;  // > 0: a fixed-step solver with this step, no crossing location
  std::size_t maxMajorSteps = 1000000;
  // Per block, per input port: the port's signal. A block without signals
  // has every input at zero.
  std::vector<std::vector<InputSignal>> inputs;
  // When set and non-zero (a signal handler sets it), the run ends at the
  // next major step, as at a stop request, with an error saying so.
  const volatile std::sig_atomic_t* interrupt = nullptr;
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
  int interruptedBy = 0;  // the signal that ended the run, 0 for none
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
