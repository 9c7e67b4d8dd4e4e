// The part of Simulink's level-2 S-function interface that the block uses:
// the per-block SimStruct and its ss* access. The block's code calls only
// the ss* functions; whatever plays Simulink's part (the MEX glue, a block
// runner, a test) fills and reads the record's members directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

typedef double real_T;
typedef double time_T;
typedef int int_T;
typedef unsigned int uint_T;
typedef int int32_T;
typedef unsigned char boolean_T;
typedef int DTypeId;
typedef const void* const* InputPtrsType;
typedef const real_T* const* InputRealPtrsType;

// Simulink's built-in data type ids (the ones the block declares).
enum : DTypeId {
  SS_DOUBLE = 0,
  SS_SINGLE = 1,
  SS_INT8 = 2,
  SS_UINT8 = 3,
  SS_INT16 = 4,
  SS_UINT16 = 5,
  SS_INT32 = 6,
  SS_UINT32 = 7,
  SS_BOOLEAN = 8,
};

constexpr real_T CONTINUOUS_SAMPLE_TIME = 0.0;

// Bytes of one element of a built-in type; double for anything else.
std::size_t ss_data_type_size(DTypeId type);

// One port: its declared properties and the signal buffer behind it.
struct SimPort {
  int_T width = 0;
  DTypeId dataType = SS_DOUBLE;
  bool directFeedThrough = false;
  bool connected = true;
  std::vector<unsigned char> signal;       // width elements of dataType
  std::vector<const void*> elementPointers;  // one per element, into signal

  // Sizes the buffer for width and dataType, zeroed.
  void layOut();
  // Element k as a double (NaN for a type without a conversion), and back;
  // setElement is false when the value does not fit the type.
  double element(std::size_t k) const;
  bool setElement(std::size_t k, double value);
};

struct SimStruct {
  std::string path;                      // the block's full path
  const char* errorStatus = nullptr;     // set by the block; stops the simulation

  int_T numSFcnParams = 0;               // declared by the block
  int_T sfcnParamsCount = 0;             // given to the block

  std::vector<SimPort> inputs;
  std::vector<SimPort> outputs;

  std::vector<real_T> contStates;        // numContStates entries
  std::vector<real_T> derivatives;       // parallel to contStates
  std::vector<real_T> nonsampledZCs;     // zero-crossing signals
  std::vector<real_T> sampleTimes;
  std::vector<real_T> offsetTimes;
  uint_T options = 0;

  void* userData = nullptr;              // the block's own per-block pointer

  time_T t = 0.0;
  time_T tStart = 0.0;
  time_T tFinal = 10.0;
  bool majorTimeStep = true;
  bool stopRequested = false;
  bool solverNeedsReset = false;
  bool fixedStepSolver = false;
  real_T relTol = 1e-3;
};

// --- Identity and status ---------------------------------------------------
inline const char* ssGetPath(SimStruct* S) { return S->path.c_str(); }
inline void ssSetErrorStatus(SimStruct* S, const char* text) { S->errorStatus = text; }
inline const char* ssGetErrorStatus(SimStruct* S) { return S->errorStatus; }
inline void ssSetUserData(SimStruct* S, void* data) { S->userData = data; }
inline void* ssGetUserData(SimStruct* S) { return S->userData; }

// --- Dialog parameters -----------------------------------------------------
inline void ssSetNumSFcnParams(SimStruct* S, int_T n) { S->numSFcnParams = n; }
inline int_T ssGetNumSFcnParams(SimStruct* S) { return S->numSFcnParams; }
inline int_T ssGetSFcnParamsCount(SimStruct* S) { return S->sfcnParamsCount; }

// --- Ports -----------------------------------------------------------------
bool ssSetNumInputPorts(SimStruct* S, int_T n);
bool ssSetNumOutputPorts(SimStruct* S, int_T n);
inline int_T ssGetNumInputPorts(SimStruct* S) { return static_cast<int_T>(S->inputs.size()); }
inline int_T ssGetNumOutputPorts(SimStruct* S) { return static_cast<int_T>(S->outputs.size()); }

bool ssSetInputPortWidth(SimStruct* S, int_T port, int_T width);
bool ssSetOutputPortWidth(SimStruct* S, int_T port, int_T width);
bool ssSetInputPortDataType(SimStruct* S, int_T port, DTypeId type);
bool ssSetOutputPortDataType(SimStruct* S, int_T port, DTypeId type);
bool ssSetInputPortDirectFeedThrough(SimStruct* S, int_T port, int_T direct);

// Properties of a port that does not exist read as width 0, not connected.
int_T ssGetInputPortWidth(SimStruct* S, int_T port);
int_T ssGetOutputPortWidth(SimStruct* S, int_T port);
DTypeId ssGetInputPortDataType(SimStruct* S, int_T port);
DTypeId ssGetOutputPortDataType(SimStruct* S, int_T port);
int_T ssGetInputPortConnected(SimStruct* S, int_T port);
int_T ssGetOutputPortConnected(SimStruct* S, int_T port);
InputPtrsType ssGetInputPortSignalPtrs(SimStruct* S, int_T port);
InputRealPtrsType ssGetInputPortRealSignalPtrs(SimStruct* S, int_T port);
void* ssGetOutputPortSignal(SimStruct* S, int_T port);
real_T* ssGetOutputPortRealSignal(SimStruct* S, int_T port);

// --- States, zero crossings, sample times, options --------------------------
void ssSetNumContStates(SimStruct* S, int_T n);
inline int_T ssGetNumContStates(SimStruct* S) { return static_cast<int_T>(S->contStates.size()); }
inline real_T* ssGetContStates(SimStruct* S) { return S->contStates.data(); }
inline real_T* ssGetdX(SimStruct* S) { return S->derivatives.data(); }
void ssSetNumNonsampledZCs(SimStruct* S, int_T n);
inline int_T ssGetNumNonsampledZCs(SimStruct* S) {
  return static_cast<int_T>(S->nonsampledZCs.size());
}
inline real_T* ssGetNonsampledZCs(SimStruct* S) { return S->nonsampledZCs.data(); }
void ssSetNumSampleTimes(SimStruct* S, int_T n);
void ssSetSampleTime(SimStruct* S, int_T index, real_T period);
void ssSetOffsetTime(SimStruct* S, int_T index, real_T offset);
inline void ssSetOptions(SimStruct* S, uint_T options) { S->options = options; }

// --- Time, steps and solver --------------------------------------------------
inline time_T ssGetT(SimStruct* S) { return S->t; }
inline time_T ssGetTStart(SimStruct* S) { return S->tStart; }
inline time_T ssGetTFinal(SimStruct* S) { return S->tFinal; }
inline bool ssIsMajorTimeStep(SimStruct* S) { return S->majorTimeStep; }
inline bool ssIsMinorTimeStep(SimStruct* S) { return !S->majorTimeStep; }
inline void ssSetStopRequested(SimStruct* S, int_T stop) { S->stopRequested = stop != 0; }
inline void ssSetSolverNeedsReset(SimStruct* S) { S->solverNeedsReset = true; }
inline bool ssIsFixedStepSolver(SimStruct* S) { return S->fixedStepSolver; }
inline bool ssIsVariableStepSolver(SimStruct* S) { return !S->fixedStepSolver; }
inline real_T ssGetRelTol(SimStruct* S) { return S->relTol; }
