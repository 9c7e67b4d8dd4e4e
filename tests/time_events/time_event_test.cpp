// Registration of time events and the sample built-ins.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "captured_messages.h"
#include "fatal_trap.h"
#include "time_events.h"
#include "work_arrays.h"

namespace {

struct Registration {
  double t;
  double next;  // nextTimeEvent afterwards
};

// Each sequence starts from a reset (1e100).
struct RegistrationSequence {
  const char *what;
  double scale;
  Registration steps[5];
};

const RegistrationSequence sequences[] = {
    {"merge within tolerance, earlier replaces, later ignored", 0,
     {{2.0, 2.0}, {2.0 + 1e-15, 2.0 + 1e-15}, {1.0, 1.0}, {3.0, 1.0}, {1.0, 1.0}}},
    {"just outside the tolerance is a separate, later event", 0,
     {{2.0, 2.0}, {2.0 + 4e-15, 2.0}, {2.0 - 4e-15, 2.0 - 4e-15}, {2.0, 2.0 - 4e-15}, {5, 2.0 - 4e-15}}},
    {"the time-event scale widens the tolerance", 1e3,
     {{2.0, 2.0}, {2.0 + 1e-13, 2.0 + 1e-13}, {2.0 - 1e-13, 2.0 + 1e-13}, {2.0 + 1e-11, 2.0 + 1e-13}, {7, 2.0 + 1e-13}}},
    {"NaN and infinity register nothing", 0,
     {{std::numeric_limits<double>::quiet_NaN(), 1e100}, {std::numeric_limits<double>::infinity(), 1e100},
      {0.4, 0.4}, {std::numeric_limits<double>::quiet_NaN(), 0.4}, {0.9, 0.4}}},
};

TEST(RegisterTimeEvent, KeepsTheEarliestAndMergesWithinTolerance) {
  for (const auto &sequence : sequences) {
    WorkArrays work;
    work.scale() = sequence.scale;
    int step = 0;
    for (const Registration &r : sequence.steps) {
      registerTimeEvent(r.t);
      EXPECT_EQ(work.next(), r.next) << sequence.what << ", step " << step++;
    }
  }
}

TEST(RegisterTimeEvent, AResetForgetsEarlierRegistrations) {
  WorkArrays work;
  registerTimeEvent(1.0);
  registerTimeEvent(5.0);
  EXPECT_EQ(work.next(), 1.0);
  work.next() = 1e100;  // the next event
  registerTimeEvent(5.0);
  registerTimeEvent(5.0 + 2e-15);
  EXPECT_EQ(work.next(), 5.0 + 2e-15);
}

// One call of sampleChecked and what it must give.
struct SampleCall {
  double time;
  int mode, event;
  int result;
  double counter, next, registered;  // registered: nextTimeEvent afterwards
};

TEST(SampleChecked, CountsInstantsAndRegistersTheNext) {
  WorkArrays work;
  const SampleCall calls[] = {
      {0.25, 1, 1, 0, 3, 3, 0.3},  // mode 1 sets the counter from the time
      {0.3, 0, 1, 1, 3, 4, 0.4},   // the event at 0.3 is a sample instant
      {0.3, 0, 1, 1, 3, 4, 0.4},   // ... in every iteration of that event
      {0.35, 0, 0, 0, 3, 4, 0.4},  // between events: nothing
      {0.4, 0, 1, 1, 3, 5, 0.5},   // counting on from the counter
      {0.45, 2, 1, 0, 3, 5, 0.5},  // mode 2 returns before touching anything
  };
  for (const SampleCall &c : calls) {
    work.next() = 1e100;
    EXPECT_EQ(sampleChecked(c.time, 0, 0.1, 7, c.mode, c.event), c.result) << "t = " << c.time;
    EXPECT_EQ(sampleSlot(7).counter, c.counter) << "t = " << c.time;
    EXPECT_EQ(sampleSlot(7).next, c.next) << "t = " << c.time;
    if (c.event && c.mode != 2) {
      EXPECT_DOUBLE_EQ(work.next(), c.registered) << "t = " << c.time;
      EXPECT_EQ(sampleSlot(7).fired, 1);
    }
  }
  clearSampleFired();
  EXPECT_EQ(sampleSlot(7).fired, 0);
}

TEST(SampleChecked, FirstEventSetsTheCounterAndRaisesTheScale) {
  WorkArrays work;
  EXPECT_EQ(sampleChecked(-3.0, -2.5, 0.5, 0, 0, 1), 0);  // before its start
  EXPECT_EQ(sampleSlot(0).counter, 0);
  EXPECT_EQ(work.next(), -2.5);
  EXPECT_EQ(work.scale(), 2.5);
  work.next() = 1e100;
  EXPECT_EQ(sampleChecked(-2.5, -2.5, 0.5, 0, 0, 1), 1);  // its start is its first instant
  EXPECT_EQ(work.next(), -2.0);
}

// A sample far into the future of its start finds its instant at once, also
// where stepping through the instants would never end.
TEST(SampleChecked, FindsTheInstantWithoutSteppingThroughThePast) {
  struct Case {
    double time, start, interval;
  } cases[] = {{1e6, 0, 1e-3}, {1e6, 0, 1e-12}, {1e300, 0, 1e-300}, {1e9, 1, 0.1}};
  for (const Case &c : cases) {
    WorkArrays work;
    sampleSlot(1) = {};
    // A counter set once, half an interval in: later events count on from it.
    sampleChecked(c.start + c.interval / 2, c.start, c.interval, 1, 1, 0);
    ASSERT_EQ(sampleSlot(1).counter, 1);
    const int hit = sampleChecked(c.time, c.start, c.interval, 1, 0, 1);
    EXPECT_EQ(hit, 1) << c.time << " " << c.interval;
    EXPECT_GT(c.start + c.interval * sampleSlot(1).next, c.time) << c.interval;
    if (std::isfinite(c.start + c.interval * sampleSlot(1).next) && c.interval > 1e-9) {
      EXPECT_LE(c.start + c.interval * (sampleSlot(1).next - 1),
                c.time + std::fabs(c.time) * 5e-14);
    }
  }
}

TEST(SampleChecked, NaNAndInfiniteTimesEndWithoutAHang) {
  WorkArrays work;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(sampleChecked(nan, 0, 0.1, 2, 1, 1), 0);
  EXPECT_EQ(work.scale(), 0);
  sampleChecked(inf, 0, 0.1, 3, 0, 1);
  sampleUnchecked(inf, 0, 0.1, 4, 0, 1);
  sampleChecked(1.0, nan, 0.1, 5, 1, 1);
  EXPECT_EQ(work.scale(), 0);  // a NaN start does not poison the tolerances
}

TEST(SampleUnchecked, AdvancesItsOwnCounter) {
  WorkArrays work;
  struct Call {
    double time;
    int initial, event, result;
    double counter, registered;
  } calls[] = {
      {0.0, 1, 1, 1, 1, 0.5},  // initialisation at the start: an instant
      {0.5, 0, 1, 1, 2, 1.0},
      {0.5, 0, 1, 0, 2, 1.0},  // a second iteration of the same event no longer sees it
      {0.7, 0, 0, 0, 2, 1.0},
  };
  for (const Call &c : calls) {
    work.next() = 1e100;
    EXPECT_EQ(sampleUnchecked(c.time, 0, 0.5, 9, c.initial, c.event), c.result) << c.time;
    sampleSlot(9).started = 1;
    EXPECT_EQ(sampleSlot(9).counter, c.counter) << c.time;
    EXPECT_EQ(sampleSlot(9).next, c.counter) << c.time;
    if (c.event) {
      EXPECT_EQ(work.next(), c.registered) << c.time;
    }
  }
}

TEST(Sample, BadIntervalsAndIndicesAreFatal) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double interval;
    int index, mode;
    const char *message;
  } cases[] = {
      {0.0, 0, 0, "Sample did not have positive sample interval"},
      {0.0, 0, 2, "Sample did not have positive sample interval"},  // even in mode 2
      {-0.1, 0, 1, "Sample did not have positive sample interval"},
      {nan, 0, 1, "Sample did not have positive sample interval"},
      {inf, 0, 1, "Sample did not have positive sample interval"},
      {0.1, -1, 1, "Sample index out of range."},
      {0.1, sampleSlotCount, 1, "Sample index out of range."},
  };
  for (const Case &c : cases) {
    for (int unchecked = 0; unchecked < 2; ++unchecked) {
      WorkArrays work;
      captured::clear();
      if (unchecked)
        EXPECT_THROW(sampleUnchecked(1.0, 0, c.interval, c.index, c.mode, 1), ModelFatalTrap);
      else
        EXPECT_THROW(sampleChecked(1.0, 0, c.interval, c.index, c.mode, 1), ModelFatalTrap);
      EXPECT_NE(captured::joined().find(c.message), std::string::npos) << captured::joined();
    }
  }
}

TEST(SampleCeil, RoundsTheInstantCountUp) {
  EXPECT_EQ(sampleCeil(0.25, 0, 0.1), 3);
  EXPECT_EQ(sampleCeil(0.3, 0.1, 0.1), 2);
  EXPECT_EQ(sampleCeil(-1, 0, 0.5), -2);
}

}  // namespace
