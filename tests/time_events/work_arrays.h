// Work arrays registered with the runtime, as the FMI layer does.
#pragma once

#include "model_contract.h"
#include "runtime_context.h"

struct WorkArrays {
  double DUSER[duserLength] = {};
  int IUSER[iuserLength] = {};
  WorkArrays() {
    DUSER[duserNextTimeEvent] = 1e100;  // as at the start of an event
    setWorkArrays(DUSER, IUSER);
  }
  double &next() { return DUSER[duserNextTimeEvent]; }
  double &scale() { return DUSER[duserTimeEventScale]; }
};
