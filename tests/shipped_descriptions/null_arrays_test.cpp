// A null array with a count of 0 is a legal call for every vector and value
// function: nothing is read or written, the status follows the count rule
// (a warning where the model has elements), and the model runs on as before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fmi_host.h"
#include "shipped_libraries.h"

namespace {

class NullArrays : public ::testing::TestWithParam<ShippedLibrary> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(fmuPath(GetParam()))) << fmu.error();
    component = fmi().fmiInstantiateModel("nulls", fmu.description().guid.c_str(), fmihost::callbacks(), fmiFalse);
    ASSERT_NE(component, nullptr);
    fmiEventInfo info{};
    ASSERT_EQ(fmi().fmiInitialize(component, fmiFalse, 0, &info), fmiOK);
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }
  size_t nx() const { return fmu.description().numberOfContinuousStates; }
  size_t ni() const { return fmu.description().numberOfEventIndicators; }
  std::vector<double> states() {
    std::vector<double> x(nx());
    EXPECT_EQ(fmi().fmiGetContinuousStates(component, x.data(), nx()), fmiOK);
    return x;
  }
  std::vector<double> derivatives() {
    std::vector<double> dx(nx());
    EXPECT_EQ(fmi().fmiGetDerivatives(component, dx.data(), nx()), fmiOK);
    return dx;
  }

  fmihost::Fmu fmu;
  fmiComponent component = nullptr;
};

TEST_P(NullArrays, CallsWithoutElementsTouchNothing) {
  ASSERT_GT(nx(), 0u);
  const std::vector<double> x = states();
  const std::vector<double> dx = derivatives();
  const fmiStatus forStates = fmiWarning;  // every model here has states
  const fmiStatus forIndicators = ni() > 0 ? fmiWarning : fmiOK;

  EXPECT_EQ(fmi().fmiSetContinuousStates(component, nullptr, 0), forStates);
  EXPECT_EQ(fmi().fmiGetContinuousStates(component, nullptr, 0), forStates);
  EXPECT_EQ(fmi().fmiGetNominalContinuousStates(component, nullptr, 0), forStates);
  EXPECT_EQ(fmi().fmiGetStateValueReferences(component, nullptr, 0), forStates);
  EXPECT_EQ(fmi().fmiGetDerivatives(component, nullptr, 0), forStates);
  EXPECT_EQ(fmi().fmiGetEventIndicators(component, nullptr, 0), forIndicators);
  EXPECT_EQ(fmi().fmiSetReal(component, nullptr, 0, nullptr), fmiOK);
  EXPECT_EQ(fmi().fmiSetInteger(component, nullptr, 0, nullptr), fmiOK);
  EXPECT_EQ(fmi().fmiSetBoolean(component, nullptr, 0, nullptr), fmiOK);
  EXPECT_EQ(fmi().fmiGetReal(component, nullptr, 0, nullptr), fmiOK);
  EXPECT_EQ(fmi().fmiGetInteger(component, nullptr, 0, nullptr), fmiOK);
  EXPECT_EQ(fmi().fmiGetBoolean(component, nullptr, 0, nullptr), fmiOK);
  EXPECT_EQ(fmi().fmiSetString(component, nullptr, 0, nullptr), fmiWarning);
  EXPECT_EQ(fmi().fmiGetString(component, nullptr, 0, nullptr), fmiWarning);

  EXPECT_EQ(states(), x);
  // The calls lowered the computed level, so the derivatives are evaluated
  // afresh: a mixed system started from its last solution may land a few
  // units of rounding away, nothing more.
  const std::vector<double> again = derivatives();
  ASSERT_EQ(again.size(), dx.size());
  for (size_t i = 0; i < dx.size(); ++i) EXPECT_NEAR(again[i], dx[i], 1e-12 * (1 + std::fabs(dx[i]))) << "derivative " << i;
  // A null array with elements to copy is still refused.
  EXPECT_EQ(fmi().fmiGetDerivatives(component, nullptr, nx()), fmiError);
  EXPECT_EQ(fmi().fmiSetContinuousStates(component, nullptr, nx()), fmiError);
  EXPECT_EQ(states(), x);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, NullArrays, ::testing::ValuesIn(shippedLibraries),
                         [](const auto &info) { return std::string(info.param.identifier); });

}  // namespace
