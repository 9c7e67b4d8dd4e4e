// Ctrl-C (SIGINT) and SIGTERM during a run. The interpreter blocks both in
// its own thread and takes them in a thread of its own; while a
// RunInterrupt lives, they reach this thread instead, where a handler only
// sets a flag that the block runner reads at each major step. Handlers and
// signal mask are the interpreter's again once restore() has run.
#pragma once

#include <signal.h>

#include <csignal>

class RunInterrupt {
 public:
  RunInterrupt();
  ~RunInterrupt();
  RunInterrupt(const RunInterrupt&) = delete;
  RunInterrupt& operator=(const RunInterrupt&) = delete;

  // The signal that arrived, 0 until one does.
  const volatile std::sig_atomic_t* flag() const;

  // Gives the signals back to the interpreter. A signal the run did not
  // act on (it came after the last major step) is raised again for the
  // interpreter, so that it is not lost.
  void restore(bool handled);

 private:
  struct sigaction previous_[2];
  bool installed_[2] = {false, false};
  sigset_t previousMask_;
  bool active_ = false;
};
