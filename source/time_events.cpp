#include "time_events.h"

#include <cmath>

#include "messages.h"
#include "model_contract.h"
#include "runtime_context.h"

namespace {
SampleSlot samples[sampleSlotCount];

// Earliest time registered since nextTimeEvent was last reset.
double earliestTimeEvent;

double &nextTimeEvent() { return getWorkDuser()[duserNextTimeEvent]; }
double &timeEventScale() { return getWorkDuser()[duserTimeEventScale]; }

SampleSlot &checkedSlot(int index) {
  if (index < 0 || index >= sampleSlotCount) modelFatalError("Sample index out of range.");
  return samples[index];
}

// A NaN or infinite interval has no sample instants either; treating it as
// non-positive keeps the instant search below finite.
void requirePositiveInterval(double interval) {
  if (!(interval > 0) || std::isinf(interval))
    modelFatalError("Sample did not have positive sample interval");
}

void raiseTimeEventScale(double start) {
  // Written as a test so that a NaN start cannot poison every tolerance.
  if (std::fabs(start) > timeEventScale()) timeEventScale() = std::fabs(start);
}

// Number of the first sample instant not below `from` that lies beyond the
// present time, found directly instead of stepping through every past
// instant (which never ends when the interval is below the time's
// resolution). Returns `from` when the instant `from` is not reached yet.
double firstInstantAfter(double time, double start, double interval, double from) {
  const double limit = time + (std::fabs(time) + timeEventScale()) * 5e-14;
  const auto instant = [&](double n) { return start + interval * n; };
  if (!(limit >= instant(from))) return from;
  double n = std::floor((limit - start) / interval) + 1;
  if (!(n > from)) n = from + 1;
  // The estimate is off by rounding only: a few corrections settle it. The
  // upward search doubles its step, so it ends even for huge values.
  for (int i = 0; i < 4 && n - 1 > from && instant(n - 1) > limit; ++i) n -= 1;
  double step = 1;
  for (int i = 0; i < 2100 && !(instant(n) > limit); ++i, step *= 2) n += step;
  return n;
}

void fireSample(SampleSlot &s, double start, double interval) {
  s.fired = 1;
  registerTimeEvent(start + interval * s.next);
}
}  // namespace

SampleSlot &sampleSlot(int index) { return checkedSlot(index); }

void clearSampleFired() {
  for (SampleSlot &s : samples) s.fired = 0;
}

void registerTimeEvent(double t) {
  double &next = nextTimeEvent();
  const double tol = (std::fabs(t) + timeEventScale()) * 1.3322676295501878e-15;
  if (next >= 1e30) earliestTimeEvent = next;  // a new event: forget older registrations
  if (t >= next + tol) return;                 // a later event is already pending
  if (t < earliestTimeEvent) {
    earliestTimeEvent = t;
    if (next > t + tol) next = t;
  } else if (t <= earliestTimeEvent + tol && t > next) {
    // Within tolerance of the earliest: one event handles them all.
    next = t;
  }
}

double sampleCeil(double a, double b, double c) { return std::ceil((a - b) / c); }

int sampleChecked(double time, double start, double interval, int index, int mode, int event) {
  requirePositiveInterval(interval);
  SampleSlot &s = checkedSlot(index);
  if (mode != 0 || (event && s.counter == 0)) {
    if (mode == 2) return 0;
    raiseTimeEventScale(start);
    const double c = sampleCeil(time > start ? time : start, start, interval);
    if (mode != 0 || s.counter < c) s.counter = c;
  }
  if (!event) return 0;
  // The counter stays where it is, so every iteration of the event sees the
  // instant it has reached.
  s.next = firstInstantAfter(time, start, interval, s.counter);
  fireSample(s, start, interval);
  return s.next > s.counter;
}

int sampleUnchecked(double time, double start, double interval, int index, int initial, int event) {
  requirePositiveInterval(interval);
  SampleSlot &s = checkedSlot(index);
  if (initial || (event && !s.started)) {
    raiseTimeEventScale(start);
    const double c = sampleCeil(time > start ? time : start, start, interval);
    if (initial || s.counter < c) s.counter = c;
  }
  if (!event) return 0;
  const double reached = firstInstantAfter(time, start, interval, s.counter);
  const int hit = reached > s.counter;
  s.counter = s.next = reached;
  fireSample(s, start, interval);
  return hit;
}
