// The CPU-time built-in. A host may take over the timer through the
// exported setTimerCounterCB; otherwise it reads the process clock.
#pragma once

#include <ctime>

extern "C" {
// Receives the stamp cell (may be null) and the mode of runtimeTimer.
typedef double (*TimerCounterCallback)(double *stamp, int mode);
}

// Seconds since the first call (which returns 0).
double cpuTime();
// Mode 0: stores the clock reading into stamp (when given) and returns it;
// else returns the seconds elapsed since stamp.
double runtimeTimer(double *stamp, int mode);
// The process clock in milliseconds, continued past a wrap of its counter.
double clockTicks();
// Installs the host's timer (null gives the process clock back); returns it.
TimerCounterCallback installTimerCounterCallback(TimerCounterCallback callback);

// Test seam: the clock source that clockTicks reads (null: std::clock).
using ClockSource = std::clock_t (*)();
void setClockSource(ClockSource source);
