// The robot's start state as a host sees it after fmiInitialize: the path
// planner's position and speed at the start time with its next time event,
// the states and outputs taken from them, the bearing frictions that the
// initial friction systems settle on, and the failure of a friction that is
// stuck while its acceleration is prescribed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fmi_host.h"
#include "stored_parameter.h"

namespace {

constexpr fmiValueReference parameter(unsigned i) { return 0x01000000u + i; }
constexpr fmiValueReference state(unsigned i) { return 0x02000000u + i; }
constexpr fmiValueReference output(unsigned i) { return 0x04000000u + i; }
constexpr fmiValueReference auxiliary(unsigned i) { return 0x06000000u + i; }  // no evaluation

// Joint angle and speed states of axes 1 to 6.
constexpr unsigned angleStates[6] = {0, 2, 3, 5, 7, 9};
constexpr unsigned speedStates[6] = {1, 11, 4, 6, 8, 10};

// Bearing friction cells of axes 1 to 6.
struct Friction {
  unsigned sa, tau0, tau0Max, startForward, startBackward, locked, mode, torque, tauPos, w;  // w: 0 for axes 4-6
};
constexpr Friction frictions[6] = {
    {2621, 2618, 2619, 2622, 2623, 2624, 2630, 2636, 2614, 2637},
    {2799, 2796, 2797, 2800, 2801, 2802, 2808, 2814, 2792, 2815},
    {2977, 2974, 2975, 2978, 2979, 2980, 2986, 2992, 2970, 2993},
    {3143, 3140, 3141, 3144, 3145, 3146, 3152, 3157, 3135, 0},
    {3309, 3306, 3307, 3310, 3311, 3312, 3318, 3323, 3301, 0},
    {3475, 3472, 3473, 3476, 3477, 3478, 3484, 3489, 3467, 0},
};

// Path planner cells.
constexpr unsigned endTime = 2508, pathPosition = 2569, pathSpeed = 2570, noCoastPhase = 2561;
constexpr unsigned accelerationEnd = 2563, turnTime = 2562, coastEndPosition = 2568, turnEndPosition = 2567;
constexpr unsigned startAngle = 2508, pathLength = 2532;  // + axis number

class RobotStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fmu.open(VELKORAN_FMU)) << fmu.error();
    instantiate();
  }
  void TearDown() override { release(); }
  void instantiate() {
    fmihost::clearLog();
    component = fmi().fmiInstantiateModel("robot", fmu.description().guid.c_str(), fmihost::callbacks(), fmiTrue);
    ASSERT_NE(component, nullptr);
  }
  void release() {
    if (component) fmi().fmiFreeModelInstance(component);
    component = nullptr;
  }
  const fmihost::FmiFunctions &fmi() const { return fmu.fmi(); }

  void setParameter(unsigned i, double value) {
    if (!std::isfinite(value)) return store_parameter_directly(component, i, value);
    const fmiValueReference vr = parameter(i);
    ASSERT_EQ(fmi().fmiSetReal(component, &vr, 1, &value), fmiOK);
  }
  fmiStatus initialize(double startTime = 0) {
    EXPECT_EQ(fmi().fmiSetTime(component, startTime), fmiOK);
    return fmi().fmiInitialize(component, fmiFalse, 0, &info);
  }
  double get(fmiValueReference vr) {
    double value = NAN;
    EXPECT_EQ(fmi().fmiGetReal(component, &vr, 1, &value), fmiOK) << std::hex << vr;
    return value;
  }
  double W(unsigned i) { return get(auxiliary(i)); }
  double X(unsigned i) { return get(state(i)); }
  double Y(unsigned i) { return get(output(i)); }
  double DP(unsigned i) { return get(parameter(i)); }

  // The end time of the default move, from an instance initialised at 0.
  double defaultEndTime() {
    EXPECT_EQ(initialize(), fmiOK);
    const double T = W(endTime);
    release();
    instantiate();
    return T;
  }

  // Every joint at rest, the angles at path position p.
  void expectArmAtPathPosition(double p) {
    for (int i = 0; i < 6; ++i) {
      const unsigned axis = i + 1;
      const double angle = p * W(pathLength + axis) + W(startAngle + axis);
      EXPECT_EQ(X(angleStates[i]), angle) << "axis " << axis;
      EXPECT_EQ(Y(i), angle) << "axis " << axis;
      EXPECT_EQ(X(speedStates[i]), 0) << "axis " << axis;
    }
  }

  fmihost::Fmu fmu;
  fmiComponent component = nullptr;
  fmiEventInfo info{};
};

TEST_F(RobotStart, AtTimeZeroTheArmRestsAtTheStartAnglesUntilTheFirstSwitch) {
  ASSERT_EQ(initialize(), fmiOK);
  EXPECT_EQ(W(pathSpeed), 0);
  EXPECT_EQ(W(pathPosition), 0);
  expectArmAtPathPosition(0);
  // The outputs are the start angles in radians.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Y(i), 0.0174532925199433 * DP(3 + i)) << "axis " << i + 1;
  // The first switching time of the profile is the next time event.
  ASSERT_TRUE(info.upcomingTimeEvent);
  const double firstSwitch = W(noCoastPhase) == 0 ? W(accelerationEnd) : W(turnTime);
  EXPECT_GT(firstSwitch, 0);
  EXPECT_EQ(info.nextEventTime, firstSwitch);
}

TEST_F(RobotStart, AfterTheEndTimeTheArmRestsAtTheEndOfTheMove) {
  const double T = defaultEndTime();
  ASSERT_GT(T, 0);
  const double t = T + 0.25;  // before the end-of-path test stops the run
  ASSERT_EQ(initialize(t), fmiOK);
  const double end = W(noCoastPhase) == 0 ? W(coastEndPosition) : W(turnEndPosition);
  EXPECT_EQ(W(pathPosition), end);
  EXPECT_EQ(W(pathSpeed), 0);
  expectArmAtPathPosition(end);
  // The end of the move lies at the end angles, up to rounding.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(Y(i), 0.0174532925199433 * DP(9 + i), 1e-12) << "axis " << i + 1;
  // Every switching time has passed: nothing of the path is booked.
  if (info.upcomingTimeEvent) {
    EXPECT_GT(info.nextEventTime, t);
  }
}

TEST_F(RobotStart, AnInactivePlannerKeepsTheStartAnglesWithoutTimeEvents) {
  for (unsigned i = 0; i < 6; ++i) setParameter(9 + i, DP(3 + i));  // end angles := start angles
  ASSERT_EQ(initialize(), fmiOK);
  EXPECT_EQ(W(endTime), 0);
  EXPECT_EQ(W(pathSpeed), 0);
  EXPECT_EQ(W(pathPosition), 0);
  expectArmAtPathPosition(0);
  if (info.upcomingTimeEvent) {
    EXPECT_GT(info.nextEventTime, 0);
  }
}

// A NaN speed limit leaves the planner active with NaN switching times. A
// NaN time is never reached, so the path stays in its first phase and the
// arm starts at rest at its start angles.
TEST_F(RobotStart, ANaNSwitchingTimeIsNotReached) {
  setParameter(15, NAN);  // p_qd_max[1]
  ASSERT_EQ(initialize(), fmiOK);
  ASSERT_TRUE(std::isnan(W(accelerationEnd)));
  EXPECT_EQ(W(noCoastPhase), 0);
  EXPECT_EQ(W(pathSpeed), 0);
  EXPECT_EQ(W(pathPosition), 0);
  expectArmAtPathPosition(0);
}

// Start vectors of the bodies turned into their start frames: the body's
// start matrix T (row-major at W[T]) times a three-parameter copy.
TEST_F(RobotStart, StartVectorsAreTurnedIntoTheBodyFrames) {
  struct Case {
    unsigned angles, copy;  // DP: the body's start angles and its three-parameter copy
    unsigned T, source, target;
  };
  const Case cases[] = {
      {153, 156, 1518, 1489, 1423},  // b3
      {254, 257, 2344, 2315, 2042},  // load
  };
  for (const Case &c : cases)
    for (unsigned k = 0; k < 3; ++k) {
      setParameter(c.angles + k, 0.3 * (k + 1));
      setParameter(c.copy + k, 1.5 - k);
    }
  ASSERT_EQ(initialize(), fmiOK);
  for (const Case &c : cases) {
    for (unsigned row = 0; row < 3; ++row) {
      double expected = 0;
      for (unsigned k = 0; k < 3; ++k) expected += W(c.T + 3 * row + k) * W(c.source + k);
      EXPECT_EQ(W(c.target + row), expected) << "W[" << c.target + row << "]";
    }
    EXPECT_NE(W(c.target), W(c.source));  // the matrix is not the identity
  }
}

// After the whole initialisation (the initial friction systems, then the
// dynamic ones of the later event iterations and the modes of level 3).
TEST_F(RobotStart, AtRestEveryBearingFrictionStartsStuck) {
  ASSERT_EQ(initialize(), fmiOK);
  for (int a = 0; a < 6; ++a) {
    const Friction &f = frictions[a];
    SCOPED_TRACE("axis " + std::to_string(a + 1));
    EXPECT_EQ(W(f.locked), 1);
    EXPECT_EQ(W(f.startForward), 0);
    EXPECT_EQ(W(f.startBackward), 0);
    EXPECT_EQ(W(f.mode), 0);
    // Locked, sa is the friction torque that holds the joint: next to nothing,
    // because the drive was solved to carry the arm.
    EXPECT_NEAR(W(f.sa), 0.0, 1e-12);
    EXPECT_EQ(W(f.torque), W(f.sa));
  }
}

TEST_F(RobotStart, DuringTheMoveEveryBearingFrictionSlidesWithItsSpeed) {
  const double T = defaultEndTime();
  ASSERT_EQ(initialize(0.5 * T), fmiOK);
  for (int a = 0; a < 6; ++a) {
    const Friction &f = frictions[a];
    SCOPED_TRACE("axis " + std::to_string(a + 1));
    const double w = f.w ? W(f.w) : X(speedStates[a]);
    ASSERT_NE(w, 0);
    const double direction = w > 0 ? 1 : -1;
    EXPECT_EQ(W(f.locked), 0);
    EXPECT_EQ(W(f.mode), direction);
    // The prescribed accelerations are 0: sa is the offset of the sliding law.
    EXPECT_NEAR(W(f.sa), direction * W(f.tau0Max), 1e-9 * W(f.tau0Max));
    // The friction torque follows the table: its torque at 0 and at speed 1.
    const double atZero = W(f.tauPos + 1), atOne = W(f.tauPos + 3), speed = std::fabs(w);
    const double expected = atZero + speed * (atOne - atZero);
    EXPECT_NEAR(W(f.torque), direction * expected, 1e-12 * std::fabs(expected));
  }
}

// The initial equations solve the drives backwards from the torques the arm
// needs at rest, so the dynamics evaluated at the start state finds the arm
// and the drives at rest: every derivative vanishes but those of the PI
// states, which integrate the position error the elastic gears leave.
TEST_F(RobotStart, AtTheStartStateTheArmAndTheDrivesHoldStill) {
  ASSERT_EQ(initialize(), fmiOK);
  double F[36];
  ASSERT_EQ(fmi().fmiGetDerivatives(component, F, 36), fmiOK);
  for (unsigned i = 0; i < 36; ++i) {
    if (i == 16 || i == 21 || i == 26 || i == 29 || i == 32 || i == 35) continue;
    EXPECT_NEAR(F[i], 0, 1e-9) << "F[" << i << "]";
  }
}

TEST_F(RobotStart, AStuckAxisWithAPrescribedAccelerationFailsTheInitialisation) {
  setParameter(501, 1.0);  // the start acceleration of joint 5
  EXPECT_EQ(initialize(), fmiError);
  EXPECT_TRUE(fmihost::logContains(
      "Error: Singular inconsistent scalar system for fullRobot.axis5.gear.bearingFriction.sa = "
      "((if fullRobot.axis5.gear.bearingFriction.locked then 0 else (if "
      "fullRobot.axis5.gear.bearingFriction.startForward then  -fullRobot.axis5.gear.bearingFriction.tau0_max"));
  EXPECT_TRUE(fmihost::logContains("/( -(if fullRobot.axis5.gear.bearingFriction.locked then 0 else 1.0)) = -1/-0"));
}

}  // namespace
