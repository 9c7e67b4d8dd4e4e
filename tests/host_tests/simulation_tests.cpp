// The simulation driver against scripted models: events of each kind at
// the right times, the event iteration, re-read states, termination and
// failing calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_fmu_fixture.h"
#include "fmi_host.h"

using namespace fmihost;

namespace {

struct Observed {
  StepKind kind;
  double time;
  std::vector<double> states, outputs;
};

struct FakeRun {
  SimulationResult result;
  std::vector<Observed> steps;
};

// One state x(0) = 1 with dx/dt = 2, one indicator crossing zero at t = 0.5,
// time events at 0.25 and 0.75.
const char* baseScript =
    "states 1\nstart 0 1\nderivative 0 2\n"
    "indicators 1\nindicator 0  0 -1  1 1\n"
    "timeevents 0.25 0.75\n";

FakeRun simulateFake(const FakeScript&, size_t nx, size_t ni, SimulationOptions options = {}) {
  ModelLibrary library;
  EXPECT_TRUE(library.load(FAKE_FMU_LIBRARY, "FakeFmu")) << library.error();
  Instance instance(library.fmi(), "sim", fakeGuid, false);
  EXPECT_TRUE(instance);
  FakeRun run;
  run.result = simulate(library.fmi(), instance.get(), nx, ni, options, [&](const StepView& s) {
    run.steps.push_back({s.kind, s.time, {s.states.begin(), s.states.end()},
                         {s.outputs.begin(), s.outputs.end()}});
  });
  return run;
}

// Observed times never go back; the first point is the initial one.
void expectOrderedSteps(const FakeRun& run) {
  ASSERT_FALSE(run.steps.empty());
  EXPECT_EQ(run.steps.front().kind, StepKind::initial);
  for (size_t i = 1; i < run.steps.size(); ++i) {
    EXPECT_GE(run.steps[i].time, run.steps[i - 1].time) << i;
    if (run.steps[i].kind == StepKind::step) {
      EXPECT_GT(run.steps[i].time, run.steps[i - 1].time);
    }
  }
}

}  // namespace

TEST(Simulation, StateAndTimeEventsFireAtTheirTimes) {
  FakeScript script(baseScript);
  SimulationOptions options;
  options.outputs = {0, 1000};
  FakeRun run = simulateFake(script, 1, 1, options);
  ASSERT_TRUE(run.result.ok) << run.result.error;
  EXPECT_EQ(run.result.timeEvents, (std::vector<double>{0.25, 0.75}));
  ASSERT_EQ(run.result.stateEvents.size(), 1u);
  EXPECT_NEAR(run.result.stateEvents[0], 0.5, 1e-9);
  EXPECT_TRUE(run.result.stepEvents.empty());
  EXPECT_FALSE(run.result.terminated);
  EXPECT_EQ(run.result.endTime, 1.0);
  EXPECT_NEAR(run.steps.back().states[0], 3.0, 1e-9);
  expectOrderedSteps(run);

  // The model saw one event update at each event time, and a completed
  // step for every accepted step.
  const std::vector<std::string> updates = script.calls("fmiEventUpdate");
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_EQ(updates[0], "fmiEventUpdate 0 t=0.25");
  EXPECT_EQ(updates[2], "fmiEventUpdate 0 t=0.75");
  EXPECT_EQ(script.calls("fmiCompletedIntegratorStep").size(), run.result.steps);

  // Outputs are read at every observed point: x itself and the indicator.
  size_t events = 0;
  for (const Observed& s : run.steps) {
    EXPECT_NEAR(s.outputs[0], s.states[0], 1e-12);
    EXPECT_NEAR(s.outputs[1], 2 * s.time - 1, 1e-12);
    EXPECT_NEAR(s.states[0], 1 + 2 * s.time, 1e-9);
    events += s.kind == StepKind::event;
  }
  EXPECT_EQ(events, 3u);
}

// Output times are met exactly, between and at events alike; those outside
// the run are ignored, and the events still come at their own times.
TEST(Simulation, StepsEndExactlyAtEveryOutputTime) {
  FakeScript script(baseScript);
  SimulationOptions options;
  options.outputs = {0};
  for (int k = 0; k <= 10; ++k) options.outputTimes.push_back(k / 10.0);
  options.outputTimes.insert(options.outputTimes.begin() + 3, 0.25);  // the first time event
  options.outputTimes.push_back(1.5);                                 // after the end
  FakeRun run = simulateFake(script, 1, 1, options);
  ASSERT_TRUE(run.result.ok) << run.result.error;
  EXPECT_EQ(run.result.timeEvents, (std::vector<double>{0.25, 0.75}));
  ASSERT_EQ(run.result.stateEvents.size(), 1u);
  EXPECT_NEAR(run.result.stateEvents[0], 0.5, 1e-9);
  EXPECT_EQ(run.result.endTime, 1.0);
  expectOrderedSteps(run);
  for (double time : options.outputTimes) {
    auto at = std::find_if(run.steps.begin(), run.steps.end(),
                           [&](const Observed& s) { return s.time == time; });
    if (time > 1) {
      EXPECT_EQ(at, run.steps.end());
      continue;
    }
    ASSERT_NE(at, run.steps.end()) << time;
    EXPECT_EQ(at->kind, time == 0 ? StepKind::initial : StepKind::step) << time;
    EXPECT_NEAR(at->outputs[0], 1 + 2 * time, 1e-9) << time;
  }
}

TEST(Simulation, ModelWithoutStatesStillMeetsItsEvents) {
  FakeScript script("indicators 2\nindicator 0  0 1  1 -1\nindicator 1  0 -3  1 1\ntimeevents 0.1\n");
  FakeRun run = simulateFake(script, 0, 2);
  ASSERT_TRUE(run.result.ok) << run.result.error;
  EXPECT_EQ(run.result.timeEvents, std::vector<double>{0.1});
  ASSERT_EQ(run.result.stateEvents.size(), 2u);
  EXPECT_NEAR(run.result.stateEvents[0], 0.5, 1e-9);
  EXPECT_NEAR(run.result.stateEvents[1], 0.75, 1e-9);
  EXPECT_TRUE(run.steps.back().states.empty());
}

TEST(Simulation, StatesChangedByAnEventAreReadAgain) {
  FakeScript script(std::string(baseScript) + "jump 0.5 0 10\n");
  FakeRun run = simulateFake(script, 1, 1);
  ASSERT_TRUE(run.result.ok) << run.result.error;
  auto atEvent = std::find_if(run.steps.begin(), run.steps.end(), [](const Observed& s) {
    return s.kind == StepKind::event && std::abs(s.time - 0.5) < 1e-6;
  });
  ASSERT_NE(atEvent, run.steps.end());
  EXPECT_EQ(atEvent->states[0], 10.0);
  EXPECT_NEAR(run.steps.back().states[0], 11.0, 1e-9);
  EXPECT_EQ(script.calls("fmiGetContinuousStates").size(), 2u);  // start, after the jump
}

TEST(Simulation, EventUpdateIsRepeatedUntilTheIterationConverges) {
  FakeScript script(std::string(baseScript) + "iterations 3\n");
  FakeRun run = simulateFake(script, 1, 1);
  ASSERT_TRUE(run.result.ok) << run.result.error;
  EXPECT_EQ(script.calls("fmiEventUpdate").size(), 9u);

  script.set(std::string(baseScript) + "iterations 1000\n");
  SimulationOptions options;
  options.maxEventIterations = 50;
  FakeRun endless = simulateFake(script, 1, 1, options);
  EXPECT_FALSE(endless.result.ok);
  EXPECT_EQ(endless.result.error, "event iteration did not converge at t = 0.250000");
  EXPECT_EQ(script.calls("fmiEventUpdate").size(), 9u + 50u);
}

TEST(Simulation, StepEventRequestedByCompletedIntegratorStep) {
  FakeScript script("states 1\nderivative 0 1\nstepevent 3\n");
  SimulationOptions options;
  options.maxStep = 0.05;
  FakeRun run = simulateFake(script, 1, 0, options);
  ASSERT_TRUE(run.result.ok) << run.result.error;
  ASSERT_EQ(run.result.stepEvents.size(), 1u);
  std::vector<double> stepTimes;
  for (const Observed& s : run.steps)
    if (s.kind == StepKind::step) stepTimes.push_back(s.time);
  ASSERT_GE(stepTimes.size(), 3u);
  EXPECT_EQ(run.result.stepEvents[0], stepTimes[2]);
  EXPECT_EQ(script.calls("fmiEventUpdate").size(), 1u);
  EXPECT_LE(stepTimes[0], 0.05 + 1e-15);
}

TEST(Simulation, TerminateRequestEndsTheRun) {
  const struct {
    const char* directive;
    double endTime;
    size_t updates;
  } cases[] = {
      {"terminate 0\n", 0.0, 0},      // at fmiInitialize
      {"terminate 0.2\n", 0.25, 1},   // at the first time event
      {"terminate 0.5\n", 0.5, 2},    // at the state event
  };
  for (const auto& c : cases) {
    FakeScript script(std::string(baseScript) + c.directive);
    FakeRun run = simulateFake(script, 1, 1);
    EXPECT_TRUE(run.result.ok) << c.directive << run.result.error;
    EXPECT_TRUE(run.result.terminated) << c.directive;
    EXPECT_NEAR(run.result.endTime, c.endTime, 1e-9) << c.directive;
    EXPECT_EQ(script.calls("fmiEventUpdate").size(), c.updates) << c.directive;
    // Nothing is integrated after the request.
    const std::vector<std::string> calls = script.calls();
    const char* request = c.updates ? "fmiEventUpdate" : "fmiInitialize";
    auto last = std::find_if(calls.rbegin(), calls.rend(),
                             [&](const std::string& line) { return line.rfind(request, 0) == 0; });
    ASSERT_NE(last, calls.rend()) << c.directive;
    for (auto later = calls.rbegin(); later != last; ++later)
      for (const char* integrating : {"fmiGetDerivatives", "fmiCompletedIntegratorStep"})
        EXPECT_NE(later->rfind(integrating, 0), 0u) << c.directive << *later;
  }
}

TEST(Simulation, AFailingCallEndsTheRunWithItsName) {
  const struct {
    const char* directive;
    const char* error;
  } cases[] = {
      {"status fmiInitialize 1 error\n", "fmiInitialize returned fmiError at t = 0"},
      {"status fmiGetDerivatives 4 error\n", "fmiGetDerivatives returned fmiError"},
      {"status fmiGetEventIndicators 6 fatal\n", "fmiGetEventIndicators returned fmiFatal"},
      {"status fmiEventUpdate 1 error\n", "fmiEventUpdate returned fmiError at t = 0.25"},
      {"status fmiCompletedIntegratorStep 2 error\n", "fmiCompletedIntegratorStep returned fmiError"},
      {"status fmiGetReal 1 error\n", "fmiGetReal returned fmiError at t = 0"},
      {"status fmiSetContinuousStates 3 error\n", "fmiSetContinuousStates returned fmiError"},
      {"status fmiGetDerivatives * discard\n", "CVODE failed at t = 0.000000: CVode: "},
      {"", "too many steps or events before t = "},
  };
  for (const auto& c : cases) {
    FakeScript script(std::string(baseScript) + c.directive);
    SimulationOptions options;
    options.outputs = {0};
    options.maxStep = 0.01;
    options.maxSteps = 60;  // reaches the first events, not the end
    FakeRun run = simulateFake(script, 1, 1, options);
    EXPECT_FALSE(run.result.ok) << c.directive;
    EXPECT_NE(run.result.error.find(c.error), std::string::npos)
        << c.directive << run.result.error;
    EXPECT_FALSE(run.result.terminated);
  }
}

TEST(Simulation, DiscardedDerivativesMakeTheIntegratorRetry) {
  FakeScript script(std::string(baseScript) + "status fmiGetDerivatives 5 discard\n"
                                              "status fmiInitialize 1 warning\n");
  FakeRun run = simulateFake(script, 1, 1);
  ASSERT_TRUE(run.result.ok) << run.result.error;
  EXPECT_EQ(run.result.worstStatus, fmiDiscard);
  EXPECT_NEAR(run.steps.back().states[0], 3.0, 1e-9);
}

// A host that initialises the instance itself hands over what fmiInitialize
// reported: its pending time event is kept.
TEST(Simulation, SimulateFromAnInstanceTheCallerInitialised) {
  FakeScript script(baseScript);
  ModelLibrary library;
  ASSERT_TRUE(library.load(FAKE_FMU_LIBRARY, "FakeFmu"));
  Instance instance(library.fmi(), "sim", fakeGuid, false);
  fmiEventInfo events{};
  ASSERT_EQ(library.fmi().fmiInitialize(instance.get(), fmiFalse, 0, &events), fmiOK);
  const double x = 5;
  library.fmi().fmiSetContinuousStates(instance.get(), &x, 1);
  SimulationResult result = simulateFrom(library.fmi(), instance.get(), 1, 1, events, {});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.timeEvents, (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(script.calls("fmiInitialize").size(), 1u);
  double end = 0;
  library.fmi().fmiGetContinuousStates(instance.get(), &end, 1);
  EXPECT_NEAR(end, 7.0, 1e-9);
}
