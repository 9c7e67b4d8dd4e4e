// The bearing friction systems of axes 1 to 3 during simulation, through the
// chain from the coupled system (the drives between them only pass on).
#include <cmath>
#include <string>

#include "captured_messages.h"
#include "mixed_system.h"
#include "robot_chain.h"
#include "robot_dynamics_fixture.h"

using namespace robotdyn;

namespace {

class AxisFriction : public RobotDynamics {
 protected:
  // Axis 2's bearing speed, elastic-stage torque and motor torque.
  void drive(double w, double elasticTorque, double motorTorque) {
    W[B + 52] = w, W[B + 16] = elasticTorque, W[B + 81] = motorTorque;
  }
  const robot::BearingFriction &f = robot::bearingFrictions[1];
  const int B = blockOf[2];
  const int k = 9;  // axis 2's first relation
};

TEST_F(AxisFriction, StuckWithinItsLimitStaysLockedAndHoldsTheTorque) {
  drive(0, 0.2, -0.1);
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(W[f.locked], 1);
  EXPECT_EQ(W[f.sa], -(0.2 + -0.1));  // d = 1, so sa = n
  EXPECT_EQ(W[B + 51], W[f.sa]);
  EXPECT_EQ(W[B + 53], 0);
  EXPECT_EQ(W[B + 3], 0.2 + W[f.sa]);
  EXPECT_EQ(remainingDriveCalls, 1);
}

TEST_F(AxisFriction, SlidingForwardFallingBelowMinusWSmallStartsBackward) {
  DP[f.wSmall] = 0.01;
  setFriction(2, 1, false);
  drive(-1.0, 0.3, 0.1);
  eventFlag = 1;
  IUSER[iuserMessageFlags] = logEvents;
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(W[f.startBackward], 1);
  EXPECT_EQ(W[f.startForward], 0);
  EXPECT_EQ(W[f.locked], 0);
  // The next pass took the backward branch: minus the table at -w, and the
  // motor accelerates by sa + tau0_max.
  const double friction = -(0.5 + 0.000769230769230769 * 1.0);
  EXPECT_NEAR(W[B + 51], friction, 1e-15);
  const double J = 0.0013, tau0Max = W[f.tau0Max];
  EXPECT_NEAR(W[f.sa], -(J * tau0Max + 0.1 + friction + 0.3) / J, 1e-9);
  EXPECT_NEAR(W[B + 53], W[f.sa] + tau0Max, 1e-12);
  EXPECT_NE(captured::joined().find("  Variable fullRobot.axis2.gear.bearingFriction.startBackward = 1 at time 0"),
            std::string::npos)
      << captured::joined();
}

// The relations at offsets 3 and 7 ("w > 0", "w < 0") belong to the
// initialisation: the system looks at them only while the initial flag is set.
TEST_F(AxisFriction, InitialTermsOnlyWhileInitialising) {
  drive(0.5, 0, 0);
  eventFlag = 1;
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(relationSlots[k + 3].evaluated, 0);
  EXPECT_EQ(relationSlots[k + 7].evaluated, 0);
  EXPECT_EQ(W[f.locked], 1);

  initialFlag = 1;
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(relationSlots[k + 3].evaluated, 1);
  EXPECT_EQ(W[f.startForward], 1);
  EXPECT_EQ(W[f.locked], 0);
}

TEST_F(AxisFriction, BetweenEventsTheStoredRelationsKeepTheBooleans) {
  setFriction(2, 0, false, true);
  relationSlots[k + 1].state = 1;  // sa > tau0 was true at the last event
  drive(0, 0, 0);
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(W[f.startForward], 1);
  EXPECT_EQ(W[f.locked], 0);
  // Refreshed although not re-decided: value and both indicators.
  EXPECT_EQ(relationSlots[k + 1].value, W[f.sa] - W[f.tau0]);
  EXPECT_EQ(Z[2 * (k + 1) - 2], relationSlots[k + 1].value);
}

struct SingularCase {
  int event;
  int qiErr, iterateAgain, drivePieces;
};

// A motor without inertia and a sliding friction leave 0 = n: an
// inconsistent scalar equation that repeats the event iteration at an event
// and ends the evaluation otherwise.
TEST_F(AxisFriction, MotorWithoutInertiaIsInconsistentWhileSliding) {
  const SingularCase cases[] = {{0, 1, 0, 0}, {1, 0, 1, 1}};
  for (const SingularCase &c : cases) {
    SetUp();
    W[blockOf[1] + 149] = 0;  // axis 1's motor inertia
    setFriction(1, 1, false);
    W[blockOf[1] + 16] = 0.4;
    eventFlag = c.event;
    EXPECT_EQ(evaluate(), c.qiErr) << c.event;
    EXPECT_EQ(iterateAgain, c.iterateAgain) << c.event;
    EXPECT_EQ(drivePieceCalls, c.drivePieces) << c.event;
    const std::string log = captured::joined();
    EXPECT_NE(log.find("Singular inconsistent scalar system"), std::string::npos) << log;
    EXPECT_NE(log.find("fullRobot.axis1.gear.bearingFriction.sa"), std::string::npos) << log;
  }
}

}  // namespace
