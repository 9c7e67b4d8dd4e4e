// The Drossit coupled clutches through their FMI exports, in the project's
// test host: initial state and time events, the step sources' tolerance, a
// whole run against closed forms and the momentum balance, repeatability,
// and parameters that leave the clutch system without a solution.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fmi_host.h"

namespace {

// Value references: level << 28 | vector << 24 | index.
constexpr fmiValueReference parameter(unsigned i) { return 0x01000000u + i; }
constexpr fmiValueReference state(unsigned i) { return 0x02000000u + i; }
constexpr fmiValueReference output(unsigned i) { return 0x14000000u + i; }
constexpr fmiValueReference derivative(unsigned i) { return 0x23000000u + i; }
constexpr fmiValueReference auxiliary(unsigned level, unsigned i) { return (level << 28) + 0x06000000u + i; }

constexpr size_t nx = 8, ni = 54;

class Drossit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(DROSSIT_FMU)) << fmu.error();
    fmihost::clearLog();
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }

  fmiComponent instantiate(bool loggingOn = false) {
    component = fmi().fmiInstantiateModel("clutches", fmu.description().guid.c_str(), fmihost::callbacks(), loggingOn);
    return component;
  }
  void release() {
    fmi().fmiFreeModelInstance(component);
    component = nullptr;
  }
  fmiStatus initialize(fmiEventInfo &info) {
    info = fmiEventInfo{};
    return fmi().fmiInitialize(component, fmiFalse, 0, &info);
  }
  void setReal(fmiValueReference vr, double value) { ASSERT_EQ(fmi().fmiSetReal(component, &vr, 1, &value), fmiOK); }
  double getReal(fmiValueReference vr) {
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK);
    return value;
  }
  std::vector<double> states() {
    std::vector<double> x(nx);
    EXPECT_EQ(fmi().fmiGetContinuousStates(component, x.data(), nx), fmiOK);
    return x;
  }
  // An event at t as a host handles it: repeated until converged.
  fmiEventInfo eventAt(double t) {
    fmi().fmiSetTime(component, t);
    fmiEventInfo info{};
    for (int i = 0; i < 10 && !info.iterationConverged; ++i) EXPECT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &info), fmiOK);
    return info;
  }

  fmihost::Fmu fmu;
  fmiComponent component = nullptr;
};

TEST_F(Drossit, DescriptionMatchesTheLibrary) {
  const auto &d = fmu.description();
  EXPECT_EQ(d.modelIdentifier, "Drossit");
  EXPECT_EQ(d.guid.size(), 38u);
  EXPECT_EQ(d.numberOfContinuousStates, nx);
  EXPECT_EQ(d.numberOfEventIndicators, ni);
  ASSERT_TRUE(instantiate());
  fmiEventInfo info;
  ASSERT_EQ(initialize(info), fmiOK);
  size_t parameters = 0, outputs = 0;
  for (const auto &v : d.variables) {
    parameters += v.variability == "parameter";
    outputs += v.causality == "output";
    const unsigned vector = (v.valueReference >> 24) & 0xF;
    if (v.type != "Real") continue;
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &v.valueReference, 1, &value), fmiOK) << v.name;
    if (vector == 1) {
      EXPECT_EQ(std::to_string(value), std::to_string(std::stod(v.start))) << v.name;
    }
  }
  EXPECT_EQ(parameters, 35u);  // all but the four that no equation reads
  EXPECT_EQ(outputs, 4u);
  ASSERT_NE(d.find("coupledClutches.clutch2.locked"), nullptr);
  EXPECT_EQ(d.find("coupledClutches.clutch2.locked")->valueReference, auxiliary(2, 38));
}

TEST_F(Drossit, InitialisationFromTheDefaults) {
  ASSERT_TRUE(instantiate());
  fmiEventInfo info;
  ASSERT_EQ(initialize(info), fmiOK);
  EXPECT_EQ(states(), (std::vector<double>{0, 10, 0, -10, 0, 0, 0, 0}));
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(getReal(output(i)), i == 0 ? 10.0 : 0.0);
  EXPECT_TRUE(info.upcomingTimeEvent);
  EXPECT_EQ(info.nextEventTime, 0.4);
  // clutch2 and clutch3 are open before their steps: mode 2, no torque, and
  // their relative acceleration is their sa.
  EXPECT_EQ(getReal(auxiliary(3, 44)), 2.0);
  EXPECT_EQ(getReal(auxiliary(3, 67)), 2.0);
  EXPECT_EQ(getReal(auxiliary(2, 29)), 0.0);
  EXPECT_EQ(getReal(derivative(5)), getReal(auxiliary(2, 35)));
  EXPECT_EQ(getReal(derivative(7)), getReal(auxiliary(2, 58)));
  // clutch1 slides backward (J2 at rest, J1 at 10) with the full normal force.
  EXPECT_EQ(getReal(auxiliary(3, 18)), -1.0);
  EXPECT_NEAR(getReal(auxiliary(2, 21)), 20.0, 1e-4);
}

TEST_F(Drossit, TimeEventsOfTheSteps) {
  ASSERT_TRUE(instantiate());
  fmiEventInfo info;
  ASSERT_EQ(initialize(info), fmiOK);
  info = eventAt(0.4);
  EXPECT_TRUE(info.upcomingTimeEvent);
  EXPECT_EQ(info.nextEventTime, 0.9);
  EXPECT_EQ(getReal(auxiliary(2, 23)), 1.0);   // first step on
  EXPECT_EQ(getReal(auxiliary(2, 47)), 20.0);  // clutch2 normal force
  info = eventAt(0.9);
  EXPECT_FALSE(info.upcomingTimeEvent);
  EXPECT_EQ(getReal(auxiliary(2, 79)), 1.0);
}

// A start time counts as reached within (|time| + scale) * 4e-14 of it.
TEST_F(Drossit, StepSwitchesWithinTheTimeToleranceOnly) {
  struct Case {
    double time;
    bool on;
  };
  for (const Case c : {Case{0.4 - 1e-14, true}, Case{0.4 - 1e-13, false}, Case{0.4, true}}) {
    ASSERT_TRUE(instantiate());
    fmiEventInfo info;
    ASSERT_EQ(initialize(info), fmiOK);
    info = eventAt(c.time);
    EXPECT_EQ(getReal(auxiliary(2, 23)), c.on ? 1.0 : 0.0) << c.time;
    EXPECT_EQ(info.nextEventTime, c.on ? 0.9 : 0.4) << c.time;
    // Between events time passing the start changes nothing.
    fmi().fmiSetTime(component, 0.45);
    EXPECT_EQ(getReal(auxiliary(2, 23)), c.on ? 1.0 : 0.0) << c.time;
    release();
  }
}

// Speeds of J1 and J2 while clutch1 slides backward with the normal force
// 20 sin(2 pi 0.2 t + 1.57) and clutch2, clutch3 are open.
double slidingSpeedJ2(double t) {
  const double w = 6.28318530717959 * 0.2;
  return -(10 / w) * (std::cos(w * t + 1.57) - std::cos(1.57));
}
double slidingSpeedJ1(double t) {
  return 10 + (10 / (6.28318530717959 * 5)) * (1 - std::cos(6.28318530717959 * 5 * t)) - slidingSpeedJ2(t);
}

struct Sample {
  double time;
  std::vector<double> outputs;
};

// Runs 0 to 1.5 s and checks, at every accepted step, the momentum balance
// and the closed forms where they hold.
std::vector<Sample> wholeRun(Drossit &test, const fmihost::FmiFunctions &fmi, fmiComponent c, int *stuckSteps) {
  fmihost::SimulationOptions options;
  options.stopTime = 1.5;
  options.relativeTolerance = 1e-10;
  options.absoluteTolerance = 1e-12;
  options.maxStep = 0.01;
  options.outputs = {output(0), output(1), output(2), output(3)};
  std::vector<Sample> samples;
  double lockedSpeed[3] = {NAN, NAN, NAN};
  const fmiValueReference balance[] = {parameter(3), parameter(17), parameter(24), parameter(31), derivative(1),
                                       auxiliary(2, 28), auxiliary(2, 51), auxiliary(2, 75), auxiliary(2, 0)};
  const auto result = fmihost::simulate(fmi, c, nx, ni, options, [&](const fmihost::StepView &step) {
    samples.push_back({step.time, {step.outputs.begin(), step.outputs.end()}});
    double v[9];
    ASSERT_EQ(fmi.fmiGetReal(c, balance, 9, v), fmiOK);
    EXPECT_NEAR(v[0] * v[4] + v[1] * v[5] + v[2] * v[6] + v[3] * v[7], v[8], 1e-9) << step.time;
    const double t = step.time;
    if (t <= 0.4 && step.kind != fmihost::StepKind::event) {
      EXPECT_NEAR(step.outputs[0], slidingSpeedJ1(t), 1e-6) << t;
      EXPECT_NEAR(step.outputs[1], slidingSpeedJ2(t), 1e-6) << t;
      EXPECT_NEAR(step.outputs[2], 0.0, 1e-9);
      EXPECT_NEAR(step.outputs[3], 0.0, 1e-9);
    }
    if (t > 0.4 && t <= 0.7) {
      EXPECT_NEAR(step.outputs[2], 10 * (t - 0.4), 1e-6) << t;
    }
    // A stuck clutch keeps its relative speed.
    const fmiValueReference modes[] = {auxiliary(3, 18), auxiliary(3, 44), auxiliary(3, 67)};
    double mode[3];
    ASSERT_EQ(fmi.fmiGetReal(c, modes, 3, mode), fmiOK);
    for (int k = 0; k < 3; ++k) {
      const double wRel = step.states[3 + 2 * k];
      if (mode[k] != 0) {
        lockedSpeed[k] = NAN;
      } else if (std::isnan(lockedSpeed[k])) {
        lockedSpeed[k] = wRel;
      } else {
        EXPECT_NEAR(wRel, lockedSpeed[k], 1e-9) << "clutch" << k + 1 << " at " << t;
        ++*stuckSteps;
      }
    }
  });
  (void)test;
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_NEAR(result.endTime, 1.5, 1e-12);
  EXPECT_GE(result.timeEvents.size(), 2u);
  return samples;
}

TEST_F(Drossit, WholeRunFollowsTheDriveTrainsMechanics) {
  EXPECT_NEAR(slidingSpeedJ1(0.2), 8.020790298, 1e-9);
  EXPECT_NEAR(slidingSpeedJ2(0.2), 1.979209702, 1e-9);
  ASSERT_TRUE(instantiate());
  int stuck = 0;
  const auto samples = wholeRun(*this, fmi(), component, &stuck);
  EXPECT_GT(stuck, 0) << "no clutch ever stuck";
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples.back().time, 1.5);
}

// Freeing and instantiating again, or initialising again after
// fmiTerminate, starts from the same state: the same trajectory.
TEST_F(Drossit, RunsRepeatExactly) {
  ASSERT_TRUE(instantiate());
  int stuck = 0;
  const auto first = wholeRun(*this, fmi(), component, &stuck);
  release();
  ASSERT_TRUE(instantiate());
  const auto second = wholeRun(*this, fmi(), component, &stuck);
  ASSERT_EQ(fmi().fmiTerminate(component), fmiOK);
  // A host starts the states where the description says; the clutches'
  // speeds left in the auxiliaries must not matter.
  const std::vector<double> starts = {0, 10, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(fmi().fmiSetContinuousStates(component, starts.data(), nx), fmiOK);
  const auto third = wholeRun(*this, fmi(), component, &stuck);
  for (const auto *again : {&second, &third}) {
    ASSERT_EQ(again->size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ((*again)[i].time, first[i].time);
      EXPECT_EQ((*again)[i].outputs, first[i].outputs) << first[i].time;
    }
  }
}

// With the steps on from the start and every inertia at rest, all three
// clutches stick and the four inertias take the driving torque together.
TEST_F(Drossit, AllClutchesLockedAccelerateTogether) {
  ASSERT_TRUE(instantiate());
  setReal(state(1), 0.0);
  setReal(parameter(1), 0.0);
  setReal(parameter(2), 0.0);
  setReal(parameter(12), 1.5707963267948966);  // driving torque 10 at t = 0
  setReal(parameter(17), 2.0);                 // J2: total inertia 5
  fmiEventInfo info;
  ASSERT_EQ(initialize(info), fmiOK);
  EXPECT_FALSE(info.upcomingTimeEvent);
  for (unsigned mode : {18u, 44u, 67u}) EXPECT_EQ(getReal(auxiliary(3, mode)), 0.0) << mode;
  for (unsigned locked : {12u, 38u, 61u}) EXPECT_EQ(getReal(auxiliary(2, locked)), 1.0) << locked;
  for (unsigned rel : {3u, 5u, 7u}) EXPECT_EQ(getReal(derivative(rel)), 0.0) << rel;
  EXPECT_NEAR(getReal(derivative(1)), 2.0, 1e-12);
  for (unsigned a : {28u, 51u, 75u}) EXPECT_NEAR(getReal(auxiliary(2, a)), 2.0, 1e-12) << a;
  // A stuck clutch transmits its sa: the torque that the inertias behind it
  // need, acting on the inertia before it against the motion.
  EXPECT_NEAR(getReal(auxiliary(2, 3)), -(2 + 1 + 1) * 2.0, 1e-12);
  EXPECT_NEAR(getReal(auxiliary(2, 29)), -(1 + 1) * 2.0, 1e-12);
  EXPECT_NEAR(getReal(auxiliary(2, 52)), -1 * 2.0, 1e-12);
}

// Parameters that leave the clutch system without a solution end
// fmiInitialize with fmiError and the reports, never a hang.
TEST_F(Drossit, UnsolvableClutchSystemFailsTheInitialisation) {
  struct Case {
    const char *what;
    std::vector<std::pair<unsigned, double>> parameters;
  };
  const Case cases[] = {
      {"J1 without inertia", {{3, 0.0}}},
      {"no inertia at all", {{3, 0.0}, {17, 0.0}, {24, 0.0}, {31, 0.0}}},
      {"infinite normal force", {{7, 1e308}, {8, 1e308}}},
  };
  for (const Case &c : cases) {
    fmihost::clearLog();
    ASSERT_TRUE(instantiate(true));
    for (auto [index, value] : c.parameters) setReal(parameter(index), value);
    fmiEventInfo info;
    EXPECT_EQ(initialize(info), fmiError) << c.what;
    EXPECT_TRUE(fmihost::logContains("fmiInitialize: dsblock_ failed, QiErr = 1\n")) << c.what;
    EXPECT_TRUE(fmihost::logContains("ERROR: Finding consistent restart conditions failed at time: ")) << c.what;
    // The solver's report reaches the logger, each line a message of its own.
    EXPECT_TRUE(fmihost::logContains("LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = 0\n")) << c.what;
    EXPECT_TRUE(fmihost::logContains("... NOT ACCEPTING SINCE TOO LARGE RESDIUAL\n")) << c.what;
    release();
  }
}

// Non-finite or huge states give the host a status, never a crash or a
// hang: the equations pass them on, and the integrator gives up on them.
TEST_F(Drossit, BadStatesEndTheRunNotTheProcess) {
  for (double bad : {double(NAN), 1e308, -double(INFINITY)}) {
    ASSERT_TRUE(instantiate());
    fmiEventInfo info;
    ASSERT_EQ(initialize(info), fmiOK);
    std::vector<double> x(nx, bad);
    ASSERT_EQ(fmi().fmiSetContinuousStates(component, x.data(), nx), fmiOK);
    std::vector<double> F(nx);
    const fmiStatus status = fmi().fmiGetDerivatives(component, F.data(), nx);
    EXPECT_TRUE(status == fmiOK || status == fmiDiscard) << bad;
    fmiEventInfo event{};
    const fmiStatus update = fmi().fmiEventUpdate(component, fmiFalse, &event);
    EXPECT_TRUE(update == fmiOK || update == fmiError) << bad;
    fmihost::SimulationOptions options;
    options.stopTime = 1.5;
    const auto result = fmihost::simulateFrom(fmi(), component, nx, ni, info, options);
    if (!std::isfinite(bad)) {
      EXPECT_FALSE(result.ok) << bad;
    }
    release();
  }
}

TEST_F(Drossit, LayerMessagesEndWithANewline) {
  EXPECT_EQ(fmi().fmiInstantiateModel("clutches", "{00000000-0000-0000-0000-000000000000}", fmihost::callbacks(),
                                      fmiTrue),
            nullptr);
  EXPECT_TRUE(fmihost::logContains("Invalid GUID: {00000000-0000-0000-0000-000000000000}, expected " +
                                   fmu.description().guid + "\n"));
  ASSERT_TRUE(instantiate(true));
  fmiEventInfo info{};
  EXPECT_EQ(fmi().fmiEventUpdate(component, fmiFalse, &info), fmiError);
  EXPECT_TRUE(fmihost::logContains("fmiGetEventUpdate: comp is not initialized\n"));
}

TEST_F(Drossit, GettersRequireInitialisation) {
  ASSERT_TRUE(instantiate(true));
  std::vector<double> F(nx);
  EXPECT_EQ(fmi().fmiGetDerivatives(component, F.data(), nx), fmiError);
  EXPECT_TRUE(fmihost::logContains("fmiGetDerivatives: comp is not initialized\n"));
  const fmiValueReference vr = output(0);
  double y;
  EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &y), fmiError);
  EXPECT_TRUE(fmihost::logContains("fmiGetReal: comp is not initialized\n"));
}

}  // namespace
