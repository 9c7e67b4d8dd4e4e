// The block's hooks into its text result file (text_result_file.h), called
// from the simulation callbacks; all but the first only when the block
// records (xfmu::writeResultFile).
#pragma once

#include "mex.h"
#include "simstruc.h"
#include "xfmu.h"

// Whether UserData.BlockConfig.Write2File.DStxt is the logical true.
bool result_file_requested(const mxArray* userData);

// Writes the header of "<BlockName>_result.txt" in the current folder, the
// name made of the block name's safe characters only. 1 when written; 0
// when the description, the block name or the file is not to be had, with
// no file left behind.
int open_result_file(const mxArray* userData, xfmu* x);

// The name open_result_file used or would use; "" before.
const char* result_file_path();

// Each of the three below that finds a write of the file failing sets the
// block's error status to the message and returns false; the file's later
// writes are then skipped, but close_result_file still finishes the file.

// After fmiInitialize: binds the FMU's getters and writes data_1 at t.
bool start_result_file(SimStruct* S, xfmu* x, double t);
// A data_2 row at t.
bool write_result_row(SimStruct* S, xfmu* x, double t);
// The final row at t and the patches of the end; releases the writer.
bool close_result_file(SimStruct* S, xfmu* x, double t);
