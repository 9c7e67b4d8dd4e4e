// The result recorder behind "dsres.mat"; switched off in the shipped
// libraries (ModelInstance::resultRecorderOn stays 0).
#pragma once

struct ModelInstance;

struct ResultRecorderState {
  int phase;
};

void resultRecorderPrepare(ModelInstance *instance);
void resultRecorderOpen(ModelInstance *instance, double time, double step, double *DP, double *X, double *F,
                        double *Y, double *U, double *W);
void resultRecorderRow(ModelInstance *instance, double time);
void resultRecorderClose(ModelInstance *instance);
