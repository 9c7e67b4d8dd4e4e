#include "robot_dynamics_fixture.h"

#include "arm_dynamics.h"
#include "captured_messages.h"
#include "mixed_system.h"
#include "robot_chain.h"

namespace robotdyn {

int drivePieceCalls = 0;
int remainingDriveCalls = 0;

namespace {

// Where a body's ten parameters (centre of mass, mass, inertia entries) and
// its inertia matrix lie, and where its defaults start in DP.
struct BodyCells {
  int parameters, defaults, inertia;
};
constexpr BodyCells bodies[6] = {{1019, 89, 1069},  {1257, 116, 1301}, {1468, 143, 1509},
                                 {1672, 170, 1713}, {1874, 197, 1915}, {2083, 224, 2124}};
constexpr int axisParameters[7] = {0, 270, 318, 366, 414, 458, 502};

}  // namespace

void RobotDynamics::SetUp() {
  int err = 0;
  modelStartValues(X.data(), DP.data(), nullptr, &err);
  modelClearData();
  W[28] = DP[1];
  W[30] = -1;  // the world's gravity points down its y axis
  for (const BodyCells &b : bodies) {
    const double *c = &DP[b.defaults];
    for (int i = 0; i < 10; ++i) W[b.parameters + i] = c[i];
    const double inertia[9] = {c[4], c[7], c[8], c[7], c[5], c[9], c[8], c[9], c[6]};
    for (int i = 0; i < 9; ++i) W[b.inertia + i] = inertia[i];
  }
  W[2297] = DP[0];
  const double *l = &DP[248];
  const double loadInertia[9] = {l[0], l[3], l[4], l[3], l[1], l[5], l[4], l[5], l[2]};
  for (int i = 0; i < 9; ++i) W[2335 + i] = loadInertia[i];

  // Gears, friction tables (torque Rv0 at rest rising by Rv1 per rad/s) and
  // motor inertias; axes 1 to 3 have them at other offsets than 4 to 6.
  for (int axis = 1; axis <= 6; ++axis) {
    const int B = blockOf[axis];
    const double *p = &DP[axisParameters[axis]];
    const bool elastic = axis <= 3;
    const int ratio = elastic ? 18 : 13, table = elastic ? 29 : 16, tau0 = elastic ? 33 : 21;
    const int inertia = elastic ? 149 : 135;
    const double peak = elastic ? p[9] : p[7];
    W[B + ratio] = p[4];
    W[B + table] = 0, W[B + table + 1] = p[5], W[B + table + 2] = 1, W[B + table + 3] = p[5] + p[6];
    W[B + tau0] = p[5];
    W[B + tau0 + 1] = peak * p[5];
    W[B + inertia] = p[3];
    setFriction(axis, 0, true);
  }
  W[2603 + 59] = DP[270];  // axis 1's emf.k, for its motor torque

  drivePieceCalls = remainingDriveCalls = 0;
  modelStatus = 0;
  eventFlag = initialFlag = 0;
  iterateAgain = mixedSystemRetry = 0;
  mixedSystemInconsistent = 0;
  sectionGuard = 1;
  currentTime = time;
  eventEpsilon = 1e-10;
  captured::clear();
}

void RobotDynamics::TearDown() {
  eventFlag = initialFlag = sectionGuard = 0;
  iterateAgain = mixedSystemRetry = mixedSystemInconsistent = 0;
  modelStatus = 0;
}

int RobotDynamics::evaluate() {
  QiErr = 0;
  currentTime = time;
  robot::dynamicsEquations(&demand, &computedLevel, &time, X.data(), nullptr, nullptr, DP.data(), nullptr, nullptr,
                           F.data(), Y.data(), W.data(), Z.data(), DUSER, IUSER, nullptr, &QiErr);
  return QiErr;
}

void RobotDynamics::setFriction(int axis, double preMode, bool locked, bool startForward, bool startBackward) {
  const robot::BearingFriction &f = robot::bearingFrictions[axis - 1];
  W[f.locked] = locked;
  W[f.startForward] = startForward;
  W[f.startBackward] = startBackward;
  discreteStored[f.preMode] = preMode;
  discreteStored[f.preStartForward] = startForward;
  discreteStored[f.preStartBackward] = startBackward;
}

void RobotDynamics::setDriveTorques() {
  W[blockOf[1] + 16] = 1.5, W[blockOf[2] + 16] = -2.0, W[blockOf[3] + 16] = 0.7;
  W[blockOf[4] + 66] = 0.3, W[blockOf[5] + 66] = -0.2, W[blockOf[6] + 66] = 0.1;
}

void RobotDynamics::solvedJointAccelerations(double qdd[6]) const {
  const double generalised[6] = {F[1], F[11], W[1533], F[6], F[8], F[10]};
  robot::jointAccelerations(generalised, qdd);
}

}  // namespace robotdyn

// The drives between the friction systems, reduced to passing on.
namespace robot {
void pathPlanningAndAxis2Drive(DSBLOCK_PARAMS) {
  ++robotdyn::drivePieceCalls;
  axis2FrictionSystem(DSBLOCK_ARGS);
}
void axis3Drive(DSBLOCK_PARAMS) { axis3FrictionSystem(DSBLOCK_ARGS); }
void remainingDrives(DSBLOCK_PARAMS) {
  (void)demand, (void)computedLevel, (void)time, (void)X, (void)XD, (void)U, (void)DP, (void)IP, (void)LP;
  (void)F, (void)Y, (void)W, (void)Z, (void)DUSER, (void)IUSER, (void)LUSER, (void)QiErr;
  ++robotdyn::remainingDriveCalls;
}
}  // namespace robot
