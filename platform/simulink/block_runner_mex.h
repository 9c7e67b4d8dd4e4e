// The MEX command through which Octave runs S-function blocks with the
// block runner:
//   r = S('run', blocks, options)
// blocks: struct array with `path`, `UserData` and optionally `inputs` (a
// cell with one signal per input port: a constant vector, a function
// handle of t, or a table [t u] of two rows or more; or a vector of one
// value per scalar port). options (optional): startTime, stopTime, relTol,
// absTol (default relTol / 1000), maxStep, fixedStep, maxSteps; any other
// name is refused. Each block's UserData is handed to set_param first.
// SIGINT and SIGTERM during the run end it at the next major step.
// r: time (major steps, a column), outputs and states (cells, one matrix
// per block, a row per major step), error, errorBlock, errorCallback,
// stopRequested, endTime, zeroCrossings (rows [time block signal], counted
// from 1), solverResets.
#pragma once

#include "mex.h"

// The glue's handler: null on success, else the usage error.
const char* run_blocks_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
