// The host's hook into the CPU timer. It is compiled into the model library
// itself: symbols of the runtime archive are never exported.
#include "cpu_timer.h"

extern "C" __attribute__((visibility("default"))) TimerCounterCallback setTimerCounterCB(
    TimerCounterCallback callback) {
  return installTimerCounterCallback(callback);
}
