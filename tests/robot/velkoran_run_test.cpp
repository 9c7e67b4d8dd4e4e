// A whole run of Velkoran.fmu in the test host over its default experiment:
// the robot follows its path and ends its own run at the end-of-path event.
#include <gtest/gtest.h>

#include <cmath>

#include "fmi_host.h"

namespace {

constexpr fmiValueReference endTimeReference = 0x26000000u + 2508;  // level 2, auxiliary 2508

TEST(VelkoranRun, DefaultExperimentEndsAtTheEndOfThePath) {
  fmihost::Fmu fmu;
  ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
  fmihost::clearLog();
  fmihost::Instance instance(fmu.fmi(), "robot", fmu.description().guid, fmiFalse);
  ASSERT_TRUE(instance);

  fmihost::SimulationOptions options;
  options.stopTime = 2;  // the description's default experiment
  options.relativeTolerance = 1e-4;
  options.absoluteTolerance = 1e-6;
  for (unsigned i = 0; i < 6; ++i) options.outputs.push_back(0x14000000u + i);
  bool finite = true;
  double last[6] = {};
  const fmihost::SimulationResult result =
      fmihost::simulate(fmu.fmi(), instance.get(), 36, 98, options, [&](const fmihost::StepView &step) {
        for (double x : step.states) finite = finite && std::isfinite(x);
        for (double y : step.outputs) finite = finite && std::isfinite(y);
        for (size_t i = 0; i < 6; ++i) last[i] = step.outputs[i];
      });
  for (const auto &record : fmihost::logRecords()) ADD_FAILURE() << record.message;  // errors only: logging is off
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(finite);
  EXPECT_EQ(result.worstStatus, fmiOK);

  double endTime = NAN;
  EXPECT_EQ(fmu.fmi().fmiGetReal(instance.get(), &endTimeReference, 1, &endTime), fmiOK);
  ASSERT_TRUE(std::isfinite(endTime));
  ASSERT_LT(endTime + 0.5, options.stopTime);  // the default path ends inside the experiment
  EXPECT_TRUE(result.terminated);
  EXPECT_NEAR(result.endTime, endTime + 0.5, 1e-9);
  EXPECT_GT(result.steps, 10u);

  // The joints have settled at the path's end angles (degrees, DP[9..14]).
  const double pi = std::acos(-1.0);
  for (unsigned i = 0; i < 6; ++i) {
    const fmiValueReference endAngle = 0x01000000u + 9 + i;
    double degrees = NAN;
    EXPECT_EQ(fmu.fmi().fmiGetReal(instance.get(), &endAngle, 1, &degrees), fmiOK);
    EXPECT_NEAR(last[i], degrees * pi / 180, 0.01) << "joint " << i + 1;
  }
}

}  // namespace
