#include "cpu_timer.h"

#include <cstdint>

namespace {
TimerCounterCallback timerCounterCallback;
ClockSource clockSource = std::clock;
double cpuStartStamp;
int cpuStarted;

// Raw clock counts, kept in 64 bits: a 32-bit clock_t wraps (std::clock
// counts microseconds, so within about 72 minutes of CPU time).
std::int64_t clockOffset;
std::int64_t lastClockTicks;
constexpr std::int64_t wrapSpan = std::int64_t{1} << 32;

// CLOCKS_PER_SEC is 1000000 on POSIX, not 1000: convert to milliseconds
// without overflowing on large counts.
std::int64_t toMilliseconds(std::int64_t counts) {
  const std::int64_t perSecond = CLOCKS_PER_SEC;
  return counts / perSecond * 1000 + counts % perSecond * 1000 / perSecond;
}
}  // namespace

void setClockSource(ClockSource source) { clockSource = source ? source : std::clock; }

TimerCounterCallback installTimerCounterCallback(TimerCounterCallback callback) {
  timerCounterCallback = callback;
  return callback;
}

double clockTicks() {
  const std::int64_t c = clockSource();
  if (c < lastClockTicks) {
    if (c == -1) return 0;  // the clock is unavailable
    clockOffset += wrapSpan;
  }
  lastClockTicks = c;
  return static_cast<double>(toMilliseconds(c + clockOffset));
}

double runtimeTimer(double *stamp, int mode) {
  if (timerCounterCallback) return timerCounterCallback(stamp, mode);
  if (mode != 0) return (clockTicks() - (stamp ? *stamp : 0)) * 0.001;
  const double ticks = clockTicks();
  if (stamp) *stamp = ticks;
  return ticks;
}

double cpuTime() {
  // The first call only takes the stamp: it returns seconds like every
  // later call (none have passed), not the stamp itself.
  if (!cpuStarted) {
    runtimeTimer(&cpuStartStamp, 0);
    cpuStarted = 1;
    return 0.0;
  }
  return runtimeTimer(&cpuStartStamp, 1);
}
