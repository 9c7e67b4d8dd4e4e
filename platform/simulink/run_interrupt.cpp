#include "run_interrupt.h"

#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int signals[2] = {SIGINT, SIGTERM};

volatile std::sig_atomic_t raised = 0;

// Async-signal-safe: it stores the signal and nothing else.
extern "C" void noteSignal(int signal) { raised = signal; }

}  // namespace

RunInterrupt::RunInterrupt() {
  raised = 0;
  struct sigaction action = {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigset_t mask;
  sigemptyset(&mask);
  for (int k = 0; k < 2; ++k) {
    installed_[k] = sigaction(signals[k], &action, &previous_[k]) == 0;
    if (installed_[k]) sigaddset(&mask, signals[k]);
  }
  active_ = pthread_sigmask(SIG_UNBLOCK, &mask, &previousMask_) == 0;
}

RunInterrupt::~RunInterrupt() { restore(true); }

const volatile std::sig_atomic_t* RunInterrupt::flag() const { return &raised; }

void RunInterrupt::restore(bool handled) {
  // The mask first: from then on the signals go to the interpreter's
  // thread again, not to this handler.
  if (active_) pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  active_ = false;
  for (int k = 0; k < 2; ++k) {
    if (installed_[k]) sigaction(signals[k], &previous_[k], nullptr);
    installed_[k] = false;
  }
  const int pending = raised;
  raised = 0;
  if (!handled && pending != 0) kill(getpid(), pending);
}
