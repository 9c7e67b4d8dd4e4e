// What sets the Velkoran library apart from the other model libraries; the
// shared runtime and FMI layer read these switches, never the library name.
#pragma once

namespace traits {
// FMI layer: message texts end with "\n".
inline constexpr bool messagesEndWithNewline = false;
// FMI layer: getters that evaluate refuse to run before fmiInitialize.
inline constexpr bool gettersRequireInitialization = false;
// FMI layer: lifecycle lines ("Instantiation succeeded", ...) at status fmiOK.
inline constexpr bool logsLifecycle = false;
// FMI layer: a time event is upcoming after fmiInitialize when below this.
inline constexpr double upcomingEventLimitAtInitialize = 1e36;
// FMI layer: the text logged when the model terminates during an event.
inline constexpr const char *terminatedByModelText = "fmiEventUpdate: simulation terminated by model";
// Logger bridge: pieces collect in the pending text (else each is sent at once
// and lines go out with "\n" appended).
inline constexpr bool pendingText = true;
// Runtime: the counted-text reports of the solver print through printLine
// instead of the typed context channel; selects the solver's report flavour.
inline constexpr bool compactSolverReports = false;
}  // namespace traits
