// The tolerance settings that the block hands to fmiInitialize.
#pragma once

#include "mex.h"
#include "simstruc.h"

// 1 with both values set, or 0 with the message set.
int get_tolerance_settings(SimStruct* S, const mxArray* userData,
                           unsigned char* toleranceControlled, double* relativeTolerance,
                           const char** message);
