// The initial equations in one initialisation evaluation of the whole
// chain, with the switches a host cannot reach: skipping the initial
// equations, the minimum-norm reports, the pre values the initial friction
// systems start from, and the homotopy end test.
#include <cmath>
#include <utility>
#include <vector>

#include "initial_equations.h"
#include "robot_fixture.h"

namespace {

using namespace robot;

class InitialPieces : public RobotPieceTest {
 protected:
  void SetUp() override {
    RobotPieceTest::SetUp();
    int err = 0;
    modelStartValues(X, DP, nullptr, &err);
  }
  void TearDown() override {
    homotopyActive = 0;
    homotopyLambda = 1.0;
    parametersChanged = 0;
    IUSER[iuserSkipInitialEquations] = 0;
    RobotPieceTest::TearDown();
  }
  // The initial section of an initialisation at time 0, without the levels
  // after it (not due at demand 0 outside events); the relations keep their
  // cleared states, which are right for an arm at rest.
  void initialise(int demandLevel = 0) {
    initialFlag = 1, eventFlag = 0, parametersChanged = 1;
    at(0, demandLevel);
    computedLevel = 0;
    QiErr = 0;
    modelEquations(PIECE_ARGS);
  }
};

TEST_F(InitialPieces, SkippedInitialEquationsKeepTheStartValues) {
  IUSER[iuserSkipInitialEquations] = 1;
  W[2630] = 1;   // axis 1's mode before the section
  W[3311] = 1;   // axis 5's startBackward
  X[0] = 0.25;   // a start value the path would overwrite
  initialise(1);
  EXPECT_EQ(QiErr, 0);
  // The discrete starts are still copied.
  EXPECT_EQ(initialPreStore[0], 1);
  EXPECT_EQ(initialPreStore[13], 1);  // axis 5: mode, startBackward, startForward at 12 .. 14
  // The states keep their start values, the outputs still follow them.
  EXPECT_EQ(X[0], 0.25);
  EXPECT_EQ(X[2], 0);
  EXPECT_EQ(W[2570], 0);
  EXPECT_EQ(Y[0], 0.25);
  // No friction system ran.
  for (const BearingFriction &b : bearingFrictions) EXPECT_EQ(W[b.locked], 0);
}

TEST_F(InitialPieces, StuckFrictionsAreReportedAsMinimumNormSolutionsOnRequest) {
  IUSER[iuserMessageFlags] = logMinimumNorm;
  initialise();
  ASSERT_EQ(QiErr, 0);
  for (int axis = 1; axis <= 6; ++axis) {
    const std::string line = "Singular scalar system. Using minimum norm solution for fullRobot.axis" +
                             std::to_string(axis) + ".gear.bearingFriction.sa = 0";
    EXPECT_TRUE(logged(line)) << line << "\n" << captured::joined();
  }
}

TEST_F(InitialPieces, WithoutTheFlagStuckFrictionsAreSilent) {
  initialise();
  ASSERT_EQ(QiErr, 0);
  EXPECT_FALSE(logged("minimum norm")) << captured::joined();
}

// A friction that was sliding before the section keeps sliding at rest:
// sa is the offset of its sliding law and its torque the table's torque at
// speed 0.
TEST_F(InitialPieces, PreModesDecideTheSlidingDirectionAtRest) {
  struct Case {
    int axis;  // 0-based
    double preMode;
  };
  const Case cases[] = {{1, 1}, {1, -1}, {3, 1}, {3, -1}, {5, 1}};
  for (const Case &c : cases) {
    SetUp();
    const BearingFriction &b = bearingFrictions[c.axis];
    W[b.mode] = c.preMode;
    initialise();
    SCOPED_TRACE("axis " + std::to_string(c.axis + 1) + " pre mode " + std::to_string(c.preMode));
    ASSERT_EQ(QiErr, 0) << captured::joined();
    EXPECT_EQ(W[b.locked], 0);
    EXPECT_EQ(W[b.startForward], 0);
    EXPECT_EQ(W[b.startBackward], 0);
    EXPECT_EQ(W[b.sa], c.preMode * W[b.tau0Max]);
    EXPECT_EQ(W[driveAxes[c.axis].frictionTorque], c.preMode * W[b.tau0]);
    TearDown();
  }
}

// The end of the section gives every mode its value from before the section
// (level 3, which would compute the modes anew, is not due here).
TEST_F(InitialPieces, TheSectionEndRestoresTheModesItStartedFrom) {
  initialise();
  ASSERT_EQ(QiErr, 0);
  for (int a = 0; a < 6; ++a) {
    initialPreStore[3 * a] = a - 2;
    W[bearingFrictions[a].mode] = 7;
  }
  initialFlag = 1, eventFlag = 0;
  computedLevel = 0;
  initialEquationsEnd(PIECE_ARGS);
  ASSERT_EQ(QiErr, 0);
  for (int a = 0; a < 6; ++a) EXPECT_EQ(W[bearingFrictions[a].mode], a - 2) << "axis " << a + 1;
  // Skipped initial equations leave them alone.
  IUSER[iuserSkipInitialEquations] = 1;
  W[bearingFrictions[0].mode] = 7;
  initialEquationsEnd(PIECE_ARGS);
  EXPECT_EQ(W[bearingFrictions[0].mode], 7);
}

TEST_F(InitialPieces, AnUnfinishedHomotopyStopsAfterTheSection) {
  homotopyActive = 1;
  homotopyLambda = 0.5;
  initialise(1);
  EXPECT_EQ(QiErr, qiHomotopyNextStep);
  EXPECT_EQ(modelStatus, qiHomotopyNextStep);
  EXPECT_EQ(computedLevel, 0);  // no outputs, no level 2, nothing after the section
  EXPECT_EQ(homotopyActive, 1);
}

TEST_F(InitialPieces, AFinishedHomotopyEndsAndTheChainGoesOn) {
  homotopyActive = 1;
  homotopyLambda = 1.0;
  initialise(1);
  EXPECT_EQ(QiErr, 0);
  EXPECT_EQ(homotopyActive, 0);
  EXPECT_EQ(homotopyLambda, 1.0);
  EXPECT_EQ(Y[0], X[0]);
}

// The constant section's entries keep their values through everything that
// follows them: the initial section and every level, at the start and in
// the middle of the move. The constants are the entries that an
// initialisation without parameters or initial equations writes, less the
// discrete variables that the pre-value bookkeeping sets to their starts.
TEST_F(InitialPieces, NothingAfterTheConstantsWritesTheirEntries) {
  for (double &w : W) w = NAN;
  IUSER[iuserSkipInitialEquations] = 1;
  initialFlag = 1, eventFlag = 0, parametersChanged = 0;
  at(0, 0);
  modelEquations(PIECE_ARGS);
  ASSERT_EQ(QiErr, 0);
  std::vector<std::pair<int, double>> constants;
  for (int i = 0; i < auxiliaryCount; ++i) {
    bool discrete = false;
    for (const DiscreteVariable &d : discreteVariables) discrete = discrete || d.cell == i;
    if (!std::isnan(W[i]) && !discrete) constants.emplace_back(i, W[i]);
  }
  ASSERT_GT(constants.size(), 600u);

  IUSER[iuserSkipInitialEquations] = 0;
  initialFlag = 1, eventFlag = 1, parametersChanged = 1;
  at(0, 3);
  computedLevel = 0;
  modelEquations(PIECE_ARGS);
  ASSERT_EQ(QiErr, 0) << captured::joined();
  initialFlag = 0, eventFlag = 0, parametersChanged = 0;
  at(0.3, 3);
  computedLevel = 0;
  modelEquations(PIECE_ARGS);
  ASSERT_EQ(QiErr, 0) << captured::joined();
  for (const auto &[i, value] : constants) EXPECT_EQ(W[i], value) << "W[" << i << "]";
}

}  // namespace
