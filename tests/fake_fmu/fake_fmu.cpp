// FakeFmu: a scripted FMI 1.0 model-exchange library for testing hosts.
//
// It exports the 24 functions as "<FAKE_PREFIX>_<function>" (FakeFmu by
// default). FAKE_WITHOUT_GET_REAL leaves out the fmiGetReal export. It serves
// one instance at a time and allocates through the host's callbacks: the
// record, the instance name and the state vector, in that order.
//
// Script: a text file named by the environment variable FAKE_FMU_SCRIPT, read
// at every fmiInstantiateModel (which also restarts the call counts) and at
// the first call of any other function. No variable or no file: all defaults.
// One directive per line; '#' starts a comment; unknown lines are ignored.
//
//   calllog <path>               append one line per call received to <path>:
//                                the function name, then its key arguments
//   states <n>                   number of continuous states (default 0)
//   indicators <n>               number of event indicators (default 0)
//   start <i> <value>            start value of state i (default 0)
//   derivative <i> <value>       constant derivative of state i (default 0)
//   indicator <i> <t> <v> ...    indicator i over time, piecewise linear through
//                                the points (t, v), constant outside (default 1)
//   timeevents <t> ...           time events, ascending; the first one after the
//                                current time is reported as nextEventTime
//   jump <t> <i> <value>         the first event at or after t sets state i to
//                                value and reports stateValuesChanged
//   iterations <n>               each event needs n fmiEventUpdate calls until
//                                iterationConverged (calls in a row form an event)
//   stepevent <call>             that fmiCompletedIntegratorStep call (from 1)
//                                asks for an event
//   terminate <t>                fmiInitialize or an event at or after t requests
//                                terminateSimulation
//   status <function> <call|*> <status>
//                                that call (from 1; * every call) of the function
//                                returns ok, warning, discard, error or fatal
//                                (fmiInstantiateModel returns null above warning)
//   message <function> <call|*> <status> <category|-> <text...>
//                                that call logs the text through the host's logger
//
// Value references: 0 .. states-1 are the states, 1000+i reads indicator i;
// any other reference reads what was last set to it (0 when never set).
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fmi_me.h"

#ifndef FAKE_PREFIX
#define FAKE_PREFIX FakeFmu
#endif
#define FAKE_JOIN2(prefix, name) prefix##_##name
#define FAKE_JOIN(prefix, name) FAKE_JOIN2(prefix, name)
#define FAKE_EXPORT(name) \
  extern "C" __attribute__((visibility("default"))) auto FAKE_JOIN(FAKE_PREFIX, name)

namespace {

constexpr int everyCall = 0;

struct Message {
  std::string function;
  int call;
  fmiStatus status;
  std::string category, text;
};

struct Script {
  std::string callLog;
  size_t states = 0, indicators = 0;
  std::map<size_t, double> start, derivative;
  std::map<size_t, std::vector<std::pair<double, double>>> indicator;
  std::vector<double> timeEvents;
  double jumpTime = INFINITY, jumpValue = 0;
  size_t jumpState = 0;
  int iterations = 1;
  int stepEvent = -1;
  double terminateTime = INFINITY;
  std::map<std::pair<std::string, int>, fmiStatus> statuses;
  std::vector<Message> messages;
};

struct Instance {
  fmiCallbackFunctions host;
  char* name;
  double* x;
};

Script script;
bool scriptRead = false;
FILE* callLog = nullptr;
std::map<std::string, int> callCounts;
Instance* live = nullptr;

// Where scripted messages go: the live instance, or during
// fmiInstantiateModel the logger that call was given.
struct Sender {
  fmiComponent c;
  fmiCallbackLogger logger;
  const char* name;
};
Sender instantiating{};
double currentTime = 0;
int eventRound = 0;  // fmiEventUpdate calls in a row
bool jumped = false;
std::map<fmiValueReference, double> store;

fmiStatus parseStatus(const std::string& word) {
  static const char* const names[] = {"ok", "warning", "discard", "error", "fatal"};
  for (int i = 0; i < 5; ++i)
    if (word == names[i]) return static_cast<fmiStatus>(i);
  return fmiOK;
}

int parseCall(const std::string& word) { return word == "*" ? everyCall : std::atoi(word.c_str()); }

void readScript() {
  script = Script{};
  callCounts.clear();
  eventRound = 0;
  jumped = false;
  store.clear();
  if (callLog) std::fclose(callLog);
  callLog = nullptr;
  scriptRead = true;
  const char* path = std::getenv("FAKE_FMU_SCRIPT");
  std::ifstream in(path ? path : "");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string directive;
    if (!(words >> directive)) continue;
    Script& s = script;
    if (directive == "calllog") {
      words >> s.callLog;
    } else if (directive == "states") {
      words >> s.states;
    } else if (directive == "indicators") {
      words >> s.indicators;
    } else if (directive == "start" || directive == "derivative") {
      size_t i = 0;
      double v = 0;
      if (words >> i >> v) (directive == "start" ? s.start : s.derivative)[i] = v;
    } else if (directive == "indicator") {
      size_t i = 0;
      double t, v;
      words >> i;
      while (words >> t >> v) s.indicator[i].emplace_back(t, v);
    } else if (directive == "timeevents") {
      double t;
      while (words >> t) s.timeEvents.push_back(t);
    } else if (directive == "jump") {
      words >> s.jumpTime >> s.jumpState >> s.jumpValue;
    } else if (directive == "iterations") {
      words >> s.iterations;
    } else if (directive == "stepevent") {
      words >> s.stepEvent;
    } else if (directive == "terminate") {
      words >> s.terminateTime;
    } else if (directive == "status") {
      std::string function, call, status;
      if (words >> function >> call >> status)
        s.statuses[{function, parseCall(call)}] = parseStatus(status);
    } else if (directive == "message") {
      Message m{};
      std::string call, status;
      words >> m.function >> call >> status >> m.category;
      m.status = parseStatus(status);
      m.call = parseCall(call);
      if (m.category == "-") m.category.clear();
      std::getline(words >> std::ws, m.text);
      s.messages.push_back(m);
    }
  }
  if (!script.callLog.empty()) callLog = std::fopen(script.callLog.c_str(), "a");
}

// Counts the call, writes its line to the call log, sends the scripted
// messages and returns the scripted status. `arguments` is the rest of the line.
fmiStatus received(const char* function, const std::string& arguments) {
  if (!scriptRead) readScript();
  if (std::strcmp(function, "fmiEventUpdate") != 0) eventRound = 0;
  const int call = ++callCounts[function];
  if (callLog) {
    std::fprintf(callLog, "%s%s%s\n", function, arguments.empty() ? "" : " ", arguments.c_str());
    std::fflush(callLog);
  }
  const Sender to = live ? Sender{live, live->host.logger, live->name} : instantiating;
  for (const Message& m : script.messages)
    if (m.function == function && (m.call == everyCall || m.call == call) && to.logger)
      to.logger(to.c, to.name, m.status, m.category.c_str(), "%s", m.text.c_str());
  for (int key : {call, everyCall}) {
    auto it = script.statuses.find({function, key});
    if (it != script.statuses.end()) return it->second;
  }
  return fmiOK;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buffer[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

std::string numbers(const double* values, size_t n) {
  std::string text;
  for (size_t i = 0; values && i < n; ++i) text += format(" %.17g", values[i]);
  return text;
}

double indicatorAt(size_t i, double t) {
  auto it = script.indicator.find(i);
  if (it == script.indicator.end() || it->second.empty()) return 1;
  const auto& points = it->second;
  if (t <= points.front().first) return points.front().second;
  for (size_t k = 1; k < points.size(); ++k) {
    auto [t0, v0] = points[k - 1];
    auto [t1, v1] = points[k];
    if (t <= t1) return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
  }
  return points.back().second;
}

bool reached(double t) { return currentTime >= t - 1e-9 * std::fmax(1.0, std::fabs(t)); }

void fillTimeEvent(fmiEventInfo* info) {
  info->upcomingTimeEvent = fmiFalse;
  for (double t : script.timeEvents)
    if (!reached(t)) {
      info->upcomingTimeEvent = fmiTrue;
      info->nextEventTime = t;
      return;
    }
}

bool isLive(fmiComponent c) { return c && c == live; }

// A call for another component than the live one is refused.
fmiStatus checked(fmiComponent c, fmiStatus status) { return isLive(c) ? status : fmiError; }

double readReal(fmiValueReference vr) {
  if (vr < script.states) return live->x[vr];
  if (vr >= 1000 && vr - 1000 < script.indicators) return indicatorAt(vr - 1000, currentTime);
  auto it = store.find(vr);
  return it == store.end() ? 0 : it->second;
}

template <class T>
std::string references(const fmiValueReference vr[], size_t n, const T value[]) {
  std::string text = format("%zu", n);
  for (size_t i = 0; vr && i < n; ++i) {
    text += format(" %u", vr[i]);
    if (value) text += format("=%.17g", static_cast<double>(value[i]));
  }
  return text;
}

template <class T>
fmiStatus setValues(const char* function, fmiComponent c, const fmiValueReference vr[], size_t n,
                    const T value[]) {
  fmiStatus status = checked(c, received(function, references(vr, n, value)));
  if (!isLive(c) || !vr || !value) return status;
  for (size_t i = 0; i < n; ++i) {
    if (vr[i] < script.states)
      live->x[vr[i]] = static_cast<double>(value[i]);
    else
      store[vr[i]] = static_cast<double>(value[i]);
  }
  return status;
}

template <class T>
fmiStatus getValues(const char* function, fmiComponent c, const fmiValueReference vr[], size_t n,
                    T value[]) {
  fmiStatus status = checked(c, received(function, references<T>(vr, n, nullptr)));
  if (!isLive(c) || !vr || !value) return status;
  for (size_t i = 0; i < n; ++i) value[i] = static_cast<T>(readReal(vr[i]));
  return status;
}

void release(Instance* instance) {
  fmiCallbackFreeMemory freeMemory = instance->host.freeMemory;
  if (instance->name) freeMemory(instance->name);
  if (instance->x) freeMemory(instance->x);
  freeMemory(instance);
}

}  // namespace

FAKE_EXPORT(fmiGetModelTypesPlatform)() noexcept -> const char* {
  received("fmiGetModelTypesPlatform", "");
  return "standard32";
}

FAKE_EXPORT(fmiGetVersion)() noexcept -> const char* {
  received("fmiGetVersion", "");
  return "1.0";
}

FAKE_EXPORT(fmiInstantiateModel)(fmiString instanceName, fmiString GUID,
                                 fmiCallbackFunctions functions, fmiBoolean loggingOn) noexcept
    -> fmiComponent {
  if (!live) readScript();  // a refused second instance leaves the live one's script alone
  instantiating = {nullptr, functions.logger, instanceName ? instanceName : ""};
  fmiStatus status = received("fmiInstantiateModel",
                              format("%s %s %d", instanceName ? instanceName : "<null>",
                                     GUID ? GUID : "<null>", loggingOn));
  instantiating = {};
  if (live || status > fmiWarning || !functions.allocateMemory || !functions.freeMemory)
    return nullptr;
  auto* instance = static_cast<Instance*>(functions.allocateMemory(1, sizeof(Instance)));
  if (!instance) return nullptr;
  instance->host = functions;
  const char* name = instanceName ? instanceName : "";
  instance->name = static_cast<char*>(functions.allocateMemory(std::strlen(name) + 1, 1));
  if (instance->name)
    instance->x = static_cast<double*>(functions.allocateMemory(script.states + 1, sizeof(double)));
  if (!instance->x) {
    release(instance);
    return nullptr;
  }
  std::strcpy(instance->name, name);
  for (auto [i, v] : script.start)
    if (i < script.states) instance->x[i] = v;
  currentTime = 0;
  live = instance;
  return instance;
}

FAKE_EXPORT(fmiFreeModelInstance)(fmiComponent c) noexcept -> void {
  received("fmiFreeModelInstance", "");
  if (!isLive(c)) return;
  release(live);
  live = nullptr;
}

FAKE_EXPORT(fmiSetDebugLogging)(fmiComponent c, fmiBoolean loggingOn) noexcept -> fmiStatus {
  return checked(c, received("fmiSetDebugLogging", format("%d", loggingOn)));
}

FAKE_EXPORT(fmiSetTime)(fmiComponent c, fmiReal time) noexcept -> fmiStatus {
  fmiStatus status = checked(c, received("fmiSetTime", format("%.17g", time)));
  if (isLive(c)) currentTime = time;
  return status;
}

FAKE_EXPORT(fmiSetContinuousStates)(fmiComponent c, const fmiReal x[], size_t nx) noexcept
    -> fmiStatus {
  fmiStatus status = checked(c, received("fmiSetContinuousStates",
                                         format("%zu", nx) + numbers(x, nx)));
  if (isLive(c) && x)
    for (size_t i = 0; i < nx && i < script.states; ++i) live->x[i] = x[i];
  return status;
}

FAKE_EXPORT(fmiCompletedIntegratorStep)(fmiComponent c, fmiBoolean* callEventUpdate) noexcept
    -> fmiStatus {
  fmiStatus status =
      checked(c, received("fmiCompletedIntegratorStep", format("t=%.17g", currentTime)));
  if (callEventUpdate)
    *callEventUpdate = callCounts["fmiCompletedIntegratorStep"] == script.stepEvent;
  return status;
}

FAKE_EXPORT(fmiSetReal)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                        const fmiReal value[]) noexcept -> fmiStatus {
  return setValues("fmiSetReal", c, vr, nvr, value);
}

FAKE_EXPORT(fmiSetInteger)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                           const fmiInteger value[]) noexcept -> fmiStatus {
  return setValues("fmiSetInteger", c, vr, nvr, value);
}

FAKE_EXPORT(fmiSetBoolean)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                           const fmiBoolean value[]) noexcept -> fmiStatus {
  return setValues("fmiSetBoolean", c, vr, nvr, value);
}

FAKE_EXPORT(fmiSetString)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                          const fmiString value[]) noexcept -> fmiStatus {
  std::string text = format("%zu", nvr);
  for (size_t i = 0; vr && value && i < nvr; ++i)
    text += format(" %u=", vr[i]) + (value[i] ? value[i] : "<null>");
  return checked(c, received("fmiSetString", text));
}

FAKE_EXPORT(fmiInitialize)(fmiComponent c, fmiBoolean toleranceControlled,
                           fmiReal relativeTolerance, fmiEventInfo* eventInfo) noexcept
    -> fmiStatus {
  fmiStatus status = checked(c, received("fmiInitialize", format("%d %.17g t=%.17g",
                                                                 toleranceControlled,
                                                                 relativeTolerance, currentTime)));
  if (eventInfo) {
    eventInfo->iterationConverged = fmiTrue;
    eventInfo->stateValueReferencesChanged = fmiFalse;
    eventInfo->stateValuesChanged = fmiFalse;
    eventInfo->terminateSimulation = reached(script.terminateTime);
    fillTimeEvent(eventInfo);
  }
  return status;
}

FAKE_EXPORT(fmiGetDerivatives)(fmiComponent c, fmiReal derivatives[], size_t nx) noexcept
    -> fmiStatus {
  fmiStatus status = checked(c, received("fmiGetDerivatives", format("%zu", nx)));
  for (size_t i = 0; derivatives && i < nx && i < script.states; ++i) {
    auto it = script.derivative.find(i);
    derivatives[i] = it == script.derivative.end() ? 0 : it->second;
  }
  return status;
}

FAKE_EXPORT(fmiGetEventIndicators)(fmiComponent c, fmiReal eventIndicators[], size_t ni) noexcept
    -> fmiStatus {
  fmiStatus status = checked(c, received("fmiGetEventIndicators", format("%zu", ni)));
  for (size_t i = 0; eventIndicators && i < ni && i < script.indicators; ++i)
    eventIndicators[i] = indicatorAt(i, currentTime);
  return status;
}

#ifndef FAKE_WITHOUT_GET_REAL
FAKE_EXPORT(fmiGetReal)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                        fmiReal value[]) noexcept -> fmiStatus {
  return getValues("fmiGetReal", c, vr, nvr, value);
}
#endif

FAKE_EXPORT(fmiGetInteger)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                           fmiInteger value[]) noexcept -> fmiStatus {
  return getValues("fmiGetInteger", c, vr, nvr, value);
}

FAKE_EXPORT(fmiGetBoolean)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                           fmiBoolean value[]) noexcept -> fmiStatus {
  return getValues("fmiGetBoolean", c, vr, nvr, value);
}

FAKE_EXPORT(fmiGetString)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                          fmiString value[]) noexcept -> fmiStatus {
  fmiStatus status =
      checked(c, received("fmiGetString", references<double>(vr, nvr, nullptr)));
  for (size_t i = 0; value && i < nvr; ++i) value[i] = "";
  return status;
}

FAKE_EXPORT(fmiEventUpdate)(fmiComponent c, fmiBoolean intermediateResults,
                            fmiEventInfo* eventInfo) noexcept -> fmiStatus {
  fmiStatus status = checked(c, received("fmiEventUpdate", format("%d t=%.17g",
                                                                  intermediateResults,
                                                                  currentTime)));
  if (!isLive(c) || !eventInfo) return status;
  const bool first = eventRound++ == 0;
  const bool jumpNow = first && !jumped && reached(script.jumpTime) &&
                       script.jumpState < script.states;
  if (jumpNow) {
    live->x[script.jumpState] = script.jumpValue;
    jumped = true;
  }
  eventInfo->iterationConverged = eventRound >= script.iterations;
  eventInfo->stateValueReferencesChanged = fmiFalse;
  eventInfo->stateValuesChanged = jumpNow;
  eventInfo->terminateSimulation = reached(script.terminateTime);
  fillTimeEvent(eventInfo);
  return status;
}

FAKE_EXPORT(fmiGetContinuousStates)(fmiComponent c, fmiReal states[], size_t nx) noexcept
    -> fmiStatus {
  fmiStatus status = checked(c, received("fmiGetContinuousStates", format("%zu", nx)));
  for (size_t i = 0; isLive(c) && states && i < nx && i < script.states; ++i)
    states[i] = live->x[i];
  return status;
}

FAKE_EXPORT(fmiGetNominalContinuousStates)(fmiComponent c, fmiReal x_nominal[], size_t nx) noexcept
    -> fmiStatus {
  fmiStatus status = checked(c, received("fmiGetNominalContinuousStates", format("%zu", nx)));
  for (size_t i = 0; x_nominal && i < nx; ++i) x_nominal[i] = 1;
  return status;
}

FAKE_EXPORT(fmiGetStateValueReferences)(fmiComponent c, fmiValueReference vrx[], size_t nx) noexcept
    -> fmiStatus {
  fmiStatus status = checked(c, received("fmiGetStateValueReferences", format("%zu", nx)));
  for (size_t i = 0; vrx && i < nx; ++i) vrx[i] = static_cast<fmiValueReference>(i);
  return status;
}

FAKE_EXPORT(fmiTerminate)(fmiComponent c) noexcept -> fmiStatus {
  return checked(c, received("fmiTerminate", format("t=%.17g", currentTime)));
}
