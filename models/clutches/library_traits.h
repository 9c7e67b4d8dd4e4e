// What sets the Drossit library apart from the standard behaviour.
#pragma once

#include "standard_traits.h"

struct LibraryTraits : StandardTraits {
  static constexpr bool messagesEndWithNewline = true;
  static constexpr bool gettersRequireInitialization = true;
  static constexpr double upcomingEventLimitAtInitialize = 1e37;
  static constexpr const char *terminatedByModelText = "fmiEventUpdate: simulation terminated by comp";
  static constexpr bool pendingText = false;
  static constexpr bool compactSolverReports = true;
};
