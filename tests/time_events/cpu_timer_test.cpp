// The CPU timer on the process clock (through a scripted clock source) and
// with a host callback in its place.
#include <cstdint>
#include <ctime>
#include <vector>

#include <gtest/gtest.h>

#include "cpu_timer.h"

namespace {

// Raw clock readings handed out one per call.
std::vector<std::clock_t> readings;
std::size_t nextReading;
std::clock_t scriptedClock() { return readings.at(nextReading++); }

void script(std::vector<std::clock_t> values) {
  readings = std::move(values);
  nextReading = 0;
  setClockSource(scriptedClock);
}

constexpr std::clock_t perSecond = CLOCKS_PER_SEC;

TEST(ClockTicks, CountsMilliseconds) {
  script({0, perSecond / 2, 3 * perSecond, 3 * perSecond + perSecond / 1000});
  EXPECT_EQ(clockTicks(), 0);
  EXPECT_EQ(clockTicks(), 500);
  EXPECT_EQ(clockTicks(), 3000);
  EXPECT_EQ(clockTicks(), 3001);
}

TEST(ClockTicks, KeepsIncreasingAcrossAWrap) {
  const std::int64_t span = std::int64_t{1} << 32;
  // An unsigned-style wrap from near 2^32 to a small value, then a signed
  // one (a 32-bit clock_t turning negative), then an unavailable clock.
  script({static_cast<std::clock_t>(span - 2000), 1000, 2000, static_cast<std::clock_t>(-1), 3000});
  const double before = clockTicks();
  const double after = clockTicks();
  EXPECT_GT(after, before);
  EXPECT_EQ(static_cast<std::int64_t>(after), (span + 1000) * 1000 / perSecond);
  EXPECT_GT(clockTicks(), after);
  EXPECT_EQ(clockTicks(), 0);                      // the clock failed: 0, nothing changes
  EXPECT_EQ(static_cast<std::int64_t>(clockTicks()), (span + 3000) * 1000 / perSecond);
}

TEST(ClockTicks, NegativeThirtyTwoBitCountsContinue) {
  script({2147483000, -2147483000});  // a signed 32-bit counter passing 2^31
  const double before = clockTicks();
  EXPECT_GT(clockTicks(), before);
}

TEST(CpuTime, SecondsSinceTheFirstCall) {
  script({5 * perSecond, 7 * perSecond + perSecond / 2, 8 * perSecond});
  EXPECT_EQ(cpuTime(), 0.0);  // seconds like every later call, not a raw stamp
  EXPECT_DOUBLE_EQ(cpuTime(), 2.5);
  EXPECT_DOUBLE_EQ(cpuTime(), 3.0);
}

TEST(RuntimeTimer, StampsAndMeasures) {
  script({2 * perSecond, 4 * perSecond, 5 * perSecond});
  double stamp = 0;
  EXPECT_EQ(runtimeTimer(&stamp, 0), 2000);
  EXPECT_EQ(stamp, 2000);
  EXPECT_DOUBLE_EQ(runtimeTimer(&stamp, 1), 2.0);
  EXPECT_EQ(runtimeTimer(nullptr, 0), 5000);
}

struct CallbackCall {
  double *stamp;
  int mode;
};
std::vector<CallbackCall> callbackCalls;
double hostTimer(double *stamp, int mode) {
  callbackCalls.push_back({stamp, mode});
  return 40.0 + mode;
}

TEST(CpuTime, HostCallbackTakesThePlaceOfTheClock) {
  script({});  // any clock reading would throw
  EXPECT_EQ(installTimerCounterCallback(hostTimer), hostTimer);
  EXPECT_EQ(cpuTime(), 0.0);
  EXPECT_EQ(cpuTime(), 41.0);
  EXPECT_EQ(cpuTime(), 41.0);
  ASSERT_EQ(callbackCalls.size(), 3u);
  EXPECT_EQ(callbackCalls[0].mode, 0);
  EXPECT_EQ(callbackCalls[1].mode, 1);
  EXPECT_NE(callbackCalls[0].stamp, nullptr);
  EXPECT_EQ(callbackCalls[1].stamp, callbackCalls[0].stamp);  // the one start-stamp cell

  double stamp = 0;
  EXPECT_EQ(runtimeTimer(&stamp, 1), 41.0);
  EXPECT_EQ(callbackCalls.back().stamp, &stamp);

  installTimerCounterCallback(nullptr);  // back to the process clock
  script({9 * perSecond});
  EXPECT_EQ(runtimeTimer(&stamp, 0), 9000);
}

TEST(CpuTime, RealProcessClockAdvances) {
  setClockSource(nullptr);
  EXPECT_EQ(cpuTime(), 0.0);
  volatile double sink = 0;
  const std::clock_t until = std::clock() + perSecond / 50;
  while (std::clock() < until) sink = sink + 1;
  const double elapsed = cpuTime();
  EXPECT_GT(elapsed, 0.01);
  EXPECT_LT(elapsed, 5.0);
}

}  // namespace
