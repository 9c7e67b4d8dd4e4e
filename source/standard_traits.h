// The switches by which the shared runtime and FMI layer serve the different
// model libraries, with the standard behaviour. Each library's
// library_traits.h derives LibraryTraits from this and states only what sets
// it apart; the shared code reads LibraryTraits, never the library name.
#pragma once

struct StandardTraits {
  // FMI layer: message texts end with "\n".
  static constexpr bool messagesEndWithNewline = false;
  // FMI layer: getters that evaluate refuse to run before fmiInitialize.
  static constexpr bool gettersRequireInitialization = false;
  // FMI layer: lifecycle lines ("Instantiation succeeded", ...) at status fmiOK.
  static constexpr bool logsLifecycle = false;
  // FMI layer: a time event is upcoming after fmiInitialize when below this.
  static constexpr double upcomingEventLimitAtInitialize = 1e36;
  // FMI layer: the text logged when the model terminates during an event (a
  // library's line ending is added as to every other message text).
  static constexpr const char *terminatedByModelText = "fmiEventUpdate: simulation terminated by model";
  // Logger bridge: pieces collect in the pending text (else each is sent at
  // once and lines go out with "\n" appended).
  static constexpr bool pendingText = true;
  // Runtime: the counted-text reports of the solver print through printLine
  // instead of the typed context channel; selects the solver's report flavour.
  static constexpr bool compactSolverReports = false;
};
