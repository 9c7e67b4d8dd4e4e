// The blocks that the MEX glue plays Simulink for, by handle. A handle is a
// positive number handed to Octave; the SimStruct lives until it is deleted.
#pragma once

#include "mex.h"
#include "simstruc.h"

// A new block with that path; returns its handle.
double sim_new_block(const char* path);
// The block of a handle array, or null when it names none.
SimStruct* sim_find_block(const mxArray* handle);
// Forgets the block; its S-function data must have been released before.
void sim_delete_block(const mxArray* handle);
