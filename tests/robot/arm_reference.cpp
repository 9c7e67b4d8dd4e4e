// The arm's inverse dynamics as it was first written: a general rotation
// matrix per joint and pass, and one full pass per mass-matrix column.
#include "arm_reference.h"

#include <cmath>

namespace armref {

using robot::ArmMotion;
using robot::ArmState;
using robot::armJoints;
using robot::armParts;
using robot::baseFrame;
using robot::gravityDirection;
using robot::gravityValue;
using robot::jointAccelerations;
using robot::loadCentre;
using robot::Part;
using robot::parts;
using robot::PartMotion;

namespace {

struct Vec {
  double x[3];
  double operator[](int i) const { return x[i]; }
};
Vec operator+(const Vec &a, const Vec &b) { return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
Vec operator*(double s, const Vec &a) { return {{s * a[0], s * a[1], s * a[2]}}; }
Vec cross(const Vec &a, const Vec &b) {
  return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
Vec load3(const double *p) { return {{p[0], p[1], p[2]}}; }
void store3(const Vec &v, double *p) {
  for (int i = 0; i < 3; ++i) p[i] = v[i];
}
// M v and transpose(M) v for a row-major 3x3 matrix.
Vec times(const double *M, const Vec &v) {
  return {{M[0] * v[0] + M[1] * v[1] + M[2] * v[2], M[3] * v[0] + M[4] * v[1] + M[5] * v[2],
           M[6] * v[0] + M[7] * v[1] + M[8] * v[2]}};
}
Vec transposeTimes(const double *M, const Vec &v) {
  return {{M[0] * v[0] + M[3] * v[1] + M[6] * v[2], M[1] * v[0] + M[4] * v[1] + M[7] * v[2],
           M[2] * v[0] + M[5] * v[1] + M[8] * v[2]}};
}

// The rotation of a joint about a coordinate axis, mapping vectors resolved
// in the parent's frame into the child's.
void planarRotation(int axis, double angle, double R[9]) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double rows[3][9] = {{1, 0, 0, 0, c, s, 0, -s, c}, {c, 0, -s, 0, 1, 0, s, 0, c}, {c, s, 0, -s, c, 0, 0, 0, 1}};
  for (int i = 0; i < 9; ++i) R[i] = rows[axis][i];
}

Vec translationOf(const double *W, const Part &p) {
  return p.translationCell >= 0 ? load3(&W[p.translationCell]) : load3(p.translation);
}

}  // namespace

void inverseDynamics(const double *W, const ArmState &s, const double qdd[armJoints], bool gravityOn, ArmMotion &m) {
  // Outwards. The base is at rest; gravity enters as an upward acceleration
  // of the base.
  const Vec g = W[gravityValue] * load3(&W[gravityDirection]);
  Vec w{}, z{}, a = gravityOn ? -1.0 * g : Vec{};
  Vec aWorld{}, position = load3(baseFrame);
  double T[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < armParts; ++k) {
    const Part &p = parts[k];
    const Vec r = translationOf(W, p);
    a = a + cross(z, r) + cross(w, cross(w, r));
    aWorld = aWorld + transposeTimes(T, cross(z, r) + cross(w, cross(w, r)));
    position = position + transposeTimes(T, r);
    if (p.axis >= 0) {
      double R[9];
      planarRotation(p.axis, s.q[k], R);
      Vec n{};
      n.x[p.axis] = 1;
      const Vec turned = times(R, w);
      w = turned + s.qd[k] * n;
      z = times(R, z) + qdd[k] * n + cross(turned, s.qd[k] * n);
      a = times(R, a);
      double TNext[9];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          TNext[3 * i + j] = R[3 * i] * T[j] + R[3 * i + 1] * T[3 + j] + R[3 * i + 2] * T[6 + j];
      for (int i = 0; i < 9; ++i) T[i] = TNext[i];
    }
    PartMotion &pm = m.part[k];
    for (int i = 0; i < 9; ++i) pm.T[i] = T[i];
    store3(w, pm.w);
    store3(z, pm.z);
    store3(a, pm.a);
    store3(aWorld, pm.originWorld);
    store3(position, pm.position);
    const Vec c = p.centre >= 0 ? load3(&W[p.centre]) : load3(loadCentre);
    const double *I = &W[p.inertia];
    const Vec f = W[p.mass] * (a + cross(z, c) + cross(w, cross(w, c)));
    const Vec t = times(I, z) + cross(w, times(I, w)) + cross(c, f);
    store3(f, pm.ownForce);
    store3(t, pm.ownTorque);
  }

  // Inwards: each part carries itself and everything beyond its child's
  // frame, turned back into its own frame.
  Vec f{}, t{};
  for (int k = armParts - 1; k >= 0; --k) {
    PartMotion &pm = m.part[k];
    f = load3(pm.ownForce) + f;
    t = load3(pm.ownTorque) + t;
    store3(f, pm.carriedForce);
    store3(t, pm.carriedTorque);
    const Part &p = parts[k];
    if (p.axis >= 0) m.jointTorque[k] = t[p.axis];
    // Into the parent's frame, about the parent's origin.
    const Vec r = translationOf(W, p);
    if (p.axis >= 0) {
      double R[9];
      planarRotation(p.axis, s.q[k], R);
      f = transposeTimes(R, f);
      t = transposeTimes(R, t);
    }
    t = t + cross(r, f);
  }
}

void coefficients(const double *W, const ArmState &s, double M[36], double h[6]) {
  ArmMotion m;
  // Generalised forces from the joint torques: the coordinate joint 2 + 3
  // takes tau3, joint 2 with it held takes tau2 - tau3.
  auto generalisedForces = [&m](double Q[armJoints]) {
    for (int j = 0; j < armJoints; ++j) Q[j] = m.jointTorque[j];
    Q[1] = m.jointTorque[1] - m.jointTorque[2];
  };
  const double none[armJoints] = {0, 0, 0, 0, 0, 0};
  inverseDynamics(W, s, none, true, m);
  generalisedForces(h);
  ArmState still = s;
  for (double &v : still.qd) v = 0;
  for (int col = 0; col < armJoints; ++col) {
    double unit[armJoints] = {0, 0, 0, 0, 0, 0}, qdd[armJoints], Q[armJoints];
    unit[col] = 1;
    jointAccelerations(unit, qdd);
    inverseDynamics(W, still, qdd, false, m);
    generalisedForces(Q);
    for (int row = 0; row < armJoints; ++row) M[row * armJoints + col] = Q[row];
  }
}

}  // namespace armref
