#include "fatal_capture.h"

#include <gtest/gtest.h>

#include "captured_messages.h"
#include "fatal_trap.h"

std::string fatalMessage(const std::function<void()> &call) {
  captured::clear();
  try {
    call();
  } catch (const ModelFatalTrap &) {
    // The report: the time line, then the message.
    if (captured::lines().size() >= 2) return captured::lines()[1];
    ADD_FAILURE() << "fatal error without its report:\n" << captured::joined();
    return {};
  }
  ADD_FAILURE() << "no fatal model error";
  return {};
}
