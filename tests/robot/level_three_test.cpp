// The last pieces of the chain: axis 1's circuit, the level-3 guard, the
// friction modes, the end-of-path when clause and the path acceleration.
#include "robot_fixture.h"

namespace {

using namespace robot;

class LevelThree : public RobotPieceTest {
 protected:
  void SetUp() override {
    RobotPieceTest::SetUp();
    // Denominators of axis 1's circuit, so that it can be solved.
    for (int cell : {2679, 2699, 2682, 2743, 2710, 2669}) W[cell] = 1;
    W[2508] = 1.5;  // fullRobot.pathPlanning.path.endTime
    W[2469] = 0.5;  // the delay of the end-of-path test
  }
  // One evaluation of the two level-3 pieces after level 2.
  void run() {
    sectionGuard = 1;
    levelThreeEquations(PIECE_ARGS);
  }
  void initialisation() {
    initialFlag = 1, eventFlag = 1;
    at(0, 0);
    computedLevel = 0;
    run();
    initialFlag = 0, eventFlag = 0;
  }
};

TEST_F(LevelThree, Axis1CircuitAtLevelTwo) {
  W[2643] = 5, W[2650] = 2;      // Rd2.v = 3
  W[2679] = 2;                   // Vs.p.i = -1.5
  W[2694] = 2;                   // voltage over Rd1 = 3, diff.v2 = -1
  W[2699] = 4;                   // C.i = -0.25
  W[2682] = 0.5;                 // der(C.v) = -0.5
  W[2745] = 3, W[2743] = 1.5;    // der(PI state) = 2
  X[14] = 2, X[15] = 1, W[2674] = 0.5, W[2710] = 4, W[2705] = 2;
  W[2662] = 3, W[2637] = 1, W[2669] = 0.5;
  W[3484] = 7;  // a mode that level 3 would overwrite
  at(0.3, 2);
  computedLevel = 2;
  run();
  EXPECT_EQ(QiErr, 0);
  EXPECT_EQ(W[2644], -1.5);
  EXPECT_EQ(W[2647], -1.0);
  EXPECT_EQ(W[2680], -0.25);
  EXPECT_EQ(F[15], -0.5);
  EXPECT_EQ(F[16], 2.0);
  EXPECT_EQ(W[2701], 0.25);            // -1 / -4
  EXPECT_EQ(W[2655], -(0.5 + 1));      // Rp1 voltage 0.5
  EXPECT_EQ(F[14], (-1.5 - 1 - 3) / 0.5);
  // Demand 2 between events leaves level 3 alone.
  EXPECT_EQ(computedLevel, 2);
  EXPECT_EQ(W[3484], 7.0);
  // The chain's end records the pre-values it just solved.
  EXPECT_EQ(preValues[44], F[14]);
  EXPECT_EQ(preValueTime, 0.3);
}

TEST_F(LevelThree, ZeroDenominatorsEndTheEvaluation) {
  struct Case {
    int cell;
    const char *report;
  };
  const Case cases[] = {
      {2679, "Scalar system is always singular for fullRobot.axis1.motor.Vs.p.i = ( -fullRobot.axis1.motor.Rd2.v)/"
             "(fullRobot.axis1.motor.Rd2.R_actual)"},
      {2669, "Scalar system is always singular for der(fullRobot.axis1.motor.La.i)"},
      {2743, "division by zero: (fullRobot.axis1.controller.PI.u) / (fullRobot.axis1.controller.PI.T)"},
  };
  for (const Case &c : cases) {
    SetUp();
    W[c.cell] = 0;
    at(0.3, 2);
    computedLevel = 2;
    EXPECT_THROW(run(), ModelFatalTrap) << c.report;
    EXPECT_TRUE(logged(c.report)) << captured::joined();
  }
}

TEST_F(LevelThree, FrictionModes) {
  struct Case {
    int axis;
    double pre, startForward, startBackward, speed, mode;
    int relationEvaluated;  // 0 none, 4 "w > 0", 8 "w < 0", 12 both
  };
  const Case cases[] = {
      {4, 0, 0, 0, 2, 0, 0},     // stuck without a start: no relation at all
      {4, 1, 0, 0, 2, 1, 4},     // forward stays forward
      {5, 0, 1, 0, 2, 1, 4},     // start forward
      {6, 2, 0, 0, -2, -1, 12},  // free, moving backward
      {1, -1, 0, 0, -2, -1, 8},  // backward stays backward
      {2, -1, 0, 0, 2, 0, 8},    // backward but moving forward: stuck
      {3, 0, 0, 1, -0.5, -1, 8}, // start backward
  };
  for (const Case &c : cases) {
    SetUp();
    initialisation();  // every mode pre value at 3: no relation reached
    const BearingFriction &b = bearingFrictions[c.axis - 1];
    relationSlots[b.relationBase + 3].evaluated = relationSlots[b.relationBase + 7].evaluated = 0;
    discreteStored[b.preMode] = c.pre;
    W[b.startForward] = c.startForward;
    W[b.startBackward] = c.startBackward;
    (b.w >= 0 ? W[b.w] : X[b.speedState]) = c.speed;
    eventFlag = 1;
    at(0.2, 5);
    run();
    eventFlag = 0;
    EXPECT_EQ(W[b.mode], c.mode) << "axis " << c.axis << " pre " << c.pre;
    EXPECT_EQ(relationSlots[b.relationBase + 3].evaluated, (c.relationEvaluated & 4) != 0) << "axis " << c.axis;
    EXPECT_EQ(relationSlots[b.relationBase + 7].evaluated, (c.relationEvaluated & 8) != 0) << "axis " << c.axis;
  }
}

TEST_F(LevelThree, EndOfPathTerminatesOnceAtItsTimeEvent) {
  initialisation();
  EXPECT_EQ(QiErr, 0);
  EXPECT_EQ(DUSER[duserNextTimeEvent], 2.0);  // end time plus DP[2]
  EXPECT_EQ(W[2584], 0.0);

  // Between events the test is not made again.
  at(2.5, 4);
  run();
  EXPECT_EQ(W[2584], 0.0);
  EXPECT_EQ(QiErr, 0);

  eventFlag = 1;
  at(2.0, 5);
  run();
  EXPECT_EQ(QiErr, qiTerminated);
  EXPECT_EQ(W[2584], 1.0);
  EXPECT_EQ(iterateAgain, 1);
  ASSERT_EQ(captured::lines().size(), 2u);
  EXPECT_EQ(captured::lines()[0], "Simulation successfully terminated");
  EXPECT_EQ(captured::lines()[1], "... End condition reached");

  // The next pass of the same event finds the clause disarmed.
  captured::clear();
  QiErr = 0, modelStatus = 0;
  run();
  EXPECT_EQ(QiErr, 0);
  EXPECT_TRUE(captured::lines().empty());
}

TEST_F(LevelThree, PathAccelerationWithoutConstantSpeed) {
  W[2541] = W[2542] = 1;     // the planner is active
  W[2544] = 2;               // sdd_max
  W[2561] = 1;               // no phase of constant speed
  W[2562] = 0.75;            // the turning point
  W[2469] = 10;              // keep the end-of-path test out of the way
  W[2533] = 0.5;             // axis 1's path length
  W[2482] = 0, W[2488] = 0;  // axis 1 stands still
  W[2483] = 0, W[2489] = 1;  // axis 2 moves
  initialisation();
  EXPECT_EQ(W[2571], 2.0);
  EXPECT_EQ(W[3620], 1.0);
  EXPECT_EQ(W[2540], 1.0);  // time <= end time
  EXPECT_EQ(W[3617], 0.0);  // axis 1: start and end angles equal
  EXPECT_EQ(W[3622], 1.0);
  EXPECT_EQ(DUSER[duserNextTimeEvent], 0.75);

  const struct {
    double t, acceleration, moving;
  } events[] = {{0.75, -2, 1}, {1.5, 0, 1}, {1.6, 0, 0}};
  for (const auto &e : events) {
    eventFlag = 1;
    at(e.t, 5);
    run();
    eventFlag = 0;
    EXPECT_EQ(W[2571], e.acceleration) << e.t;
    EXPECT_EQ(W[3622], e.moving) << e.t;
    EXPECT_EQ(W[3617], 0.0) << e.t;
  }
}

}  // namespace
