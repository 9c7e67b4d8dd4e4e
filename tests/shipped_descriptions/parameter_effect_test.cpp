// Every parameter that a shipped description offers is one that a host can
// change: set before fmiInitialize, it reads back changed and something the
// equations compute from it (a state, derivative, output, auxiliary, event
// indicator or the next time event) differs from the default initialisation.
// Each case is a new instance, which fmiInitialize starts from the model's
// defaults; a run without change closes the test to show that nothing
// passes from one case to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fmi_host.h"
#include "shipped_libraries.h"

namespace {

// What an initialised instance shows, bit for bit.
struct Snapshot {
  bool initialised = false;
  std::vector<double> values;
  bool operator==(const Snapshot &other) const {
    return initialised == other.initialised && values.size() == other.values.size() &&
           std::memcmp(values.data(), other.values.data(), values.size() * sizeof(double)) == 0;
  }
};

// Away from the start and inside the bounds, without a sign change.
double changed(const fmihost::ScalarVariable &v) {
  const double start = number(v.start);
  double value = start == 0 ? 0.5 : start * 1.25;
  if (!v.max.empty() && value > number(v.max)) value = start * 0.8;
  return value;
}

class ParameterEffect : public ::testing::TestWithParam<ShippedLibrary> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(fmuPath(GetParam()))) << fmu.error();
    fmihost::Instance instance(fmu.fmi(), "default", fmu.description().guid, false);
    setInputs(fmu.fmi(), instance.get());
    fmihost::SimulationOptions options;
    options.stopTime = GetParam().laterTime;
    const size_t nx = fmu.description().numberOfContinuousStates;
    ASSERT_TRUE(fmihost::simulate(fmu.fmi(), instance.get(), nx, fmu.description().numberOfEventIndicators, options).ok);
    laterStates.resize(nx);
    fmu.fmi().fmiGetContinuousStates(instance.get(), laterStates.data(), nx);
  }

  // A new instance, `vr` set to `value` unless it is null, initialised;
  // `readBack` receives the parameter's value afterwards.
  Snapshot run(const fmiValueReference *vr, double value, double *readBack = nullptr) {
    const fmihost::FmiFunctions &fmi = fmu.fmi();
    const auto &d = fmu.description();
    Snapshot s;
    fmihost::Instance instance(fmi, "effect", d.guid, false);
    if (!instance) return s;
    const fmiComponent c = instance.get();
    setInputs(fmi, c);
    if (vr) {
      EXPECT_EQ(fmi.fmiSetReal(c, vr, 1, &value), fmiOK);
    }
    fmiEventInfo info{};
    s.initialised = fmi.fmiInitialize(c, fmiFalse, 0, &info) <= fmiWarning;
    if (s.initialised) {
      append(fmi, c, s);
      s.values.push_back(info.upcomingTimeEvent ? info.nextEventTime : -1);
      if (vr && readBack) fmi.fmiGetReal(c, vr, 1, readBack);
      // The default start is often a point of rest, where much of the model
      // is multiplied by zero or stuck: look again later, at the states of
      // the default run, after the events up to then.
      fmi.fmiSetTime(c, GetParam().laterTime);
      fmi.fmiSetContinuousStates(c, laterStates.data(), laterStates.size());
      info.iterationConverged = fmiFalse;
      for (int i = 0; i < 10 && !info.iterationConverged; ++i)
        if (fmi.fmiEventUpdate(c, fmiFalse, &info) > fmiWarning) break;
      append(fmi, c, s);
    }
    fmi.fmiTerminate(c);
    return s;
  }

  // Inputs at 1 rather than 0, so that the model moves.
  void setInputs(const fmihost::FmiFunctions &fmi, fmiComponent c) {
    const double one = 1;
    for (const fmihost::ScalarVariable &v : fmu.description().variables)
      if (v.causality == "input") fmi.fmiSetReal(c, &v.valueReference, 1, &one);
  }

  // The states, derivatives, event indicators, outputs and auxiliaries.
  void append(const fmihost::FmiFunctions &fmi, fmiComponent c, Snapshot &s) {
    const auto &d = fmu.description();
    const size_t nx = d.numberOfContinuousStates, ni = d.numberOfEventIndicators;
    std::vector<double> x(nx), f(nx), z(ni);
    fmi.fmiGetContinuousStates(c, x.data(), nx);
    fmi.fmiGetDerivatives(c, f.data(), nx);
    fmi.fmiGetEventIndicators(c, z.data(), ni);
    std::vector<fmiValueReference> refs;
    for (unsigned i = 0; i < GetParam().outputs; ++i) refs.push_back(reference(3, outputs, i));
    for (unsigned i = 0; i < GetParam().auxiliaries; ++i) refs.push_back(reference(3, auxiliaries, i));
    std::vector<double> yw(refs.size());
    EXPECT_EQ(fmi.fmiGetReal(c, refs.data(), refs.size(), yw.data()), fmiOK);
    for (const auto *part : {&x, &f, &z, &yw}) s.values.insert(s.values.end(), part->begin(), part->end());
  }

  fmihost::Fmu fmu;
  std::vector<double> laterStates;  // of the default run at laterTime
};

TEST_P(ParameterEffect, EveryDescribedParameterTakesEffect) {
  const Snapshot defaults = run(nullptr, 0);
  ASSERT_TRUE(defaults.initialised);
  std::vector<std::string> ignored;
  size_t parameters = 0;
  for (const fmihost::ScalarVariable &v : fmu.description().variables) {
    if (v.variability != "parameter") continue;
    ++parameters;
    const double value = changed(v);
    double readBack = NAN;
    const Snapshot s = run(&v.valueReference, value, &readBack);
    if (s.initialised) {
      EXPECT_EQ(readBack, value) << v.name;
    }
    if (s == defaults) ignored.push_back(v.name);
  }
  EXPECT_GT(parameters, 0u);
  std::string names;
  for (const std::string &name : ignored) names += " " + name;
  EXPECT_TRUE(ignored.empty()) << ignored.size() << " parameters change nothing:" << names;
  // The comparison is sound only if an unchanged run repeats exactly.
  EXPECT_TRUE(run(nullptr, 0) == defaults);
}

INSTANTIATE_TEST_SUITE_P(Fmus, ParameterEffect, ::testing::ValuesIn(shippedLibraries),
                         [](const auto &info) { return std::string(info.param.identifier); });

}  // namespace
