// The robot's constant and bound-parameter pieces called directly, with the
// rest of the chain replaced by a counter: which flags let which section
// write, and start angles in a sequence other than the start rotation's.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "captured_messages.h"
#include "robot_chain.h"

namespace {
int laterPieceCalls = 0;
}

// The next piece of the chain after the bound parameters.
void robot::discreteStartEquations(DSBLOCK_PARAMS) {
  (void)demand, (void)computedLevel, (void)time, (void)X, (void)XD, (void)U, (void)DP, (void)IP, (void)LP;
  (void)F, (void)Y, (void)W, (void)Z, (void)DUSER, (void)IUSER, (void)LUSER, (void)QiErr;
  ++laterPieceCalls;
}

namespace {

class RobotSections : public ::testing::Test {
 protected:
  void SetUp() override {
    int err = 0;
    modelStartValues(X.data(), DP.data(), nullptr, &err);
    laterPieceCalls = 0;
    modelStatus = 0;
    captured::clear();
  }
  void TearDown() override { initialFlag = parametersChanged = 0; }

  void evaluate(int initial, int changed) {
    initialFlag = initial;
    parametersChanged = changed;
    int demand = initial ? 0 : 1;
    modelEquations(&demand, &computedLevel, &time, X.data(), nullptr, nullptr, DP.data(), nullptr, nullptr,
                   F.data(), Y.data(), W.data(), Z.data(), DUSER, IUSER, nullptr, &QiErr);
  }
  void fillW(double value) { W.assign(W.size(), value); }
  int writtenEntries() const {
    int n = 0;
    for (double w : W) n += !std::isnan(w);
    return n;
  }

  std::vector<double> X = std::vector<double>(36), DP = std::vector<double>(546);
  std::vector<double> W = std::vector<double>(3653), F = std::vector<double>(36);
  std::vector<double> Y = std::vector<double>(6), Z = std::vector<double>(98);
  double DUSER[4] = {};
  int IUSER[11] = {};
  double time = 0;
  int computedLevel = 3;
  int QiErr = 0;
};

TEST_F(RobotSections, InitialisationWritesConstantsAndParameters) {
  fillW(NAN);
  evaluate(1, 1);
  EXPECT_EQ(QiErr, 0);
  EXPECT_EQ(computedLevel, 0);
  EXPECT_EQ(laterPieceCalls, 1);
  EXPECT_EQ(W[32], 0.5);
  EXPECT_EQ(W[708], 0.351);
  EXPECT_EQ(W[28], 9.81);
  EXPECT_EQ(W[2521], DP[15]);
  EXPECT_GT(writtenEntries(), 1000);
}

TEST_F(RobotSections, LaterEvaluationsWriteNothing) {
  fillW(NAN);
  evaluate(0, 0);
  EXPECT_EQ(writtenEntries(), 0);
  EXPECT_EQ(computedLevel, 3);
  EXPECT_EQ(laterPieceCalls, 1);
}

// Changed parameters outside the initialisation rebind from the constants
// as they stand, without writing them again.
TEST_F(RobotSections, ChangedParametersKeepTheConstants) {
  evaluate(1, 1);
  W[32] = 7;
  DP[1] = 1.62;
  evaluate(0, 1);
  EXPECT_EQ(W[32], 7);
  EXPECT_EQ(W[33], 7 / DP[52]);
  EXPECT_EQ(W[28], 1.62);
  EXPECT_EQ(W[823], -1.62);
}

// An error status from before skips the rest of the chain; the constants,
// which cannot fail, are written all the same.
TEST_F(RobotSections, EarlierErrorSkipsTheParameters) {
  fillW(NAN);
  QiErr = 1;
  evaluate(1, 1);
  EXPECT_EQ(W[32], 0.5);
  EXPECT_TRUE(std::isnan(W[28]));
  EXPECT_EQ(laterPieceCalls, 0);
  EXPECT_EQ(QiErr, 1);
}

using Matrix = double[3][3];

void rotation(int axis, double x, Matrix A) {  // axis 1, 2 or 3
  const double c = std::cos(x), s = std::sin(x);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) A[i][j] = i == j;
  const int a = axis % 3, b = (axis + 1) % 3;
  A[a][a] = c, A[a][b] = s, A[b][a] = -s, A[b][b] = c;
}

void product(const Matrix A, const Matrix B, Matrix C) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) C[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
}

// b3 states its angles about the axes 3, 1, 2: the angles that come back
// rebuild its start matrix in that sequence.
TEST_F(RobotSections, AnglesInAnotherSequence) {
  evaluate(1, 1);
  const int R = 1518;
  W[R - 12] = 3, W[R - 11] = 1, W[R - 10] = 2;
  const double angles[3] = {0.3, -0.5, 0.9};
  for (int i = 0; i < 3; ++i) DP[153 + i] = angles[i];
  evaluate(0, 1);
  ASSERT_EQ(QiErr, 0);
  const double *result = &W[1547];
  Matrix A1, A2, A3, P, T;
  rotation(3, result[0], A1);
  rotation(1, result[1], A2);
  rotation(2, result[2], A3);
  product(A3, A2, P);
  product(P, A1, T);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(T[i][j], W[R + 3 * i + j], 1e-14) << i << j;
  for (int i = 0; i < 3; ++i) EXPECT_NE(result[i], angles[i]);
  // The other bodies keep their angle parameters.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(W[1751 + i], DP[180 + i]);
}

}  // namespace
