// The result recorder behind "dsres.mat": a binary trajectory of the
// instance's signals with one data_2 row per recorded time. The FMI layer
// drives it while ModelInstance::resultRecorderOn is 1; the shipped
// libraries never switch it on.
//
// Signals come from the model's declare_: in each phase the recorder
// publishes recordingContext, and a model that takes part fills it (counts
// in phase 1, names from nextSignal on in phase 3, its data_1 columns in
// phase 5 and its data_2 columns in phase 7). A model that does not take
// part records Time alone.
#pragma once

#include <cstdint>

#include "trajectory.h"

struct ModelInstance;

// Test builds switch recording on at instantiation; nothing else does.
#ifdef RECORD_RESULTS_FROM_START
inline constexpr int resultRecorderInitiallyOn = 1;
#else
inline constexpr int resultRecorderInitiallyOn = 0;
#endif

// Index of each value-reference vector, as in the value references: slot 0
// stays empty.
enum RecordedVector : int {
  recordedParameters = 1,
  recordedStates,
  recordedDerivatives,
  recordedOutputs,
  recordedInputs,
  recordedAuxiliaries,
  recordedVectorSlots
};

// What the recorder publishes for the model's declare_ (module state).
struct RecordingContext {
  int recorderPhase;  // 0 outside a recording step, else 1 to 9
  int constantCount;  // signals with a column in data_1
  int varyingCount;   // signals with a column in data_2
  int aliasCount;     // further rows of name without a column of their own
  int *columnMaps[recordedVectorSlots];  // one entry per vector element
  // Tables of one row per signal; a model may point name and description
  // rows at its own texts, the recorder keeps copies.
  char **names;
  char **descriptions;
  int32_t *dataInfo;  // signalCount x 4, column by column
  int signalCount;
  int nextSignal;
  float *rowBuffer;   // element 0 holds the time
  const double *vectors[recordedVectorSlots];
};
extern RecordingContext recordingContext;

// Per instance. Every table and buffer handed to the trajectory belongs to
// the trajectory; the pointers below only reach into it to fill it.
struct ResultRecorderState {
  Trajectory trajectory;
  MatrixFile file;
  int *columnMaps[recordedVectorSlots];  // owned by the recorder
  char **names;
  char **descriptions;
  int32_t *dataInfo;
  float *constants;  // data_1: 2 x (constantCount + 1), column order
  float *row;        // data_2 row: varyingCount + 1
  int constantCount, varyingCount, aliasCount, signalCount;
  int tablesAllocated;
  int fileOpen;
};

void resultRecorderPrepare(ModelInstance *instance);
void resultRecorderOpen(ModelInstance *instance, double time, double secondTime, double *DP,
                        double *X, double *F, double *Y, double *U, double *W);
void resultRecorderRow(ModelInstance *instance, double time);
// Finishes the file, releases everything and leaves the state cleared; safe
// to call in any state.
void resultRecorderClose(ModelInstance *instance);
