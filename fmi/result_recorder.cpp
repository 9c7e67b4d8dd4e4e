#include "result_recorder.h"

// Placeholder until the recorder is in place: nothing switches it on.
void resultRecorderPrepare(ModelInstance *) {}
void resultRecorderOpen(ModelInstance *, double, double, double *, double *, double *, double *, double *,
                        double *) {}
void resultRecorderRow(ModelInstance *, double) {}
void resultRecorderClose(ModelInstance *) {}
