// A Real that is not finite never reaches a model: fmiSetReal refuses NaN
// and both infinities for every described parameter before fmiInitialize
// and for the states and inputs after it, naming the value reference, and
// the model then computes exactly what it computes without the attempts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fmi_host.h"
#include "shipped_libraries.h"

namespace {

constexpr double nonFinite[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};

std::string refusal(fmiValueReference vr, double value) {
  const char* text = std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
  return "fmiSetReal: cannot set #r" + std::to_string(vr) + "# to " + text +
         ", a value that is not finite";
}

class NonFiniteValues : public ::testing::TestWithParam<ShippedLibrary> {
 protected:
  void SetUp() override { ASSERT_TRUE(fmu.open(fmuPath(GetParam()))) << fmu.error(); }
  const fmihost::FmiFunctions& fmi() const { return fmu.fmi(); }

  std::vector<fmiValueReference> references(bool (*wanted)(const fmihost::ScalarVariable&)) const {
    std::vector<fmiValueReference> refs;
    for (const fmihost::ScalarVariable& v : fmu.description().variables)
      if (v.type == "Real" && wanted(v)) refs.push_back(v.valueReference);
    return refs;
  }

  // Every described Real, initialised, bit for bit.
  std::vector<double> values(fmiComponent c) const {
    const std::vector<fmiValueReference> all =
        references([](const fmihost::ScalarVariable&) { return true; });
    std::vector<double> v(all.size());
    EXPECT_EQ(fmi().fmiGetReal(c, all.data(), all.size(), v.data()), fmiOK);
    return v;
  }

  // Each value refused for vr with its own message, once.
  void expectRefused(fmiComponent c, fmiValueReference vr) const {
    for (double value : nonFinite) {
      fmihost::clearLog();
      EXPECT_EQ(fmi().fmiSetReal(c, &vr, 1, &value), fmiError) << vr << " " << value;
      const auto& log = fmihost::logRecords();
      ASSERT_EQ(log.size(), 1u) << vr;
      std::string message = log[0].message;
      if (!message.empty() && message.back() == '\n') message.pop_back();  // Drossit's lines
      EXPECT_EQ(message, refusal(vr, value));
      EXPECT_EQ(log[0].status, fmiError);
    }
  }

  fmihost::Fmu fmu;
};

TEST_P(NonFiniteValues, AreRefusedAndLeaveTheValueAsItWas) {
  const auto& d = fmu.description();
  std::vector<double> defaults;
  {
    fmihost::Instance plain(fmi(), "plain", d.guid, false);
    ASSERT_TRUE(plain);
    fmiEventInfo info{};
    ASSERT_LE(fmi().fmiInitialize(plain.get(), fmiFalse, 0, &info), fmiWarning);
    defaults = values(plain.get());
    fmi().fmiTerminate(plain.get());
  }

  fmihost::Instance instance(fmi(), "refusing", d.guid, false);
  ASSERT_TRUE(instance);
  const fmiComponent c = instance.get();
  const std::vector<fmiValueReference> parameters =
      references([](const fmihost::ScalarVariable& v) { return v.variability == "parameter"; });
  ASSERT_FALSE(parameters.empty());
  for (fmiValueReference vr : parameters) expectRefused(c, vr);
  fmiEventInfo info{};
  ASSERT_LE(fmi().fmiInitialize(c, fmiFalse, 0, &info), fmiWarning);
  EXPECT_TRUE(sameBits(values(c), defaults)) << "a refused value was stored";

  // After initialisation, states and inputs may be set, but not to these.
  const size_t nx = d.numberOfContinuousStates;
  std::vector<fmiValueReference> stateRefs(nx);
  ASSERT_EQ(fmi().fmiGetStateValueReferences(c, stateRefs.data(), nx), fmiOK);
  const std::vector<fmiValueReference> inputs =
      references([](const fmihost::ScalarVariable& v) { return v.causality == "input"; });
  std::vector<double> x(nx), after(nx);
  ASSERT_EQ(fmi().fmiGetContinuousStates(c, x.data(), nx), fmiOK);
  const std::vector<double> before = values(c);
  std::vector<fmiValueReference> settable = stateRefs;
  settable.insert(settable.end(), inputs.begin(), inputs.end());
  for (fmiValueReference vr : settable) expectRefused(c, vr);
  ASSERT_EQ(fmi().fmiGetContinuousStates(c, after.data(), nx), fmiOK);
  EXPECT_TRUE(sameBits(after, x));
  EXPECT_TRUE(sameBits(values(c), before));

  // A list stops at its first non-finite value; the one before it stays set.
  ASSERT_GE(nx, 2u);
  const double pair[2] = {x[0] + 1, nonFinite[0]};
  EXPECT_EQ(fmi().fmiSetReal(c, stateRefs.data(), 2, pair), fmiError);
  ASSERT_EQ(fmi().fmiGetContinuousStates(c, after.data(), nx), fmiOK);
  EXPECT_EQ(after[0], x[0] + 1);
  EXPECT_TRUE(sameBits(after[1], x[1]));
  fmi().fmiTerminate(c);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, NonFiniteValues, ::testing::ValuesIn(shippedLibraries),
                         [](const auto& info) { return std::string(info.param.identifier); });

}  // namespace
