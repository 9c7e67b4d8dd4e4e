// Functions of the Modelica standard library compiled for the robot: vector
// length, table interpolation and the MultiBody frame conversions. Each one
// names itself on the function stack while it runs, so that a fatal error
// inside lists it above its callers, and gives its temporaries back to the
// array buffers before it returns.
#include <cmath>

#include "messages.h"
#include "robot_chain.h"

namespace {

// A call's entry on the function stack. On a fatal error the frame is never
// left, so the report still shows the function's name.
struct NamedFrame {
  FunctionStackEntry entry;

  explicit NamedFrame(const char *name) : entry{name, functionStack} { functionStack = &entry; }
  void leave() { functionStack = entry.next; }
};

// The frame of a call that allocates: its name and the caller's array marks.
struct CallFrame {
  NamedFrame named;
  BufferMarkPair marks;

  explicit CallFrame(const char *name) : named(name), marks(pushMarks()) {}
  void leave() {
    releaseToSavedMark();
    restoreMarks(marks);
    named.leave();
  }
};

double quotient(const char *numeratorText, double numerator, const char *denominatorText,
                double denominator) {
  if (denominator == 0) modelDivisionByZero(numeratorText, numerator, denominatorText, denominator);
  return numerator / denominator;
}

double checkedSqrt(const char *argumentText, double x) {
  if (!(x >= 0)) modelDomainError(argumentText, x, "sqrt");
  return std::sqrt(x);
}

// Reads a 3-vector or a 3x3 matrix element by element (with the bounds
// checks of the array library), so that an argument that lies above the
// caller's mark is read before anything is allocated over it.
void readVector3(RealArray v, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = RealArrayGet(v, i + 1);
}
void readMatrix3(RealArray T, double out[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = RealArrayGet(T, i + 1, j + 1);
}

// The guess of a quaternion function is often the result of another call
// (nullRotation()), lying where the function's own result is allocated:
// it is copied first, so the sign choice sees the real guess.
void readQuaternion(RealArray Q, double out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = RealArrayGet(Q, i + 1);
}

// A 3-vector result, allocated and filled with 0.
RealArray newVector3() { return RealArrayFill(RealArrayAlloc(1, 3), 0.0); }

}  // namespace

IntegerArray identityMatrix(int n) { return IntegerIdentity(n); }

namespace Modelica {

double Math::Vectors::length(RealArray v) {
  CallFrame frame("Modelica.Math.Vectors.length");
  const double x = RealScalarProduct(v, v);
  const double result = checkedSqrt("v*v", x);
  frame.leave();
  return result;
}

// It allocates nothing, so its frame is a name alone. Every element it reads
// lies in rows 1 .. n and in column 1 or icol: the bounds check of element
// access, which has one message for any subscript, is made once for them all.
double Math::tempInterpol1(double u, RealArray table, int icol) {
  NamedFrame frame("Modelica.Math.tempInterpol1");
  const int n = ArraySize(table, 1), m = ArraySize(table, 2);
  arrayCheck(n >= 1 && icol >= 1 && icol <= m, "(j>=1)&&(j<=dim)", "Index out of bounds");
  auto at = [&](int i, int j) { return table.data[(i - 1) * m + (j - 1)]; };
  double result;
  if (n <= 1) {
    result = at(1, icol);
  } else {
    // The interval: a u at an abscissa that two rows share takes the later one.
    int i;
    if (u <= at(1, 1)) {
      i = 1;
    } else {
      i = 2;
      while (i < n && u >= at(i, 1)) i = i + 1;
      i = i - 1;
    }
    const double u1 = at(i, 1);
    const double u2 = at(i + 1, 1);
    const double y1 = at(i, icol);
    const double y2 = at(i + 1, icol);
    const double num = (u - u1) * (y2 - y1);
    const double den = u2 - u1;
    result = y1 + quotient("(y2-y1)*(u-u1)", num, "u2-u1", den);
  }
  frame.leave();
  return result;
}

namespace Mechanics::MultiBody::Frames {

RealArray Quaternions::nullRotation() {
  CallFrame frame("Modelica.Mechanics.MultiBody.Frames.Quaternions.nullRotation");
  RealArray Q = RealArrayFill(RealArrayAlloc(1, 4), 0.0);
  markCurrent();
  static double constant[4] = {0, 0, 0, 1};
  RealArrayAssign(Q, RealArrayWrap(constant, 1, 4));
  frame.leave();
  return Q;
}

RealArray to_Q(RealArray R_T, RealArray, RealArray Q_guess) {
  CallFrame frame("Modelica.Mechanics.MultiBody.Frames.to_Q");
  double guess[4];
  readQuaternion(Q_guess, guess);
  RealArray Q = RealArrayFill(RealArrayAlloc(1, 4), 0.0);
  markCurrent();
  RealArrayAssign(Q, Quaternions::from_T(R_T, RealArrayWrap(guess, 1, 4)));
  frame.leave();
  return Q;
}

RealArray Quaternions::from_T(RealArray T, RealArray Q_guess) {
  CallFrame frame("Modelica.Mechanics.MultiBody.Frames.Quaternions.from_T");
  double guess[4];
  readQuaternion(Q_guess, guess);
  RealArray Q = RealArrayFill(RealArrayAlloc(1, 4), 0.0);
  markCurrent();
  auto t = [&](int i, int j) { return RealArrayGet(T, i, j); };

  const double c1 = 1 + t(1, 1) - t(2, 2) - t(3, 3);
  const double c2 = 1 + t(2, 2) - t(1, 1) - t(3, 3);
  const double c3 = 1 + t(3, 3) - t(1, 1) - t(2, 2);
  const double c4 = 1 + t(1, 1) + t(2, 2) + t(3, 3);
  const double p4limit = 0.1;
  const double c4limit = 4 * p4limit * p4limit;

  // The elements are computed from the last to the first.
  double q[4];
  if (c4 > c4limit || (c4 > c1 && c4 > c2 && c4 > c3)) {
    const double paux = checkedSqrt("c4", c4) / 2, paux4 = 4 * paux;
    q[3] = paux;
    q[2] = quotient("T[1, 2]-T[2, 1]", t(1, 2) - t(2, 1), "paux4", paux4);
    q[1] = quotient("T[3, 1]-T[1, 3]", t(3, 1) - t(1, 3), "paux4", paux4);
    q[0] = quotient("T[2, 3]-T[3, 2]", t(2, 3) - t(3, 2), "paux4", paux4);
  } else if (c1 > c2 && c1 > c3 && c1 > c4) {
    const double paux = checkedSqrt("c1", c1) / 2, paux4 = 4 * paux;
    q[3] = quotient("T[2, 3]-T[3, 2]", t(2, 3) - t(3, 2), "paux4", paux4);
    q[2] = quotient("T[1, 3]+T[3, 1]", t(1, 3) + t(3, 1), "paux4", paux4);
    q[1] = quotient("T[1, 2]+T[2, 1]", t(1, 2) + t(2, 1), "paux4", paux4);
    q[0] = paux;
  } else if (c2 > c1 && c2 > c3 && c2 > c4) {
    const double paux = checkedSqrt("c2", c2) / 2, paux4 = 4 * paux;
    q[3] = quotient("T[3, 1]-T[1, 3]", t(3, 1) - t(1, 3), "paux4", paux4);
    q[2] = quotient("T[2, 3]+T[3, 2]", t(2, 3) + t(3, 2), "paux4", paux4);
    q[1] = paux;
    q[0] = quotient("T[1, 2]+T[2, 1]", t(1, 2) + t(2, 1), "paux4", paux4);
  } else {
    const double paux = checkedSqrt("c3", c3) / 2, paux4 = 4 * paux;
    q[3] = quotient("T[1, 2]-T[2, 1]", t(1, 2) - t(2, 1), "paux4", paux4);
    q[2] = paux;
    q[1] = quotient("T[2, 3]+T[3, 2]", t(2, 3) + t(3, 2), "paux4", paux4);
    q[0] = quotient("T[1, 3]+T[3, 1]", t(1, 3) + t(3, 1), "paux4", paux4);
  }
  for (int i = 0; i < 4; ++i) Q.data[i] = q[i];
  releaseToSavedMark();

  if (RealScalarProduct(Q, RealArrayWrap(guess, 1, 4)) < 0) RealArrayAssign(Q, RealArrayNegate(Q));
  frame.leave();
  return Q;
}

RealArray axesRotationsAngles(RealArray R_T, RealArray, IntegerArray sequence, double guessAngle1) {
  CallFrame frame("Modelica.Mechanics.MultiBody.Frames.axesRotationsAngles");
  RealArray angles = newVector3();
  RealArray e1_1 = newVector3(), e2_1a = newVector3(), e3_1 = newVector3(), e3_2 = newVector3();
  RealArray T_1a = RealArrayFill(RealArrayAlloc(2, 3, 3), 0.0);
  markCurrent();

  // The unit vector of an axis number: 1 and 2 name the first two axes,
  // anything else the third.
  auto setAxis = [](RealArray e, int s) {
    e.data[0] = s == 1 ? 1.0 : 0.0;
    e.data[1] = s == 2 ? 1.0 : 0.0;
    e.data[2] = s != 1 && s != 2 ? 1.0 : 0.0;
  };
  // The sequence is read by position; a shorter one must not be read past its end.
  arrayCheck(ArrayElementCount(sequence.ndims, sequence.dims) >= 3, "size(sequence,1)>=3", "Index out of bounds");
  const int *seq = sequence.data;
  setAxis(e1_1, seq[0]);
  setAxis(e2_1a, seq[1]);
  RealArrayAssign(e3_1, RealArraySubscript(R_T, subscriptScalar, seq[2], subscriptAll, subscriptEnd));
  releaseToSavedMark();
  setAxis(e3_2, seq[2]);

  const double A = RealScalarProduct(e2_1a, e3_1);
  const double B = RealScalarProduct(RealCross(e1_1, e2_1a), e3_1);
  releaseToSavedMark();
  if (std::fabs(A) <= 1e-12 && std::fabs(B) <= 1e-12) {
    angles.data[0] = guessAngle1;
  } else {
    const double angle_1a = std::atan2(A, -B);
    const double angle_1b = std::atan2(-A, B);
    angles.data[0] = std::fabs(angle_1a - guessAngle1) <= std::fabs(angle_1b - guessAngle1) ? angle_1a : angle_1b;
  }

  RealArrayAssign(T_1a, TransformationMatrices::planarRotation(e1_1, angles.data[0]));
  releaseToSavedMark();
  angles.data[1] = planarRotationAngle(e2_1a, TransformationMatrices::resolve2(T_1a, e3_1), e3_2);
  releaseToSavedMark();
  angles.data[2] = planarRotationAngle(
      e3_2, e2_1a, TransformationMatrices::resolve2(R_T, TransformationMatrices::resolve1(T_1a, e2_1a)));
  frame.leave();
  return angles;
}

double planarRotationAngle(RealArray e, RealArray a, RealArray b) {
  CallFrame frame("Modelica.Mechanics.MultiBody.Frames.planarRotationAngle");
  // Arguments may be results of other calls: read them before anything is
  // allocated.
  double ev[3], av[3], bv[3];
  readVector3(e, ev);
  readVector3(a, av);
  readVector3(b, bv);
  const double cross[3] = {ev[1] * av[2] - ev[2] * av[1], ev[2] * av[0] - ev[0] * av[2],
                           ev[0] * av[1] - ev[1] * av[0]};
  auto dot = [](const double *x, const double *y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  const double angle = std::atan2(-dot(cross, bv), dot(av, bv) - dot(ev, av) * dot(ev, bv));
  frame.leave();
  return angle;
}

RealArray TransformationMatrices::planarRotation(RealArray e, double angle) {
  CallFrame frame("Modelica.Mechanics.MultiBody.Frames.TransformationMatrices.planarRotation");
  RealArray T = RealArrayFill(RealArrayAlloc(2, 3, 3), 0.0);
  markCurrent();
  const RealArray column = ArrayPromote(e, 2);
  const RealArray E = RealMatrixMultiply(column, RealTranspose(column));
  const IntegerArray identity = identityMatrix(3);
  const RealArray I = IntegerToReal(identity.ndims, identity.dims, identity.data);
  RealArrayAssign(T, RealArraySubtract(RealArrayAdd(E, RealArrayScale(RealArraySubtract(I, E), std::cos(angle))),
                                       RealArrayScale(RealSkew(e), std::sin(angle))));
  frame.leave();
  return T;
}

RealArray TransformationMatrices::resolve1(RealArray T, RealArray b) {
  CallFrame frame("Modelica.Mechanics.MultiBody.Frames.TransformationMatrices.resolve1");
  double t[3][3], v[3];
  readMatrix3(T, t);
  readVector3(b, v);
  RealArray result = newVector3();
  for (int i = 0; i < 3; ++i) result.data[i] = t[0][i] * v[0] + t[1][i] * v[1] + t[2][i] * v[2];
  frame.leave();
  return result;
}

RealArray TransformationMatrices::resolve2(RealArray T, RealArray a) {
  CallFrame frame("Modelica.Mechanics.MultiBody.Frames.TransformationMatrices.resolve2");
  double t[3][3], v[3];
  readMatrix3(T, t);
  readVector3(a, v);
  RealArray result = newVector3();
  for (int i = 0; i < 3; ++i) result.data[i] = t[i][0] * v[0] + t[i][1] * v[1] + t[i][2] * v[2];
  frame.leave();
  return result;
}

}  // namespace Mechanics::MultiBody::Frames
}  // namespace Modelica
