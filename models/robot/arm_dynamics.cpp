// The arm's dynamics. The frames (joint rotations, positions, angular
// velocities and the velocity terms) follow from the states alone and are
// computed once per evaluation. Recursive inverse dynamics over them gives
// the motion of each part, outwards from the base, and what each part and
// the parts beyond it need at its frame, inwards from the load; with zero
// accelerations it gives the bias h. The mass matrix comes from the
// composite inertias of the parts beyond each joint (no velocity or gravity
// terms), one inward pass and one short column per joint.
#include "arm_dynamics.h"

#include <cmath>

namespace robot {
namespace {

struct Vec {
  double x[3];
  double operator[](int i) const { return x[i]; }
  double &operator[](int i) { return x[i]; }
};
Vec operator+(const Vec &a, const Vec &b) { return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
Vec operator*(double s, const Vec &a) { return {{s * a[0], s * a[1], s * a[2]}}; }
Vec cross(const Vec &a, const Vec &b) {
  return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
Vec load3(const double *p) { return {{p[0], p[1], p[2]}}; }

// A vector some of whose components are known to be zero: constants of the
// unrolled loops (a joint's axis, a translation from the parts' table). A
// product with such a component is +0, which the subtraction it feeds drops
// (x - 0 is x), so that the cross products with it skip those terms.
struct Sparse {
  Vec v;
  bool zero[3];
  double product(int i, double x) const { return zero[i] ? 0.0 : x * v[i]; }
};
Vec cross(const Vec &a, const Sparse &b) {
  return {{b.product(2, a[1]) - b.product(1, a[2]), b.product(0, a[2]) - b.product(2, a[0]),
           b.product(1, a[0]) - b.product(0, a[1])}};
}
Vec cross(const Sparse &a, const Vec &b) {
  return {{a.product(1, b[2]) - a.product(2, b[1]), a.product(2, b[0]) - a.product(0, b[2]),
           a.product(0, b[1]) - a.product(1, b[0])}};
}
// x . v over the components of v not known to be zero, summed in order.
double dot(const Vec &x, const Sparse &v) {
  double sum = 0;
  bool started = false;
  for (int i = 0; i < 3; ++i) {
    if (v.zero[i]) continue;
    sum = started ? sum + x[i] * v.v[i] : x[i] * v.v[i];
    started = true;
  }
  return sum;
}
// The vector of that length along coordinate axis a.
Sparse alongAxis(int a, double length = 1) {
  return {{{a == 0 ? length : 0, a == 1 ? length : 0, a == 2 ? length : 0}}, {a != 0, a != 1, a != 2}};
}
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

// A joint's planar rotation about coordinate axis a by an angle of cosine c
// and sine s. `into` maps vectors resolved in the parent's frame into the
// child's, `back` the other way.
struct Rotation {
  int a;
  double c, s;
  Vec into(const Vec &v) const {
    switch (a) {
      case 0: return {{v[0], c * v[1] + s * v[2], -s * v[1] + c * v[2]}};
      case 1: return {{-s * v[2] + c * v[0], v[1], c * v[2] + s * v[0]}};
      default: return {{c * v[0] + s * v[1], -s * v[0] + c * v[1], v[2]}};
    }
  }
  Vec back(const Vec &v) const {
    switch (a) {
      case 0: return {{v[0], c * v[1] - s * v[2], s * v[1] + c * v[2]}};
      case 1: return {{s * v[2] + c * v[0], v[1], c * v[2] - s * v[0]}};
      default: return {{c * v[0] - s * v[1], s * v[0] + c * v[1], v[2]}};
    }
  }
};

const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The loops over the parts (arm_geometry.h) are unrolled, so that each part's
// entries are constants there: a rotation about a known axis takes no switch,
// and the products with the zeros of a translation from the table drop out.

Vec translationOf(const double *W, const Part &p) {
  return p.translationCell >= 0 ? load3(&W[p.translationCell]) : load3(p.translation);
}
Vec centreOf(const double *W, const Part &p) { return p.centre >= 0 ? load3(&W[p.centre]) : load3(loadCentre); }
Rotation jointRotation(const ArmFrames &f, int k) { return {parts[k].axis, f.cosine[k], f.sine[k]}; }
// Part k's translation, with the zeros of the table's.
Sparse translationAt(const ArmFrames &f, int k) {
  const Part &p = parts[k];
  if (p.translationCell >= 0) return {load3(f.r[k]), {false, false, false}};
  return {load3(p.translation), {p.translation[0] == 0, p.translation[1] == 0, p.translation[2] == 0}};
}

// Generalised forces from joint torques: the coordinate joint 2 + 3 takes
// tau3, joint 2 with it held takes tau2 - tau3.
void generalisedForces(const double tau[armJoints], double Q[armJoints]) {
  for (int j = 0; j < armJoints; ++j) Q[j] = tau[j];
  Q[1] = tau[1] - tau[2];
}

// A rigid body's mass, first moment m c and inertia about its frame origin,
// resolved in its frame.
struct Inertia {
  double m;
  Vec h;
  double I[9];
};

// A part alone, from its inertia about its centre of mass c:
// I + m (|c|^2 E - c c^T).
Inertia ownInertia(const double *W, const Part &p) {
  Inertia b;
  b.m = W[p.mass];
  const Vec c = centreOf(W, p);
  b.h = b.m * c;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b.I[3 * i + j] = W[p.inertia + 3 * i + j] - b.h[i] * c[j];
  const double diagonal = b.h[0] * c[0] + b.h[1] * c[1] + b.h[2] * c[2];
  for (int i = 0; i < 9; i += 4) b.I[i] += diagonal;
  return b;
}

// Adds a child's inertia, given in the child's frame, to its parent's; the
// child's frame sits at r in the parent's frame, turned by `turn` (null: not
// turned). About the parent's origin the child's inertia I gains
// m (|r|^2 E - r r^T) + 2 (r.h) E - r h^T - h r^T, that is
// (r.u + r.h) E - u r^T - r h^T with u = m r + h.
void addChild(Inertia &parent, const Inertia &child, const Rotation *turn, const Sparse &t) {
  const Vec &r = t.v;
  Vec h = child.h;
  double I[9];
  for (int i = 0; i < 9; ++i) I[i] = child.I[i];
  if (turn) {
    // R^T I R of the symmetric I: only the components b, d about the
    // joint's axis a mix.
    const int a = turn->a, b = (a + 1) % 3, d = (a + 2) % 3;
    const double c = turn->c, s = turn->s, cc = c * c, ss = s * s, cs = c * s;
    const double Ibb = I[3 * b + b], Idd = I[3 * d + d], Ibd = I[3 * b + d], Iab = I[3 * a + b], Iad = I[3 * a + d];
    I[3 * b + b] = cc * Ibb - 2 * cs * Ibd + ss * Idd;
    I[3 * d + d] = ss * Ibb + 2 * cs * Ibd + cc * Idd;
    I[3 * b + d] = I[3 * d + b] = cs * (Ibb - Idd) + (cc - ss) * Ibd;
    I[3 * a + b] = I[3 * b + a] = c * Iab - s * Iad;
    I[3 * a + d] = I[3 * d + a] = s * Iab + c * Iad;
    h = turn->back(h);
  }
  Vec u = h;
  for (int i = 0; i < 3; ++i)
    if (!t.zero[i]) u[i] = child.m * r[i] + h[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) parent.I[3 * i + j] += I[3 * i + j] - t.product(j, u[i]) - t.product(i, h[j]);
  const double diagonal = dot(u + h, t);
  for (int i = 0; i < 9; i += 4) parent.I[i] += diagonal;
  parent.h = parent.h + u;
  parent.m += child.m;
}

// The joint-space mass matrix (row-major): column j is what every joint
// needs when joint j alone accelerates by one unit from rest.
void jointMassMatrix(const double *W, const ArmFrames &f, double M[armJoints * armJoints]) {
  Inertia composite[armParts];
#pragma GCC unroll 8
  for (int k = armParts - 1; k >= 0; --k) {
    composite[k] = ownInertia(W, parts[k]);
    if (k + 1 < armParts) {
      const Rotation turn = parts[k + 1].axis >= 0 ? jointRotation(f, k + 1) : Rotation{};
      addChild(composite[k], composite[k + 1], parts[k + 1].axis >= 0 ? &turn : nullptr, translationAt(f, k + 1));
    }
  }
#pragma GCC unroll 8
  for (int j = 0; j < armJoints; ++j) {
    const int a = parts[j].axis;
    Vec force = cross(alongAxis(a), composite[j].h);
    Vec torque{{composite[j].I[a], composite[j].I[3 + a], composite[j].I[6 + a]}};
    M[j * armJoints + j] = torque[a];
#pragma GCC unroll 8
    for (int i = j - 1; i >= 0; --i) {
      const Rotation turn = jointRotation(f, i + 1);
      force = turn.back(force);
      torque = turn.back(torque) + cross(translationAt(f, i + 1), force);
      M[i * armJoints + j] = M[j * armJoints + i] = torque[parts[i].axis];
    }
  }
}

// Recursive inverse dynamics over the frames. Outwards: each part's angular
// acceleration z and the acceleration a of its frame origin; the base is at
// rest and gravity enters as an upward acceleration of the base. Inwards:
// each part carries itself and everything beyond its child's frame, turned
// back into its own frame. With `record` the whole motion goes into *m.
template <bool record>
void inverseDynamics(const double *W, const ArmFrames &f, const double qdd[armJoints], bool gravityOn, ArmMotion *m,
                     double jointTorque[armJoints]) {
  const Vec g = W[gravityValue] * load3(&W[gravityDirection]);
  Vec z{}, a = gravityOn ? -1.0 * g : Vec{}, aWorld{};
  Vec ownForce[armParts], ownTorque[armParts];
#pragma GCC unroll 8
  for (int k = 0; k < armParts; ++k) {
    const Part &p = parts[k];
    const Vec zr = cross(z, translationAt(f, k)), centripetal = load3(f.originCentripetal[k]);
    a = a + zr + centripetal;
    if (record) aWorld = aWorld + transposeTimes(k > 0 ? f.T[k - 1] : identity, zr + centripetal);
    if (p.axis >= 0) {
      const Rotation R = jointRotation(f, k);
      Vec turned = R.into(z);
      turned[p.axis] += qdd[k];
      z = turned + load3(f.coriolis[k]);
      a = R.into(a);
    }
    const Vec c = centreOf(W, p);
    ownForce[k] = W[p.mass] * (a + cross(z, c) + load3(f.centreCentripetal[k]));
    ownTorque[k] = times(&W[p.inertia], z) + load3(f.gyroscopic[k]) + cross(c, ownForce[k]);
    if (record) {
      PartMotion &pm = m->part[k];
      for (int i = 0; i < 9; ++i) pm.T[i] = f.T[k][i];
      for (int i = 0; i < 3; ++i) pm.w[i] = f.w[k][i], pm.position[i] = f.position[k][i];
      store3(z, pm.z);
      store3(a, pm.a);
      store3(aWorld, pm.originWorld);
      store3(ownForce[k], pm.ownForce);
      store3(ownTorque[k], pm.ownTorque);
    }
  }
  Vec force{}, torque{};
#pragma GCC unroll 8
  for (int k = armParts - 1; k >= 0; --k) {
    force = ownForce[k] + force;
    torque = ownTorque[k] + torque;
    if (record) {
      store3(force, m->part[k].carriedForce);
      store3(torque, m->part[k].carriedTorque);
    }
    // Into the parent's frame, about the parent's origin.
    const Part &p = parts[k];
    if (p.axis >= 0) {
      jointTorque[k] = torque[p.axis];
      const Rotation R = jointRotation(f, k);
      force = R.back(force);
      torque = R.back(torque);
    }
    torque = torque + cross(translationAt(f, k), force);
  }
}

}  // namespace

ArmState armStateOf(const double *X) {
  return {{X[0], X[2], X[3], X[5], X[7], X[9]}, {X[1], X[11], X[4], X[6], X[8], X[10]}};
}

void jointAccelerations(const double generalised[armJoints], double joint[armJoints]) {
  for (int j = 0; j < armJoints; ++j) joint[j] = generalised[j];
  joint[2] = generalised[2] - generalised[1];
}

void armFrames(const double *W, const ArmState &s, ArmFrames &f) {
  Vec w{}, position = load3(baseFrame);
#pragma GCC unroll 8
  for (int k = 0; k < armParts; ++k) {
    const Part &p = parts[k];
    const double *parentT = k > 0 ? f.T[k - 1] : identity;
    double *T = f.T[k];
    store3(translationOf(W, p), f.r[k]);
    const Sparse r = translationAt(f, k);
    store3(cross(w, cross(w, r)), f.originCentripetal[k]);
    for (int j = 0; j < 3; ++j) position[j] += dot({{parentT[j], parentT[3 + j], parentT[6 + j]}}, r);
    Vec coriolis{};
    if (p.axis >= 0) {
      f.cosine[k] = std::cos(s.q[k]);
      f.sine[k] = std::sin(s.q[k]);
      const Rotation R = jointRotation(f, k);
      const Vec turned = R.into(w);
      w = turned;
      w[p.axis] += s.qd[k];
      coriolis = cross(turned, alongAxis(p.axis, s.qd[k]));
      for (int j = 0; j < 3; ++j) {
        const Vec column = R.into({{parentT[j], parentT[3 + j], parentT[6 + j]}});
        for (int i = 0; i < 3; ++i) T[3 * i + j] = column[i];
      }
    } else {
      for (int i = 0; i < 9; ++i) T[i] = parentT[i];
    }
    store3(position, f.position[k]);
    store3(w, f.w[k]);
    store3(coriolis, f.coriolis[k]);
    const Vec c = centreOf(W, p);
    store3(cross(w, cross(w, c)), f.centreCentripetal[k]);
    store3(cross(w, times(&W[p.inertia], w)), f.gyroscopic[k]);
  }
}

void armInverseDynamics(const double *W, const ArmFrames &f, const double qdd[armJoints], bool gravityOn,
                        ArmMotion &m) {
  inverseDynamics<true>(W, f, qdd, gravityOn, &m, m.jointTorque);
}

void armInverseDynamics(const double *W, const ArmState &s, const double qdd[armJoints], bool gravityOn,
                        ArmMotion &m) {
  ArmFrames f;
  armFrames(W, s, f);
  armInverseDynamics(W, f, qdd, gravityOn, m);
}

void armCoefficients(const double *W, const ArmFrames &f, double M[armJoints * armJoints], double h[armJoints]) {
  const double none[armJoints] = {0, 0, 0, 0, 0, 0};
  double bias[armJoints];
  inverseDynamics<false>(W, f, none, true, nullptr, bias);
  generalisedForces(bias, h);
  // M = J^T Mj J with the generalised coordinates' Jacobian J: joint 3 is
  // the third coordinate less the second (column 1 less column 2), and the
  // generalised forces take row 1 less row 2.
  jointMassMatrix(W, f, M);
  for (int row = 0; row < armJoints; ++row) M[row * armJoints + 1] -= M[row * armJoints + 2];
  for (int col = 0; col < armJoints; ++col) M[armJoints + col] -= M[2 * armJoints + col];
}

void armCoefficients(const double *W, const ArmState &s, double M[armJoints * armJoints], double h[armJoints]) {
  ArmFrames f;
  armFrames(W, s, f);
  armCoefficients(W, f, M, h);
}

}  // namespace robot
