// The arm's geometry written out for the tests: a chain of rotations from
// the joint angles, with the links of the public robot model, independent of
// the model's own tables.
#pragma once

#include <cmath>

namespace armchain {

struct Frame {
  double T[3][3];  // world-resolved vectors into the frame
  double r[3];     // its origin in the world
};

// The axis each of joints 1 to 6 turns about: y, x, x, y, x, y.
constexpr int jointAxes[6] = {1, 0, 0, 1, 0, 1};

// The rotation about x (axis 0) or y (axis 1) that maps vectors resolved in
// the parent into the child.
inline void turn(Frame &f, int axis, double q) {
  const double c = std::cos(q), s = std::sin(q);
  const double Rx[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
  const double Ry[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
  const double(&R)[3][3] = axis == 0 ? Rx : Ry;
  double T[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) T[i][j] += R[i][k] * f.T[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) f.T[i][j] = T[i][j];
}

// A vector resolved in the frame, resolved in the world.
inline void resolved(const Frame &f, const double v[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = f.T[0][i] * v[0] + f.T[1][i] * v[1] + f.T[2][i] * v[2];
}

// b0 to b6: each body's frame_a (after its joint) and frame_b.
struct Chain {
  Frame a[7], b[7];
};

inline Chain forwardKinematics(const double q[6]) {
  const double links[7][3] = {{0, 0.351, 0},      {0, 0.324, 0.3}, {0, 0.65, 0}, {0, 0.414, -0.155},
                              {0, 0.186, 0},      {0, 0.125, 0},   {0, 0, 0}};
  Chain c;
  Frame f = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};
  for (int k = 0; k < 7; ++k) {
    if (k > 0) turn(f, jointAxes[k - 1], q[k - 1]);
    c.a[k] = f;
    double d[3];
    resolved(f, links[k], d);
    for (int i = 0; i < 3; ++i) f.r[i] += d[i];
    c.b[k] = f;
  }
  return c;
}

}  // namespace armchain
