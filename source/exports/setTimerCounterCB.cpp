// The host's hook into the CPU timer. It is compiled into the model library
// itself: symbols of the runtime archive are never exported.
#include "cpu_timer.h"
#include "fmi_export.h"

FMI_EXPORT TimerCounterCallback setTimerCounterCB(TimerCounterCallback callback) {
  return installTimerCounterCallback(callback);
}
