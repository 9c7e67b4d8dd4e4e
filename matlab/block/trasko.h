// The S-function callbacks of the block. Each one that fails sets the
// block's error status to a static text and returns.
#pragma once

#include "simstruc.h"

void mdlInitializeSizes(SimStruct* S);
void mdlInitializeSampleTimes(SimStruct* S);
void mdlStart(SimStruct* S);
void mdlTerminate(SimStruct* S);
