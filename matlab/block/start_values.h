// The model's start values and the block's saved change set, written into
// the instance before fmiInitialize.
#pragma once

#include "mex.h"
#include "simstruc.h"

// Every start value of the model description, through the setter of its
// type. 1, or 0 at the first failure (a line is printed).
int set_modelvariables_from_xml(const mxArray* userData, SimStruct* S);

// The entries of BlockConfig.SaveChangeSet, each expression evaluated in
// its MATLAB workspace. 1, or 0 with the message set.
int set_modelvariables_from_changeset(const mxArray* userData, SimStruct* S, const char** message);

// What one change-set entry evaluates to, by the variable's type.
enum class ChangeTarget { Real, Integer, Boolean, Text };

struct ChangeValue {
  double real;
  int integer;
  unsigned char boolean;
  char* text;  // Text only: malloc'ed, the caller frees it
};

// Evaluates one entry's `strvalue` (a String's text is taken as it is).
// 1 with the value, or 0 with the message set; a value that does not fit
// the target (a number that is not finite, an integer out of range) is
// refused with a message naming the variable.
int set_modelvariables_from_changeset_internal(const char* workspace, const mxArray* strvalue,
                                               ChangeTarget target, const char* variable,
                                               ChangeValue* value, const char** message);
