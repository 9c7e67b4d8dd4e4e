// The Modelica library functions compiled into the robot: results, the
// choices at their edges, the fatal reports with the function stack, and
// that every call hands the array buffers back as it found them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "captured_messages.h"
#include "fatal_trap.h"
#include "messages.h"
#include "robot_chain.h"
#include "runtime_context.h"

namespace {

namespace Frames = Modelica::Mechanics::MultiBody::Frames;
using Values = std::vector<double>;
const double pi = std::acos(-1.0);

class ModelicaFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    setWorkArrays(DUSER, IUSER);
    resetTemporaries();
    captured::clear();
    modelStatus = 0;
  }
  void TearDown() override { resetTemporaries(); }

  // The whole report of a fatal error inside f.
  template <typename F>
  std::string fatal(F f) {
    captured::clear();
    EXPECT_THROW(f(), ModelFatalTrap);
    return captured::joined();
  }

  static RealArray array(int rows, int columns, const Values &v) {
    RealArray a = rows == 0 ? RealVectorAlloc(columns) : RealMatrixAlloc(rows, columns);
    for (size_t i = 0; i < v.size(); ++i) a.data[i] = v[i];
    return a;
  }
  static RealArray vector(const Values &v) { return array(0, static_cast<int>(v.size()), v); }
  static Values values(RealArray a) {
    return Values(a.data, a.data + ArrayElementCount(a.ndims, a.dims));
  }
  // Copies a returned array out of the released buffer space at once.
  static Values take(RealArray returned) { return values(returned); }

  static RealArray noSpeed() { return vector({0, 0, 0}); }

  double DUSER[duserLength] = {};
  int IUSER[iuserLength] = {};
};

void expectNear(const Values &actual, const Values &expected, double tolerance = 1e-14) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

TEST_F(ModelicaFunctions, VectorLength) {
  EXPECT_EQ(Modelica::Math::Vectors::length(vector({3, 4})), 5.0);
  const std::string report = fatal([&] { Modelica::Math::Vectors::length(vector({NAN, 1})); });
  EXPECT_NE(report.find("Model error - sqrt (v*v) = sqrt (nan)"), std::string::npos) << report;
  EXPECT_NE(report.find("The stack of functions is:\nModelica.Math.Vectors.length\n"), std::string::npos)
      << report;
}

// Table rows (abscissa, value1, value2).
struct InterpolationCase {
  const char *name;
  int rows;
  Values table;
  double u;
  int column;
  double expected;
};

TEST_F(ModelicaFunctions, TempInterpol1) {
  const InterpolationCase cases[] = {
      {"one row returns its value", 1, {5, 7, 9}, -100, 3, 9},
      {"one row, any abscissa", 1, {5, 7, 9}, 100, 2, 7},
      {"inside the first interval", 3, {0, 0, 0, 1, 10, 20, 2, 30, 40}, 0.5, 2, 5},
      {"interior abscissa starts its interval", 3, {0, 0, 0, 1, 10, 20, 2, 30, 40}, 1, 3, 20},
      {"last abscissa gives the last row", 3, {0, 0, 0, 1, 10, 20, 2, 30, 40}, 2, 2, 30},
      {"below the table extrapolates", 3, {0, 0, 0, 1, 10, 20, 2, 30, 40}, -1, 2, -10},
      {"beyond the table extrapolates", 3, {0, 0, 0, 1, 10, 20, 2, 30, 40}, 3, 3, 60},
      {"shared abscissa takes the later row", 4, {0, 0, 0, 1, 10, 0, 1, 50, 0, 2, 60, 0}, 1, 2, 50},
  };
  for (const InterpolationCase &c : cases) {
    const RealArray table = array(c.rows, 3, c.table);
    EXPECT_EQ(Modelica::Math::tempInterpol1(c.u, table, c.column), c.expected) << c.name;
    EXPECT_EQ(functionStack, nullptr) << c.name;
  }
}

TEST_F(ModelicaFunctions, TempInterpol1Failures) {
  const RealArray equalStart = array(3, 2, {1, 0, 1, 5, 2, 6});
  for (double u : {1.0, 0.0, -3.0}) {
    const std::string report = fatal([&] { Modelica::Math::tempInterpol1(u, equalStart, 2); });
    EXPECT_NE(report.find("Model error - division by zero: ((y2-y1)*(u-u1)) / (u2-u1) = "), std::string::npos)
        << report;
    EXPECT_NE(report.find("Modelica.Math.tempInterpol1"), std::string::npos) << report;
  }
  // Above the first interval the table is fine.
  EXPECT_EQ(Modelica::Math::tempInterpol1(1.5, equalStart, 2), 5.5);

  const RealArray table = array(2, 2, {0, 0, 1, 1});
  const std::string report = fatal([&] { Modelica::Math::tempInterpol1(0.5, table, 3); });
  EXPECT_NE(report.find("Index out of bounds"), std::string::npos) << report;
  // A vector is no table: refused, not read past its sizes.
  const std::string vectorReport = fatal([&] { Modelica::Math::tempInterpol1(0.5, vector({0, 1}), 1); });
  EXPECT_NE(vectorReport.find("Size must be between 1 and ndims of array"), std::string::npos) << vectorReport;
}

// The function stack as the generated code sets it at a call site: the call
// text alone, with the library's names on top during the call.
TEST_F(ModelicaFunctions, FatalReportListsTheCallersAboveTheCallSite) {
  callSiteEntry = {"Modelica.Mechanics.MultiBody.Frames.to_Q(R, Q0)", nullptr};
  functionStack = &callSiteEntry;
  const RealArray T = array(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, -1});  // chooses c3 = 0
  const std::string report = fatal([&] { Frames::to_Q(T, noSpeed(), vector({0, 0, 0, 1})); });
  EXPECT_NE(report.find("division by zero: (T[1, 2]-T[2, 1]) / (paux4) = (0) / (0)"), std::string::npos)
      << report;
  EXPECT_NE(report.find("The stack of functions is:\n"
                        "Modelica.Mechanics.MultiBody.Frames.Quaternions.from_T\n"
                        "Modelica.Mechanics.MultiBody.Frames.to_Q\n"
                        "Modelica.Mechanics.MultiBody.Frames.to_Q(R, Q0)\n"),
            std::string::npos)
      << report;
}

TEST_F(ModelicaFunctions, FromTBranchesAndGuessSign) {
  struct Case {
    const char *name;
    Values T, guess, expected;
  };
  const Values identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Values halfTurnX = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  const Case cases[] = {
      {"identity", identity, {0, 0, 0, 1}, {0, 0, 0, 1}},
      {"identity, guess turned round", identity, {0, 0, 0, -1}, {0, 0, 0, -1}},
      {"half turn about x", halfTurnX, {1, 0, 0, 0}, {1, 0, 0, 0}},
      {"half turn about x, negative guess", halfTurnX, {-1, 0, 0, 0}, {-1, 0, 0, 0}},
      {"half turn about y", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, 0}, {0, 1, 0, 0}},
      {"half turn about z", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 1, 0}},
  };
  for (const Case &c : cases) {
    const RealArray T = array(3, 3, c.T);
    const RealArray guess = vector(c.guess);
    expectNear(take(Frames::Quaternions::from_T(T, guess)), c.expected);
    EXPECT_EQ(functionStack, nullptr) << c.name;
  }
  const std::string report =
      fatal([&] { Frames::Quaternions::from_T(array(3, 3, Values(9, NAN)), vector({0, 0, 0, 1})); });
  EXPECT_NE(report.find("Model error - sqrt (c3) = sqrt (nan)"), std::string::npos) << report;
}

// A guess handed straight from nullRotation() lies where to_Q allocates its
// own result; the sign must still follow the real guess.
TEST_F(ModelicaFunctions, ToQWithNullRotationAsGuess) {
  const double angle = pi + 0.1;  // just past a half turn: from_T picks c1 with a negative scalar part
  const RealArray axis = vector({1, 0, 0});
  RealArray T = RealMatrixAlloc(3, 3);
  RealArrayAssign(T, Frames::TransformationMatrices::planarRotation(axis, angle));
  const RealArray w = noSpeed();
  const Values Q = take(Frames::to_Q(T, w, Frames::Quaternions::nullRotation()));
  expectNear(Q, {-std::sin(angle / 2), 0, 0, std::cos(angle / 2) < 0 ? -std::cos(angle / 2) : std::cos(angle / 2)},
             1e-12);
  EXPECT_GT(Q[3], 0);
}

TEST_F(ModelicaFunctions, PlanarRotationAndResolve) {
  const RealArray z = vector({0, 0, 1});
  RealArray T = RealMatrixAlloc(3, 3);
  RealArrayAssign(T, Frames::TransformationMatrices::planarRotation(z, pi / 2));
  expectNear(values(T), {0, 1, 0, -1, 0, 0, 0, 0, 1});
  const RealArray v = vector({1, 2, 3});
  expectNear(take(Frames::TransformationMatrices::resolve2(T, v)), {2, -1, 3});
  expectNear(take(Frames::TransformationMatrices::resolve1(T, v)), {-2, 1, 3});
  // A result passed straight on is read before the callee allocates.
  expectNear(take(Frames::TransformationMatrices::resolve1(T, Frames::TransformationMatrices::resolve2(T, v))),
             {1, 2, 3});
  EXPECT_NEAR(Frames::planarRotationAngle(z, vector({1, 0, 0}), vector({0, -1, 0})), pi / 2, 1e-15);
}

// The sequence 1, 2, 3 of rotations about the frame's axes.
RealArray rotations123(double a1, double a2, double a3) {
  namespace TM = Frames::TransformationMatrices;
  RealArray T1 = RealMatrixAlloc(3, 3), T2 = RealMatrixAlloc(3, 3), T3 = RealMatrixAlloc(3, 3);
  RealArray x = RealVectorAlloc(3), y = RealVectorAlloc(3), z = RealVectorAlloc(3);
  for (int i = 0; i < 3; ++i) x.data[i] = i == 0, y.data[i] = i == 1, z.data[i] = i == 2;
  RealArrayAssign(T1, TM::planarRotation(x, a1));
  RealArrayAssign(T2, TM::planarRotation(y, a2));
  RealArrayAssign(T3, TM::planarRotation(z, a3));
  RealArray T = RealMatrixAlloc(3, 3);
  RealArrayAssign(T, RealMatrixMultiply(T3, RealMatrixMultiply(T2, T1)));
  return T;
}

TEST_F(ModelicaFunctions, AxesRotationsAngles) {
  int order[3] = {1, 2, 3};
  int dims[1] = {3};
  const IntegerArray sequence = {1, dims, order};
  const RealArray w = noSpeed();

  const RealArray identity = array(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  expectNear(take(Frames::axesRotationsAngles(identity, w, sequence, 0)), {0, 0, 0});
  const Values turned = take(Frames::axesRotationsAngles(identity, w, sequence, 3));
  EXPECT_NEAR(turned[0], pi, 1e-15);

  const RealArray T = rotations123(0.1, 0.2, 0.3);
  expectNear(take(Frames::axesRotationsAngles(T, w, sequence, 0)), {0.1, 0.2, 0.3}, 1e-14);

  // The third axis along the first rotation axis: the first angle is the guess.
  const RealArray quarterY = array(3, 3, {0, 0, -1, 0, 1, 0, 1, 0, 0});
  EXPECT_EQ(take(Frames::axesRotationsAngles(quarterY, w, sequence, 0.3))[0], 0.3);
  EXPECT_EQ(functionStack, nullptr);

  // A row number beyond the matrix, or a sequence too short, is an error, not a read past the end.
  int beyond[3] = {1, 2, 4};
  const IntegerArray wrongAxis = {1, dims, beyond};
  EXPECT_NE(fatal([&] { Frames::axesRotationsAngles(T, w, wrongAxis, 0); }).find("scalar index out of range"),
            std::string::npos);
  int shortDims[1] = {2};
  const IntegerArray shortSequence = {1, shortDims, order};
  EXPECT_NE(fatal([&] { Frames::axesRotationsAngles(T, w, shortSequence, 0); }).find("Index out of bounds"),
            std::string::npos);
}

TEST_F(ModelicaFunctions, CallsGiveTheBuffersBack) {
  const RealArray T = array(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  const RealArray w = noSpeed(), guess = vector({0, 0, 0, 1}), table = array(2, 2, {0, 0, 1, 1});
  int order[3] = {1, 2, 3};
  int dims[1] = {3};
  const IntegerArray sequence = {1, dims, order};
  const BufferMark current = currentMark, saved = savedMark;
  auto unchanged = [&](const char *name) {
    EXPECT_EQ(currentMark.place.Realbuffer, current.place.Realbuffer) << name;
    EXPECT_EQ(currentMark.place.Sizebuffer, current.place.Sizebuffer) << name;
    EXPECT_EQ(savedMark.place.Realbuffer, saved.place.Realbuffer) << name;
    EXPECT_EQ(functionStack, nullptr) << name;
  };
  Frames::to_Q(T, w, guess);
  unchanged("to_Q");
  Frames::axesRotationsAngles(T, w, sequence, 0);
  unchanged("axesRotationsAngles");
  Frames::TransformationMatrices::planarRotation(w, 1);
  unchanged("planarRotation");
  Modelica::Math::tempInterpol1(0.5, table, 2);
  unchanged("tempInterpol1");
}

}  // namespace
