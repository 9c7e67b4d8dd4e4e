// Time events and the timer hook seen by a host through the FMI exports of
// a small model library.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fmi_me.h"

namespace {

void ignoreLog(fmiComponent, fmiString, fmiStatus, fmiString, fmiString, ...) {}

// The library's exports, bound by name as a host binds them.
struct TimedLibrary {
  void *handle = dlopen(TIMED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  template <typename F>
  F bind(const char *name) {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  fmiInstantiateModelType instantiate = bind<fmiInstantiateModelType>("TimedEvents_fmiInstantiateModel");
  fmiSetRealType setReal = bind<fmiSetRealType>("TimedEvents_fmiSetReal");
  fmiGetRealType getReal = bind<fmiGetRealType>("TimedEvents_fmiGetReal");
  fmiSetTimeType setTime = bind<fmiSetTimeType>("TimedEvents_fmiSetTime");
  fmiInitializeType initialize = bind<fmiInitializeType>("TimedEvents_fmiInitialize");
  fmiEventUpdateType eventUpdate = bind<fmiEventUpdateType>("TimedEvents_fmiEventUpdate");
  fmiTerminateType terminate = bind<fmiTerminateType>("TimedEvents_fmiTerminate");
  fmiFreeModelInstanceType freeInstance = bind<fmiFreeModelInstanceType>("TimedEvents_fmiFreeModelInstance");
  fmiComponent c = nullptr;

  void start(double first, double second) {
    ASSERT_NE(handle, nullptr) << dlerror();
    const fmiCallbackFunctions callbacks = {ignoreLog, std::calloc, std::free};
    c = instantiate("timed", TIMED_GUID, callbacks, fmiFalse);
    ASSERT_NE(c, nullptr);
    const fmiValueReference parameters[] = {0x01000000u, 0x01000001u};
    const fmiReal times[] = {first, second};
    ASSERT_EQ(setReal(c, parameters, 2, times), fmiOK);
  }
  ~TimedLibrary() {
    if (c) terminate(c), freeInstance(c);
  }
};

constexpr double none = -7.0;  // what the host passes in nextEventTime

struct TimeEventCase {
  const char *what;
  double first, second;
  std::vector<double> reported;  // next event after fmiInitialize, then after each event
};

const TimeEventCase cases[] = {
    {"two events in order", 0.4, 0.9, {0.4, 0.9}},
    {"registration order does not matter", 0.9, 0.4, {0.4, 0.9}},
    {"times within tolerance merge into the later", 0.4, std::nextafter(std::nextafter(0.4, 1.0), 1.0),
     {std::nextafter(std::nextafter(0.4, 1.0), 1.0)}},
    {"a time already passed is not booked", 0.0, 0.9, {0.9}},
    {"no time events", -1, 0.0, {}},
};

void PrintTo(const TimeEventCase &c, std::ostream *out) { *out << c.what; }

class HostSeesTimeEvents : public ::testing::TestWithParam<TimeEventCase> {};

TEST_P(HostSeesTimeEvents, AfterInitializeAndEachEvent) {
  const TimeEventCase &t = GetParam();
  TimedLibrary lib;
  lib.start(t.first, t.second);
  fmiEventInfo info{};
  info.nextEventTime = none;
  ASSERT_EQ(lib.initialize(lib.c, fmiFalse, 0.0, &info), fmiOK);
  for (std::size_t i = 0; i <= t.reported.size(); ++i) {
    if (i == t.reported.size()) {
      EXPECT_FALSE(info.upcomingTimeEvent) << "step " << i;
      EXPECT_EQ(info.nextEventTime, none) << "left as the host passed it";
      break;
    }
    ASSERT_TRUE(info.upcomingTimeEvent) << "step " << i;
    EXPECT_EQ(info.nextEventTime, t.reported[i]) << "step " << i;
    ASSERT_EQ(lib.setTime(lib.c, info.nextEventTime), fmiOK);
    info = fmiEventInfo{};
    info.nextEventTime = none;
    ASSERT_EQ(lib.eventUpdate(lib.c, fmiFalse, &info), fmiOK);
    EXPECT_TRUE(info.iterationConverged);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostSeesTimeEvents, ::testing::ValuesIn(cases),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

std::vector<int> timerModes;
double hostTimer(double *, int mode) {
  timerModes.push_back(mode);
  return 40.0 + mode;
}

TEST(TimerHook, InstalledThroughTheExport) {
  TimedLibrary lib;
  using Timer = double (*)(double *, int);
  using Install = Timer (*)(Timer);
  const auto install = lib.bind<Install>("setTimerCounterCB");
  ASSERT_NE(install, nullptr);
  EXPECT_EQ(install(hostTimer), hostTimer);
  lib.start(0.4, 0.9);
  fmiEventInfo info{};
  ASSERT_EQ(lib.initialize(lib.c, fmiFalse, 0.0, &info), fmiOK);
  ASSERT_EQ(lib.setTime(lib.c, 0.1), fmiOK);
  const fmiValueReference output = 0x14000000u;
  fmiReal cpu = 0;
  ASSERT_EQ(lib.getReal(lib.c, &output, 1, &cpu), fmiOK);
  EXPECT_EQ(cpu, 41.0);  // the host's timer, in mode 1 after the first call
  ASSERT_FALSE(timerModes.empty());
  EXPECT_EQ(timerModes.front(), 0);
}

}  // namespace
