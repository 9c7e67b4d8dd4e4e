// The arm's equations of motion and the coupled friction system of axes 4
// to 6: the mechanics against energy and potential, the solved system against
// the inverse dynamics, the friction branches and the system's ways out.
#include <cmath>
#include <string>

#include "arm_dynamics.h"
#include "captured_messages.h"
#include "fatal_trap.h"
#include "friction_law.h"
#include "messages.h"
#include "mixed_system.h"
#include "robot_chain.h"
#include "robot_dynamics_fixture.h"

using namespace robotdyn;

namespace {

struct ScaleCase {
  double lhs, rhs, floor, value, scale;
};

TEST(RelationValueAndScale, ValueAndScaleWithTheirFloor) {
  const ScaleCase cases[] = {
      {0.5, 2, 1.0, -1.5, 1.0}, {-3, 1, 1.0, -4, 3}, {3, 1, 1.0, 2, 3}, {1, 1, 1.0, 0, 1}, {0.5, 0, 2.0, 0.5, 2},
  };
  for (const ScaleCase &c : cases) {
    double scale = NAN;
    EXPECT_EQ(robot::relationValueAndScale(c.lhs, c.rhs, c.floor, &scale), c.value) << c.lhs;
    EXPECT_EQ(scale, c.scale) << c.lhs;
  }
}

// ---- the mechanics --------------------------------------------------------------

// Joint angles that turn every joint away from the straight arm.
void bendArm(std::vector<double> &X) {
  const double angles[6] = {0.3, -0.7, 1.1, 0.4, -0.9, 0.6};
  const int cells[6] = {0, 2, 3, 5, 7, 9};
  for (int j = 0; j < 6; ++j) X[cells[j]] = angles[j];
}

// The arm's potential energy, from its positions alone: each frame's origin
// and rotation outwards from the base, each centre of mass at its height.
double potentialEnergy(const std::vector<double> &W, const double q[6]) {
  struct Part {
    int axis;
    double r[3];
    int mass, centre;
  };
  const Part parts[7] = {{1, {0, 0, 0}, 1022, 1019},     {0, {0, 0.324, 0.3}, 1260, 1257},
                         {0, {0, 0.65, 0}, 1471, 1468},  {1, {0, 0.414, -0.155}, 1675, 1672},
                         {0, {0, 0.186, 0}, 1877, 1874}, {1, {0, 0.125, 0}, 2086, 2083},
                         {-1, {0, 0, 0}, 2297, -1}};
  const double loadCentre[3] = {0.1, 0.25, 0.1};
  double T[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, p[3] = {0, 0, 0};
  double V = 0;
  for (int k = 0; k < 7; ++k) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) p[i] += T[j][i] * parts[k].r[j];
    if (parts[k].axis >= 0) {
      const double c = std::cos(q[k]), s = std::sin(q[k]);
      double R[3][3] = {};
      const int a = parts[k].axis, b = (a + 1) % 3, d = (a + 2) % 3;
      R[a][a] = 1, R[b][b] = c, R[d][d] = c, R[b][d] = s, R[d][b] = -s;
      double next[3][3] = {};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int m = 0; m < 3; ++m) next[i][j] += R[i][m] * T[m][j];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) T[i][j] = next[i][j];
    }
    const double *centre = parts[k].centre >= 0 ? &W[parts[k].centre] : loadCentre;
    double height = p[1];
    for (int j = 0; j < 3; ++j) height += T[j][1] * centre[j];
    V += W[parts[k].mass] * W[28] * height;
  }
  return V;
}

// Generalised coordinates to joint angles: the third is joint 2 + joint 3.
void jointAngles(const double v[6], double q[6]) {
  for (int j = 0; j < 6; ++j) q[j] = v[j];
  q[2] = v[2] - v[1];
}

TEST_F(RobotDynamics, MassMatrixIsSymmetricPositiveDefiniteAndGravityIsThePotentialsGradient) {
  bendArm(X);
  const robot::ArmState s = robot::armStateOf(X.data());
  double M[36], h[6];
  robot::armCoefficients(W.data(), s, M, h);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < i; ++j) EXPECT_NEAR(M[6 * i + j], M[6 * j + i], 1e-12) << i << "," << j;
  // Cholesky succeeds only for a positive definite matrix.
  double L[36] = {};
  for (int j = 0; j < 6; ++j) {
    double d = M[6 * j + j];
    for (int k = 0; k < j; ++k) d -= L[6 * j + k] * L[6 * j + k];
    ASSERT_GT(d, 0) << j;
    L[6 * j + j] = std::sqrt(d);
    for (int i = j + 1; i < 6; ++i) {
      double e = M[6 * i + j];
      for (int k = 0; k < j; ++k) e -= L[6 * i + k] * L[6 * j + k];
      L[6 * i + j] = e / L[6 * j + j];
    }
  }
  // At rest the bias is gravity alone: dV/dv by central differences.
  double v[6] = {s.q[0], s.q[1], s.q[1] + s.q[2], s.q[3], s.q[4], s.q[5]};
  for (int j = 0; j < 6; ++j) {
    const double step = 1e-6;
    double up[6], down[6], qUp[6], qDown[6];
    for (int i = 0; i < 6; ++i) up[i] = down[i] = v[i];
    up[j] += step, down[j] -= step;
    jointAngles(up, qUp), jointAngles(down, qDown);
    const double gradient = (potentialEnergy(W, qUp) - potentialEnergy(W, qDown)) / (2 * step);
    EXPECT_NEAR(h[j], gradient, 1e-5 * (1 + std::fabs(gradient))) << j;
  }
}

// Free motion without friction or drives keeps kinetic plus potential energy.
TEST_F(RobotDynamics, FreeMotionKeepsItsEnergy) {
  bendArm(X);
  double v[6], vd[6] = {0.8, -0.5, 1.2, 2.0, -1.5, 3.0};
  const robot::ArmState start = robot::armStateOf(X.data());
  v[0] = start.q[0], v[1] = start.q[1], v[2] = start.q[1] + start.q[2];
  for (int j = 3; j < 6; ++j) v[j] = start.q[j];
  auto accelerations = [&](const double *pos, const double *vel, double *acc, double *energy) {
    robot::ArmState s;
    jointAngles(pos, s.q);
    jointAngles(vel, s.qd);
    double M[36], h[6], rhs[6];
    robot::armCoefficients(W.data(), s, M, h);
    for (int i = 0; i < 6; ++i) rhs[i] = -h[i];
    // Gaussian elimination of M acc = -h.
    for (int c = 0; c < 6; ++c)
      for (int r = c + 1; r < 6; ++r) {
        const double f = M[6 * r + c] / M[6 * c + c];
        for (int k = c; k < 6; ++k) M[6 * r + k] -= f * M[6 * c + k];
        rhs[r] -= f * rhs[c];
      }
    for (int r = 5; r >= 0; --r) {
      double e = rhs[r];
      for (int k = r + 1; k < 6; ++k) e -= M[6 * r + k] * acc[k];
      acc[r] = e / M[6 * r + r];
    }
    if (energy) {
      robot::armCoefficients(W.data(), s, M, h);
      double kinetic = 0;
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) kinetic += 0.5 * vel[i] * M[6 * i + j] * vel[j];
      *energy = kinetic + potentialEnergy(W, s.q);
    }
  };
  double E0 = 0, dummy[6];
  accelerations(v, vd, dummy, &E0);
  const double dt = 1e-3;
  for (int step = 0; step < 300; ++step) {  // classical Runge-Kutta
    double k1v[6], k1a[6], k2v[6], k2a[6], k3v[6], k3a[6], k4v[6], k4a[6], p[6], q[6];
    for (int i = 0; i < 6; ++i) k1v[i] = vd[i];
    accelerations(v, vd, k1a, nullptr);
    for (int i = 0; i < 6; ++i) p[i] = v[i] + 0.5 * dt * k1v[i], q[i] = vd[i] + 0.5 * dt * k1a[i], k2v[i] = q[i];
    accelerations(p, q, k2a, nullptr);
    for (int i = 0; i < 6; ++i) p[i] = v[i] + 0.5 * dt * k2v[i], q[i] = vd[i] + 0.5 * dt * k2a[i], k3v[i] = q[i];
    accelerations(p, q, k3a, nullptr);
    for (int i = 0; i < 6; ++i) p[i] = v[i] + dt * k3v[i], q[i] = vd[i] + dt * k3a[i], k4v[i] = q[i];
    accelerations(p, q, k4a, nullptr);
    for (int i = 0; i < 6; ++i) {
      v[i] += dt / 6 * (k1v[i] + 2 * k2v[i] + 2 * k3v[i] + k4v[i]);
      vd[i] += dt / 6 * (k1a[i] + 2 * k2a[i] + 2 * k3a[i] + k4a[i]);
    }
  }
  double E1 = 0;
  accelerations(v, vd, dummy, &E1);
  EXPECT_NEAR(E1, E0, 1e-7 * std::fabs(E0));
}

// ---- the coupled system -----------------------------------------------------------

class CoupledSystem : public RobotDynamics {
 protected:
  void SetUp() override {
    RobotDynamics::SetUp();
    bendArm(X);
    const double speeds[6] = {0.2, -0.3, 0.4, 0.5, -0.6, 0.7};
    const int cells[6] = {1, 11, 4, 6, 8, 10};
    for (int j = 0; j < 6; ++j) X[cells[j]] = speeds[j];
    setDriveTorques();
  }

  // The solved accelerations put back into the inverse dynamics must need
  // exactly what drives each joint: the elastic stages on joints 1 to 3; the
  // gear's motor-side torque times the ratio less the friction on 4 to 6.
  void expectJointBalance() {
    double qdd[6];
    solvedJointAccelerations(qdd);
    robot::ArmMotion m;
    robot::armInverseDynamics(W.data(), robot::armStateOf(X.data()), qdd, true, m);
    for (int axis = 1; axis <= 3; ++axis) {
      const int B = blockOf[axis];
      EXPECT_NEAR(m.jointTorque[axis - 1], W[B + 18] * W[B + 16], 1e-9) << "joint " << axis;
    }
    for (int axis = 4; axis <= 6; ++axis) {
      const int B = blockOf[axis];
      EXPECT_NEAR(m.jointTorque[axis - 1], W[B + 13] * W[B + 3] - W[B + 38], 1e-9) << "joint " << axis;
      EXPECT_NEAR(W[B + 11], -W[B + 13] * W[B + 3], 1e-9) << "gear flange of axis " << axis;
      EXPECT_EQ(W[B + 138], W[B + 13] * F[2 * axis - 2]) << "motor acceleration of axis " << axis;
    }
  }
};

TEST_F(CoupledSystem, AllLockedHoldTheJointsWithTheirFrictionTorques) {
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(F[6], 0);
  EXPECT_EQ(F[8], 0);
  EXPECT_EQ(F[10], 0);
  for (int axis = 4; axis <= 6; ++axis) {
    const robot::BearingFriction &f = robot::bearingFrictions[axis - 1];
    EXPECT_EQ(W[blockOf[axis] + 38], W[f.sa]) << axis;
    EXPECT_NE(W[f.sa], 0) << axis;
  }
  expectJointBalance();
  EXPECT_EQ(drivePieceCalls, 1);
  EXPECT_EQ(remainingDriveCalls, 1);
}

TEST_F(CoupledSystem, SlidingAxesUseTheTableAndTheirOffsets) {
  setFriction(5, 1, false);        // sliding forward on its pre mode
  setFriction(6, 0, false, true);  // starting forward, as its relation
  relationSlots[33].state = 1;     // "sa > tau0_max" decided at the last event
  setFriction(4, -1, false);       // sliding backward
  ASSERT_EQ(evaluate(), 0);
  // Axis 5: tau_pos (0, 30.1; 1, 30.13) at w = -0.6; tau0_max = peak * 30.1.
  const int B5 = blockOf[5];
  EXPECT_NEAR(W[B5 + 38], 30.1 + 0.03 * -0.6, 1e-12);
  EXPECT_DOUBLE_EQ(F[8], W[3309] - W[B5 + 22]);
  // Axis 6 forward at w = 0.7; axis 4 backward: minus the table at -w.
  EXPECT_NEAR(W[blockOf[6] + 38], 10.9 + 3.92 * 0.7, 1e-12);
  EXPECT_DOUBLE_EQ(F[10], W[3475] - W[blockOf[6] + 22]);
  EXPECT_NEAR(W[blockOf[4] + 38], -(21.8 + 9.8 * -0.5), 1e-12);
  EXPECT_DOUBLE_EQ(F[6], W[3143] + W[blockOf[4] + 22]);
  expectJointBalance();
}

TEST_F(CoupledSystem, AxisOneQuantitiesAndTheArmsDerivativesFollowTheSystem) {
  W[2603] = -105, W[2662] = 1.1616, X[14] = 0.25, X[13] = 0.01;
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(F[0], X[1]);
  EXPECT_EQ(F[2], X[11]);
  EXPECT_EQ(F[3], X[4]);
  EXPECT_EQ(F[4], W[1533] - F[11]);
  X[18] = 0.5, X[23] = -0.25;
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(F[12], 0.01);  // the elastic stages' deflections follow their relative speeds
  EXPECT_EQ(F[17], 0.5);
  EXPECT_EQ(F[22], -0.25);
  EXPECT_EQ(W[2600], -105 * F[1]);
  EXPECT_EQ(W[2599], -105 * X[1]);
  EXPECT_EQ(W[2666], -1.1616 * 0.25);
  EXPECT_EQ(W[2637], W[2599] - 0.01);
  // b6 carries the load, which sits at its frame: the force and torque about
  // joint 6's axis that both need together.
  double qdd[6];
  solvedJointAccelerations(qdd);
  robot::ArmMotion m;
  robot::armInverseDynamics(W.data(), robot::armStateOf(X.data()), qdd, true, m);
  EXPECT_NEAR(W[521], m.part[5].carriedForce[1], 1e-9);
  EXPECT_NEAR(W[524], m.part[5].carriedTorque[1], 1e-9);
  EXPECT_NEAR(W[524], m.jointTorque[5], 1e-9);
}

// The system's explicit reals of the arm: forces, torques and accelerations
// of its bodies and frames, as ranges of W. Every one is computed anew.
TEST_F(CoupledSystem, EveryForceTorqueAndAccelerationOfTheArmIsComputed) {
  const int ranges[][2] = {{206, 206},   {210, 210},   {214, 215},   {293, 295},   {297, 299},   {301, 302},
                           {368, 377},   {443, 452},   {516, 525},   {965, 965},   {1012, 1012}, {1014, 1014},
                           {1016, 1016}, {1214, 1215}, {1250, 1255}, {1270, 1270}, {1272, 1272}, {1325, 1326},
                           {1426, 1428}, {1461, 1466}, {1478, 1480}, {1533, 1535}, {1632, 1633}, {1665, 1670},
                           {1682, 1684}, {1737, 1739}, {1834, 1835}, {1867, 1872}, {1884, 1886}, {1939, 1941},
                           {1989, 1994}, {2076, 2081}, {2093, 2095}, {2148, 2150}};
  int count = 0;
  for (const auto &r : ranges)
    for (int i = r[0]; i <= r[1]; ++i) W[i] = NAN, ++count;
  EXPECT_EQ(count, 116 + 3);  // with b3's acceleration and the next piece's W[521] and W[524]
  ASSERT_EQ(evaluate(), 0);
  for (const auto &r : ranges)
    for (int i = r[0]; i <= r[1]; ++i) EXPECT_TRUE(std::isfinite(W[i])) << "W[" << i << "]";
}

// A motor torque far beyond what the stuck friction holds breaks axis 6
// loose at an event: its booleans change, are logged, and a second pass
// solves with the axis free.
TEST_F(CoupledSystem, BreakingLooseAtAnEventChangesTheBooleansAndRunsAgain) {
  W[blockOf[6] + 66] = 5.0;  // times the gear ratio -99: about 500 Nm at the joint
  eventFlag = 1;
  IUSER[iuserMessageFlags] = logEvents;
  ASSERT_EQ(evaluate(), 0);
  const robot::BearingFriction &f6 = robot::bearingFrictions[5];
  EXPECT_EQ(W[f6.locked], 0);
  EXPECT_EQ(W[f6.startForward] + W[f6.startBackward], 1);
  EXPECT_NE(F[10], 0);
  const std::string log = captured::joined();
  EXPECT_NE(log.find("  Variable fullRobot.axis6.gear.bearingFriction.locked = 0 at time 0"), std::string::npos) << log;
  // The second pass compared the relations with the first one's and
  // stopped just past the first that changed sign.
  EXPECT_NE(log.find("Shorter attempt for mixed equation system"), std::string::npos) << log;
  // The relations of the system were decided at the event.
  for (int k : {1, 25, 33}) EXPECT_EQ(relationSlots[k].evaluated, 1) << k;
  expectJointBalance();
}

TEST_F(CoupledSystem, KeptDiscreteValuesStayLocked) {
  W[blockOf[6] + 66] = 5.0;
  eventFlag = 1;
  IUSER[iuserKeepDiscrete] = 1;
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(W[robot::bearingFrictions[5].locked], 1);
  EXPECT_EQ(F[10], 0);
}

// Between events the relations keep their stored results: a stored "sa >
// tau0_max" starts axis 4 forward even though sa is far below it, and the
// indicators still follow the relation's value.
TEST_F(CoupledSystem, BetweenEventsStoredRelationsDecide) {
  relationSlots[25].state = 1;
  ASSERT_EQ(evaluate(), 0);
  const robot::BearingFriction &f4 = robot::bearingFrictions[3];
  EXPECT_EQ(W[f4.startForward], 1);
  EXPECT_EQ(W[f4.locked], 0);
  EXPECT_EQ(Z[48], relationSlots[25].value);
  EXPECT_EQ(Z[49], relationSlots[25].value);
}

struct RejectionCase {
  int event;
  int qiErr, iterateAgain, drivePieces;
};

TEST_F(CoupledSystem, ARejectedLinearSystemEndsTheChainOrRepeatsTheEvent) {
  const RejectionCase cases[] = {{0, 1, 0, 0}, {1, 0, 1, 1}};
  for (const RejectionCase &c : cases) {
    SetUp();
    W[blockOf[5] + 66] = NAN;
    eventFlag = c.event;
    EXPECT_EQ(evaluate(), c.qiErr) << c.event;
    EXPECT_EQ(iterateAgain, c.iterateAgain) << c.event;
    EXPECT_EQ(mixedSystemRetry, c.iterateAgain) << c.event;
    EXPECT_EQ(drivePieceCalls, c.drivePieces) << c.event;
  }
}

TEST_F(CoupledSystem, NothingRunsWithoutTheLevelGuardOrAfterAnError) {
  sectionGuard = 0;
  W[1533] = 42;
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(W[1533], 42);
  EXPECT_EQ(drivePieceCalls, 1);  // the chain goes on
  sectionGuard = 1;
  modelStatus = -999;
  EXPECT_EQ(evaluate(), -999);
  EXPECT_EQ(drivePieceCalls, 2);
}

// A friction table whose abscissas coincide is a fatal error inside the
// table interpolation, raised with the call text of the sliding axis.
TEST_F(CoupledSystem, ABrokenFrictionTableIsFatalWithItsCallText) {
  setFriction(5, 1, false);
  W[blockOf[5] + 18] = 0;  // second abscissa equal to the first
  EXPECT_THROW(evaluate(), ModelFatalTrap);
  EXPECT_STREQ(
      callSiteEntry.name,
      "Modelica.Math.tempInterpol1(fullRobot.mechanics.r5.w, fullRobot.axis5.gear.bearingFriction.tau_pos, 2)");
}

}  // namespace
