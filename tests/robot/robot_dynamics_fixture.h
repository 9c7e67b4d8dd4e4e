// The robot's derivative half from the coupled friction system to the
// friction system of axis 3, called directly: the drives between them are
// replaced by pieces that only pass on (robot_dynamics_fixture.cpp). The
// fixture fills what the bound parameters and the start of level 2 would
// leave in W: the bodies' mass properties, gravity, the gears, friction
// tables and motor inertias; every friction starts stuck and locked.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "model_contract.h"

namespace robotdyn {

extern int drivePieceCalls;      // calls of the piece after axis 1's friction
extern int remainingDriveCalls;  // calls of the piece after axis 3's friction

// Axis N's block in W.
constexpr int blockOf[7] = {0, 2585, 2763, 2941, 3119, 3285, 3451};

class RobotDynamics : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the chain from the coupled system; QiErr afterwards.
  int evaluate();
  // Sets axis N's booleans and its pre(mode).
  void setFriction(int axis, double preMode, bool locked, bool startForward = false, bool startBackward = false);
  // Elastic-stage torques of axes 1 to 3 and motor torques of axes 4 to 6.
  void setDriveTorques();
  // The joint accelerations from the derivatives the system solved.
  void solvedJointAccelerations(double qdd[6]) const;

  std::vector<double> X = std::vector<double>(36), DP = std::vector<double>(546);
  std::vector<double> W = std::vector<double>(3653), F = std::vector<double>(36);
  std::vector<double> Y = std::vector<double>(6), Z = std::vector<double>(98);
  double DUSER[4] = {};
  int IUSER[11] = {};
  double time = 0;
  int demand = 2, computedLevel = 1, QiErr = 0;
};

}  // namespace robotdyn
