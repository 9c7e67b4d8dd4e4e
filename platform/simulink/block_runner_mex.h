// The MEX command through which Octave runs S-function blocks with the
// block runner:
//   r = S('run', blocks, options)
// blocks: struct array with `path`, `UserData` and optionally `inputs` (a
// cell with one vector per input port, or a vector of one value per scalar
// port). options (optional): startTime, stopTime, relTol, absTol, maxStep,
// fixedStep, maxSteps. Each block's UserData is handed to set_param first.
// r: time (major steps, a column), outputs and states (cells, one matrix
// per block, a row per major step), error, errorBlock, errorCallback,
// stopRequested, endTime, zeroCrossings (rows [time block signal], counted
// from 1), solverResets.
#pragma once

#include "mex.h"

// The glue's handler: null on success, else the usage error.
const char* run_blocks_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
