// The arm's coefficient terms, motion and joint torques against the direct
// computation of arm_reference.cpp: entry by entry, at several states.
#include <algorithm>
#include <cmath>

#include "arm_reference.h"
#include "robot_chain.h"
#include "robot_dynamics_fixture.h"

using namespace robotdyn;

namespace {

struct ArmCase {
  const char *name;
  double q[6], qd[6], qdd[6];
};
const ArmCase armCases[] = {
    {"straight arm at rest", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    {"bent, moving", {0.3, -0.7, 1.1, 0.4, -0.9, 0.6}, {0.2, -0.3, 0.4, 0.5, -0.6, 0.7}, {1, -2, 0.5, 3, -1, 2}},
    {"start of the path", {-1.0471975511966, 0.349065850398866, 1.5707963267949, 0, -1.91986217719376, 0},
     {0, 0, 0, 0, 0, 0}, {0.5, 0, 0, 0, 0, 0}},
    {"large angles and speeds", {2.9, -2.5, -3.1, 5.0, 2.2, -4.0}, {3, -4, 5, -6, 7, -8}, {-9, 8, -7, 6, -5, 4}},
};

robot::ArmState stateOf(const ArmCase &c) {
  robot::ArmState s;
  for (int j = 0; j < 6; ++j) s.q[j] = c.q[j], s.qd[j] = c.qd[j];
  return s;
}

// Equal within rounding: relative to the largest magnitude of the quantity.
double scaleOf(const double *v, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s = std::max(s, std::fabs(v[i]));
  return std::max(s, 1e-300);
}
void expectClose(const double *got, const double *want, int n, const char *what, const char *where) {
  const double tolerance = 1e-13 * scaleOf(want, n);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << where << ": " << what << "[" << i << "]";
}

void expectSameMotion(const robot::ArmMotion &got, const robot::ArmMotion &want, const char *where) {
  for (int k = 0; k < robot::armParts; ++k) {
    const robot::PartMotion &g = got.part[k], &w = want.part[k];
    const std::string part = std::string(where) + ", part " + std::to_string(k);
    expectClose(g.T, w.T, 9, "T", part.c_str());
    expectClose(g.w, w.w, 3, "w", part.c_str());
    expectClose(g.z, w.z, 3, "z", part.c_str());
    expectClose(g.a, w.a, 3, "a", part.c_str());
    expectClose(g.originWorld, w.originWorld, 3, "originWorld", part.c_str());
    expectClose(g.position, w.position, 3, "position", part.c_str());
    expectClose(g.ownForce, w.ownForce, 3, "ownForce", part.c_str());
    expectClose(g.ownTorque, w.ownTorque, 3, "ownTorque", part.c_str());
    expectClose(g.carriedForce, w.carriedForce, 3, "carriedForce", part.c_str());
    expectClose(g.carriedTorque, w.carriedTorque, 3, "carriedTorque", part.c_str());
  }
  expectClose(got.jointTorque, want.jointTorque, 6, "jointTorque", where);
}

TEST_F(RobotDynamics, MassMatrixAndBiasMatchTheDirectInverseDynamics) {
  for (const ArmCase &c : armCases) {
    const robot::ArmState s = stateOf(c);
    double M[36], h[6], refM[36], refH[6];
    robot::armCoefficients(W.data(), s, M, h);
    armref::coefficients(W.data(), s, refM, refH);
    expectClose(M, refM, 36, "M", c.name);
    expectClose(h, refH, 6, "h", c.name);
  }
}

TEST_F(RobotDynamics, MotionAndJointTorquesMatchTheDirectInverseDynamics) {
  for (const ArmCase &c : armCases) {
    const robot::ArmState s = stateOf(c);
    for (bool gravity : {true, false}) {
      robot::ArmMotion got, want;
      robot::armInverseDynamics(W.data(), s, c.qdd, gravity, got);
      armref::inverseDynamics(W.data(), s, c.qdd, gravity, want);
      expectSameMotion(got, want, c.name);
    }
  }
}

// Through the coupled system: the coefficient terms it assembles A and b
// from, and the motion it leaves for level 3, at the solved accelerations.
TEST_F(RobotDynamics, CoupledSystemUsesTheDirectCoefficientsAndMotion) {
  const int angleCells[6] = {0, 2, 3, 5, 7, 9}, speedCells[6] = {1, 11, 4, 6, 8, 10};
  for (const ArmCase &c : armCases) {
    SetUp();
    for (int j = 0; j < 6; ++j) X[angleCells[j]] = c.q[j], X[speedCells[j]] = c.qd[j];
    setDriveTorques();
    setFriction(5, 1, false);
    ASSERT_EQ(evaluate(), 0) << c.name;
    const robot::ArmState s = robot::armStateOf(X.data());
    double refM[36], refH[6];
    armref::coefficients(W.data(), s, refM, refH);
    expectClose(&robot::equationTemporaries[26], refM, 36, "M in the temporaries", c.name);
    expectClose(&robot::equationTemporaries[62], refH, 6, "h in the temporaries", c.name);
    double qdd[6];
    solvedJointAccelerations(qdd);
    robot::ArmMotion want;
    armref::inverseDynamics(W.data(), s, qdd, true, want);
    expectSameMotion(robot::lastArmMotion(), want, c.name);
  }
}

}  // namespace
