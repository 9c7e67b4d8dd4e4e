// The arm at its start state: the joint accelerations that the initial
// equations prescribe and the inverse dynamics that gives the torque each
// joint needs, going outwards from the base for the motion of the bodies and
// inwards from the load for their forces and torques.
#include <array>
#include <cmath>

#include "initial_equations.h"
#include "messages.h"
#include "robot_chain.h"

namespace robot {
namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<double, 9>;  // row-major

Vec operator+(const Vec &a, const Vec &b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec operator-(const Vec &a, const Vec &b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec operator*(double s, const Vec &a) { return {s * a[0], s * a[1], s * a[2]}; }
Vec cross(const Vec &a, const Vec &b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec times(const Mat &T, const Vec &v) {
  return {T[0] * v[0] + T[1] * v[1] + T[2] * v[2], T[3] * v[0] + T[4] * v[1] + T[5] * v[2],
          T[6] * v[0] + T[7] * v[1] + T[8] * v[2]};
}
Vec transposeTimes(const Mat &T, const Vec &v) {
  return {T[0] * v[0] + T[3] * v[1] + T[6] * v[2], T[1] * v[0] + T[4] * v[1] + T[7] * v[2],
          T[2] * v[0] + T[5] * v[1] + T[8] * v[2]};
}
Mat product(const Mat &A, const Mat &B) {
  Mat C{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) C[3 * i + j] = A[3 * i] * B[j] + A[3 * i + 1] * B[3 + j] + A[3 * i + 2] * B[6 + j];
  return C;
}
Vec unit(int axis) {
  Vec e{0, 0, 0};
  e[axis] = 1;
  return e;
}
Vec load3(const double *p) { return {p[0], p[1], p[2]}; }
Mat load9(const double *p) { return {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]}; }

// The rotation of a revolute joint about a coordinate axis: it maps vectors
// resolved in the parent frame into the child frame.
Mat planarRotation(int axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  switch (axis) {
    case 0: return {1, 0, 0, 0, c, s, 0, -s, c};
    case 1: return {c, 0, -s, 0, 1, 0, s, 0, c};
    default: return {c, s, 0, -s, c, 0, 0, 0, 1};
  }
}

// One joint and the body shape after it. The body's ten parameters in W
// are its centre of mass (3), its mass and its inertia entries; its inertia
// matrix about the centre of mass, resolved in its frame_a, lies at W[inertia].
struct Link {
  int axis;            // rotation axis of the joint (0 x, 1 y, 2 z)
  Vec translation;     // frame_a to frame_b of the body, in the body's frame
  int translationCell; // or -1; W cell of a translation that is a variable
  int parameters;      // first of the body's ten parameters in W
  int inertia;         // first entry of its 3x3 inertia matrix in W
};
const Link links[6] = {
    {1, {0, 0.324, 0.3}, -1, 1019, 1069},    // r1, b1
    {0, {0, 0.65, 0}, -1, 1257, 1301},       // r2, b2
    {0, {0, 0.414, -0.155}, -1, 1468, 1509}, // r3, b3
    {1, {0, 0.186, 0}, -1, 1672, 1713},      // r4, b4
    {0, {0, 0.125, 0}, -1, 1874, 1915},      // r5, b5
    {1, {0, 0, 0}, 1997, 2083, 2124},        // r6, b6 (fullRobot.mechanics.b6.r)
};
// The load, fixed at b6's frame_b.
const Vec loadCentre = {0.1, 0.25, 0.1};
constexpr int loadMass = 2297, loadInertia = 2335;

// Gravity: the world's direction times the gravity value the bodies receive.
constexpr int gravityDirection = 29, gravityValue = 1;

struct Motion {
  Mat T;  // orientation of the frame: world-resolved vectors into the frame
  Vec w;  // angular velocity, resolved in the frame
  Vec z;  // angular acceleration, resolved in the frame
  Vec a;  // acceleration of the frame origin, resolved in the world
};

struct Wrench {
  Vec f, t;  // what the part needs at its frame, resolved in that frame
};

// What a rigid body needs at its frame to follow the frame's motion.
Wrench bodyNeeds(const Motion &m, const Vec &gravity, const Vec &centre, double mass, const Mat &I) {
  Wrench n;
  n.f = mass * (times(m.T, m.a - gravity) + cross(m.z, centre) + cross(m.w, cross(m.w, centre)));
  n.t = times(I, m.z) + cross(m.w, times(I, m.w)) + cross(centre, n.f);
  return n;
}

}  // namespace

void initialArmKinematics(const double *DP, const double *X, double *F, double *W) {
  F[4] = DP[411];
  F[6] = DP[457];
  F[8] = DP[501];
  F[10] = DP[545];
  W[1272] = (-std::sin(X[0]) * F[1] - std::cos(X[0]) * X[1] * X[1]) * 0.3;
}

void initialJointTorques(const double *DP, const double *X, const double *F, double *W) {
  const Vec gravity = DP[gravityValue] * load3(&W[gravityDirection]);

  // Outwards: the frame of each body after its joint. The base is at rest
  // in the world.
  Motion body[6];
  Motion parent{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  Vec parentTranslation{0, 0, 0};
  for (int j = 0; j < 6; ++j) {
    const Link &l = links[j];
    const Vec n = unit(l.axis);
    const DriveAxis &d = driveAxes[j];
    const double q = X[d.angleState], qd = X[d.speedState], qdd = F[d.speedState];
    // The parent's frame_b: its frame_a moved along its translation.
    const Vec r = parentTranslation;
    const Vec parentA =
        parent.a + transposeTimes(parent.T, cross(parent.z, r) + cross(parent.w, cross(parent.w, r)));
    const Mat R = planarRotation(l.axis, q);
    const Vec wTurned = times(R, parent.w);
    Motion &m = body[j];
    m.T = product(R, parent.T);
    m.w = wTurned + qd * n;
    m.z = times(R, parent.z) - cross(qd * n, wTurned) + qdd * n;
    m.a = parentA;
    parent = m;
    parentTranslation = l.translationCell >= 0 ? load3(&W[l.translationCell]) : l.translation;
  }

  // Inwards: what each body and everything beyond it needs at its frame_a.
  const Vec r6 = parentTranslation;
  Motion atLoad = body[5];
  atLoad.a = body[5].a +
             transposeTimes(body[5].T, cross(body[5].z, r6) + cross(body[5].w, cross(body[5].w, r6)));
  Wrench beyond = bodyNeeds(atLoad, gravity, loadCentre, W[loadMass], load9(&W[loadInertia]));
  Vec beyondOffset = r6;
  for (int j = 5; j >= 0; --j) {
    const Link &l = links[j];
    const double *p = &W[l.parameters];
    Wrench need = bodyNeeds(body[j], gravity, load3(p), p[3], load9(&W[l.inertia]));
    need.f = need.f + beyond.f;
    need.t = need.t + beyond.t + cross(beyondOffset, beyond.f);
    // The joint's cut torque at frame_b is what the body side needs, negated.
    W[jointTorqueCell[j]] = -need.t[l.axis];
    if (j > 0) {
      const Mat R = planarRotation(l.axis, X[driveAxes[j].angleState]);
      beyond.f = transposeTimes(R, need.f);
      beyond.t = transposeTimes(R, need.t);
      beyondOffset = links[j - 1].translationCell >= 0 ? load3(&W[links[j - 1].translationCell])
                                                        : links[j - 1].translation;
    }
  }
}

void elasticStageTorqueFromJoint(int axis, double *W) {
  static const char *const torqueTexts[3] = {"fullRobot.mechanics.r1.frame_b.t[2]",
                                             "fullRobot.mechanics.r2.frame_b.t[1]",
                                             "fullRobot.mechanics.r3.frame_b.t[1]"};
  static const char *const ratioTexts[3] = {"fullRobot.axis1.gear.gear.ratio", "fullRobot.axis2.gear.gear.ratio",
                                            "fullRobot.axis3.gear.gear.ratio"};
  const DriveAxis &d = driveAxes[axis];
  const double t = W[d.jointTorque], ratio = W[d.gearRatio];
  if (ratio == 0) modelDivisionByZero(torqueTexts[axis], t, ratioTexts[axis], ratio);
  W[d.elasticTorque] = -(t / ratio);
}

}  // namespace robot
