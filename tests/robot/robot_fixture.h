// The robot's vectors and the driver's globals for tests that call the
// model's pieces directly, the way the driver would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_messages.h"
#include "fatal_trap.h"
#include "robot_chain.h"
#include "runtime_context.h"

class RobotPieceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setWorkArrays(DUSER, IUSER);
    modelClearData();
    resetTemporaries();
    captured::clear();
    DUSER[robotDuserNextTimeEvent()] = 1e37;
    initialFlag = 0, eventFlag = 0, modelStatus = 0, iterateAgain = 0, sectionGuard = 0;
    eventIterationRound = 0, eventEpsilon = 1e-10;
  }
  void TearDown() override {
    initialFlag = eventFlag = modelStatus = iterateAgain = sectionGuard = 0;
    resetTemporaries();
  }
  static int robotDuserNextTimeEvent() { return duserNextTimeEvent; }

  // An evaluation of the robot's pieces at `t` with demand `level`.
  void at(double t, int level) {
    time = t;
    currentTime = t;
    demand = level;
  }
  // The start values and work arrays of a new instance, from declare_ and
  // initwork_.
  void declareStart() {
    int err = 0;
    declare_(X, DP, nullptr, &err);
    initwork_(DUSER, IUSER);
  }
  // The whole chain through dsblock_ at `t` with demand `level`; `level0` is
  // the level computed so far, which dsblock_ updates.
  void evaluate(int level, double t, int &level0) {
    int err = 0;
    at(t, level);
    dsblock_(&demand, &level0, &time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, LUSER, &err);
    ASSERT_EQ(err, 0);
  }
  bool logged(const std::string &text) const {
    for (const std::string &line : captured::lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  int demand = 0, computedLevel = 0, QiErr = 0;
  double time = 0;
  double X[robot::stateCount] = {}, XD[1] = {}, U[1] = {}, F[robot::stateCount] = {};
  double DP[robot::parameterCount] = {}, Y[robot::outputCount] = {};
  double W[robot::auxiliaryCount] = {}, Z[2 * robot::relationTotal] = {};
  double DUSER[duserLength] = {};
  int IP[1] = {}, LP[1] = {}, IUSER[iuserLength] = {}, LUSER[1] = {};
};

// The 17 arguments of a piece from the fixture.
#define PIECE_ARGS \
  &demand, &computedLevel, &time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, LUSER, &QiErr
#define PRE_VALUE_ARGS &time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, LUSER
