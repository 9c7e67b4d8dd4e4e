// Velkoran.fmu over its default experiment in the test host, judged by its
// motion: the arm follows the path planner's reference and comes to rest at
// the end angles.
#include <gtest/gtest.h>

#include <cmath>

#include "fmi_host.h"

namespace {

constexpr fmiValueReference output(unsigned i) { return 0x14000000u + i; }
constexpr fmiValueReference parameter(unsigned i) { return 0x01000000u + i; }
constexpr fmiValueReference auxiliary(unsigned level, unsigned i) { return (level << 28) | 0x06000000u | i; }

// Each axis's position reference (level 2); each joint's speed state.
constexpr unsigned positionReference[6] = {3618, 3623, 3628, 3633, 3638, 3643};
constexpr fmiValueReference jointSpeed[6] = {0x02000001u, 0x0200000Bu, 0x02000004u,
                                             0x02000006u, 0x02000008u, 0x0200000Au};

TEST(RobotMotion, TheArmFollowsItsPathAndRestsAtTheEndAngles) {
  fmihost::Fmu fmu;
  ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
  fmihost::Instance instance(fmu.fmi(), "robot", fmu.description().guid, fmiFalse);
  ASSERT_TRUE(instance);
  fmihost::SimulationOptions options;
  options.stopTime = 2;
  options.relativeTolerance = 1e-6;
  options.absoluteTolerance = 1e-8;
  for (unsigned i = 0; i < 6; ++i) options.outputs.push_back(output(i));
  for (unsigned r : positionReference) options.outputs.push_back(auxiliary(2, r));
  double worstLag = 0;
  const fmihost::SimulationResult result =
      fmihost::simulate(fmu.fmi(), instance.get(), 36, 98, options, [&](const fmihost::StepView &step) {
        for (int i = 0; i < 6; ++i) worstLag = std::max(worstLag, std::fabs(step.outputs[i] - step.outputs[6 + i]));
      });
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.terminated);
  // The drives keep every joint close to its reference along the whole move.
  EXPECT_LT(worstLag, 0.05);
  for (unsigned i = 0; i < 6; ++i) {
    double y = NAN, endAngle = NAN, speed = NAN;
    const fmiValueReference yr = output(i), er = parameter(9 + i);
    ASSERT_EQ(fmu.fmi().fmiGetReal(instance.get(), &yr, 1, &y), fmiOK);
    ASSERT_EQ(fmu.fmi().fmiGetReal(instance.get(), &er, 1, &endAngle), fmiOK);
    ASSERT_EQ(fmu.fmi().fmiGetReal(instance.get(), &jointSpeed[i], 1, &speed), fmiOK);
    EXPECT_NEAR(y, 0.0174532925199433 * endAngle, 2e-3) << "axis " << i + 1;
    EXPECT_NEAR(speed, 0, 0.01) << "axis " << i + 1;
  }
}

}  // namespace
