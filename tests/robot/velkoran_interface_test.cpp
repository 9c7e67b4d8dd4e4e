// The robot library through its FMI exports: sizes and default start values
// as a host sees them after fmiInstantiateModel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fmi_host.h"

namespace {

constexpr fmiValueReference parameter(unsigned i) { return 0x01000000u + i; }
constexpr fmiValueReference state(unsigned i) { return 0x02000000u + i; }

class Velkoran : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
    fmihost::clearLog();
    component = fmi().fmiInstantiateModel("robot", fmu.description().guid.c_str(),
                                           fmihost::callbacks(), fmiFalse);
    ASSERT_NE(component, nullptr);
  }
  void TearDown() override {
    if (component) fmi().fmiFreeModelInstance(component);
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }
  double getReal(fmiValueReference vr) {
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK) << std::hex << vr;
    return value;
  }
  fmiValueReference reference(const std::string &name) {
    const fmihost::ScalarVariable *v = fmu.description().find(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? v->valueReference : fmiUndefinedValueReference;
  }

  fmihost::Fmu fmu;
  fmiComponent component = nullptr;
};

TEST_F(Velkoran, DescriptionCountsMatchTheLibrary) {
  EXPECT_EQ(fmu.description().numberOfContinuousStates, 36u);
  EXPECT_EQ(fmu.description().numberOfEventIndicators, 98u);
  std::vector<double> z(98, NAN);
  std::vector<fmiValueReference> refs(36);
  EXPECT_EQ(fmi().fmiGetStateValueReferences(component, refs.data(), refs.size()), fmiOK);
  for (unsigned i = 0; i < refs.size(); ++i) EXPECT_EQ(refs[i], state(i));
}

// Default start values, by position: a sample of every run of the table.
struct StartValue {
  fmiValueReference vr;
  double value;
};

TEST_F(Velkoran, DefaultStartValues) {
  const StartValue table[] = {
      {parameter(0), 15},      {parameter(1), 9.81},     {parameter(2), 0.5},
      {parameter(3), -60},     {parameter(8), 0},        {parameter(14), 45},
      {parameter(20), 4.1},    {parameter(26), 60},      {parameter(27), 5},
      {parameter(44), 0.05},   {parameter(45), 3.986e14}, {parameter(50), 12742000},
      {parameter(269), 0},     {parameter(268), 0},      {parameter(266), 0.05},
      {parameter(270), 1.1616}, {parameter(271), 4590},  {parameter(280), 1e10},
      {parameter(281), 315},   {parameter(314), -1},     {parameter(316), 43},
      {parameter(317), 0.005}, {parameter(324), 0.000769230769230769},
      {parameter(328), 1e10},  {parameter(364), 8},      {parameter(365), 0.01},
      {parameter(376), 1e10},  {parameter(412), 58},     {parameter(413), 0.04},
      {parameter(414), 0.2365}, {parameter(421), 1.22477064220183},
      {parameter(422), 1e10},  {parameter(423), 315},    {parameter(457), 0},
      {parameter(466), 1e10},  {parameter(465), 1.3156146179402},
      {parameter(502), 0.0842}, {parameter(505), 4.3e-5}, {parameter(510), 1e10},
      {parameter(545), 0},     {parameter(544), -1},     {state(0), 0},
      {state(6), 0},           {state(35), 0},
  };
  for (const StartValue &s : table) EXPECT_EQ(getReal(s.vr), s.value) << std::hex << s.vr;
}

// The shipped description and the library agree: every start value written
// there is the library's default. (Before fmiInitialize only what needs no
// evaluation can be read: the bound parameters are not computed yet.)
TEST_F(Velkoran, DescriptionStartValuesAreTheLibrarysDefaults) {
  size_t parameters = 0;
  for (const fmihost::ScalarVariable &v : fmu.description().variables) {
    const fmiValueReference vr = v.valueReference;
    if (vr >> 28 != 0) continue;
    double value = NAN;
    ASSERT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK) << v.name;
    if (!v.start.empty()) {
      EXPECT_EQ(value, std::stod(v.start)) << v.name;
    }
    parameters += v.variability == "parameter";
  }
  EXPECT_EQ(parameters, 273u);  // the parameters that the equations read and that take effect
}

// The bearing friction's table is (0, Rv0; 1, Rv0 + Rv1): torque over speed,
// with the torque at rest tau0 = Rv0 and its peak tau0_max = peak * tau0.
TEST_F(Velkoran, FrictionTablesFollowTheirDescribedParameters) {
  for (int axis : {1, 4}) {
    const std::string gear = "fullRobot.axis" + std::to_string(axis) + ".gear.";
    const double values[] = {0.7, 0.2, 1.5};
    const char *names[] = {"Rv0", "Rv1", "peak"};
    for (int k = 0; k < 3; ++k) {
      const fmiValueReference r = reference(gear + names[k]);
      ASSERT_EQ(fmi().fmiSetReal(component, &r, 1, &values[k]), fmiOK);
    }
  }
  fmiEventInfo info{};
  ASSERT_EQ(fmi().fmiInitialize(component, fmiFalse, 0, &info), fmiOK);
  for (int axis : {1, 4}) {
    const std::string friction = "fullRobot.axis" + std::to_string(axis) + ".gear.bearingFriction.";
    const double table[] = {0, 0.7, 1, 0.9};
    const char *cells[] = {"tau_pos[1,1]", "tau_pos[1,2]", "tau_pos[2,1]", "tau_pos[2,2]"};
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(getReal(reference(friction + cells[k])), table[k]) << axis << cells[k];
    EXPECT_DOUBLE_EQ(getReal(reference(friction + "tau0")), 0.7) << axis;
    EXPECT_DOUBLE_EQ(getReal(reference(friction + "tau0_max")), 1.5 * 0.7) << axis;
  }
}

TEST_F(Velkoran, ReferencesBeyondTheVectorsAreRefused) {
  const fmiValueReference refused[] = {parameter(546), state(36), 0x14000006u, 0x06000000u + 3653};
  for (fmiValueReference vr : refused) {
    double value = 0;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiError) << std::hex << vr;
  }
}

}  // namespace
