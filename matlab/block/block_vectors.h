// The block's state and indicator vectors as the FMU is handed them.
#pragma once

#include <cstddef>

#include "simstruc.h"

// The state vector, or a one-element stand-in when the block has none, so
// that the FMU is never handed a null vector.
inline double* block_states(SimStruct* S, double* dummy) {
  return ssGetNumContStates(S) > 0 ? ssGetContStates(S) : dummy;
}

inline std::size_t block_state_count(SimStruct* S) {
  return static_cast<std::size_t>(ssGetNumContStates(S));
}

// nz: the zero-crossing signals but the last, the time-event slot.
inline std::size_t block_indicator_count(SimStruct* S) {
  return ssGetNumNonsampledZCs(S) > 0 ? static_cast<std::size_t>(ssGetNumNonsampledZCs(S) - 1) : 0;
}
