// Time events and the sample built-ins. The next time event lives in
// DUSER[2] and the time-event scale in DUSER[3] of the instance's work
// arrays, where the FMI layer reads the event it reports to the host.
#pragma once

void registerTimeEvent(double t);

// sample(start, interval): 1 at a sample instant, else 0. Mode 1 (re)sets
// the sample's counter from the time, mode 2 returns 0 where it would.
int sampleChecked(double time, double start, double interval, int index, int mode, int event);
// The older form: it advances its own counter and leaves the started flag
// to the generated code.
int sampleUnchecked(double time, double start, double interval, int index, int initial, int event);
double sampleCeil(double a, double b, double c);

// Per-sample state, indexed by the sample's index (0 .. sampleSlotCount-1).
struct SampleSlot {
  double counter;  // number of the sample instant reached
  double next;     // number of the next instant
  int fired;       // the sample registered its next instant in this event
  int started;     // set by generated code once the counter is set
};
constexpr int sampleSlotCount = 256;
SampleSlot &sampleSlot(int index);
// For a model's clearSampleFlags: clears every fired flag.
void clearSampleFired();
