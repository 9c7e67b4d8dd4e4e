// homotopy, the memory accessors, shape codes, packed materials and the
// splice functions.
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "builtins.h"
#include "captured_messages.h"
#include "fatal_trap.h"
#include "work_arrays.h"

namespace {

TEST(Homotopy, BlendsByLambdaAndMarksItsUse) {
  struct Case {
    double lambda, actual, simplified, result;
  } cases[] = {{1.0, 3, 7, 3}, {0.0, 3, 7, 7}, {0.25, 4, 8, 7}};
  for (const Case &c : cases) {
    homotopyLambda = c.lambda;
    homotopyUsed = 0;
    EXPECT_DOUBLE_EQ(homotopy(c.actual, c.simplified), c.result);
    EXPECT_EQ(homotopyUsed, 1);
  }
}

TEST(StartTime, IsTheDriversStartTime) {
  startTime = 12.5;
  EXPECT_EQ(getStartTime(), 12.5);
}

TEST(Memory, ReadsAndStoresVectorsOnly) {
  WorkArrays work;
  const double values[] = {4.5, 6};
  struct Case {
    int size1, size2;
    bool fatal;
  } cases[] = {{1, 1, true}, {1, 2, false}, {2, 1, false}, {0, 0, false}, {3, 4, false}};
  for (const Case &c : cases) {
    captured::clear();
    double target = -1;
    if (c.fatal) {
      EXPECT_THROW(getMemory(values, c.size1, c.size2), ModelFatalTrap);
      EXPECT_NE(captured::joined().find("Memory argument to getMemory must be a vector."),
                std::string::npos);
      EXPECT_THROW(putMemory(1, &target, c.size1, c.size2, 2.0), ModelFatalTrap);
      EXPECT_NE(captured::joined().find("Memory argument to putMemory must be a vector."),
                std::string::npos);
      EXPECT_EQ(target, -1);
    } else {
      EXPECT_EQ(getMemory(values, c.size1, c.size2), 4.5);
      EXPECT_EQ(putMemory(0, &target, c.size1, c.size2, 2.0), 0.0);
      EXPECT_EQ(target, -1);  // store 0 leaves the target
      EXPECT_EQ(putMemory(1, &target, c.size1, c.size2, 2.0), 0.0);
      EXPECT_EQ(target, 2.0);
    }
  }
}

TEST(ShapeTypeCode, NamesAndLeadingNumbers) {
  struct Case {
    const char *name;
    int code;
  } cases[] = {
      {"box", 101},      {"sphere", 102},       {"cylinder", 103},
      {"cone", 104},     {"pipe", 105},         {"beam", 106},
      {"wirebox", 107},  {"gearwheel", 108},    {"vector", 109},
      {"pipecylinder", 110}, {"spring", 111},   {"tire", 112},
      {"tyre", 112},     {"15", 215},           {"Box", 200},
      {"", 200},         {" 7 mm", 207},        {"-5", 195},
      {"sphere ", 200},  {"99999999999999999999999", INT_MAX},
      {"-99999999999999999999999", INT_MIN + 200},
  };
  for (const Case &c : cases) EXPECT_EQ(shapeTypeCode(c.name), c.code) << '"' << c.name << '"';
}

TEST(PackMaterial, PacksClampedCoefficients) {
  struct Case {
    double red, green, blue, specular, packed;
  } cases[] = {
      {1, 0.5, 0, 1, ((99 * 100 + 49) * 100 + 0) * 10 + 9},
      {0, 0, 0, 0, 0},
      {2, -1, 0.2, 0.5, ((99 * 100 + 0) * 100 + 19) * 10 + 4},
      {1, 0.698039215686274, 0, 0.7, ((99 * 100 + 69) * 100 + 0) * 10 + 6},
  };
  for (const Case &c : cases)
    EXPECT_EQ(packMaterial(c.red, c.green, c.blue, c.specular), c.packed) << c.red << c.green;
}

constexpr double halfPi = 1.57079632679489661923;

TEST(Splice, WeightIsASmoothStep) {
  struct Case {
    double x, dx, w;
  } cases[] = {{0, 1, 0.5}, {1, 1, 1}, {-1, 1, 0}, {2, 1, 1}, {-2, 1, 0},
               {0, 0, 0},   {1e-300, 0, 1}, {-1e-300, 0, 0},
               {0.5, 1, (std::tanh(std::tan(halfPi * 0.5)) + 1) / 2}};
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(spliceWeight(c.x, c.dx), c.w) << c.x << " " << c.dx;
  EXPECT_EQ(spliceWeight(0.5, -1), spliceWeight(-0.5, 1));
  EXPECT_EQ(spliceWeight(-0.3, -2), spliceWeight(0.3, 2));
}

// The derivatives against central differences of the weight and the blend.
TEST(Splice, DerivativesMatchDifferences) {
  struct Case {
    double x, dx, derx, derdx;
  } cases[] = {{0.2, 1, 1, 0}, {-0.4, 1.5, 2, 0.5}, {0.3, -1, 1, -0.2}, {0, 2, -1, 1}};
  const double h = 1e-6;
  for (const Case &c : cases) {
    const auto w = [&](double s) { return spliceWeight(c.x + s * c.derx, c.dx + s * c.derdx); };
    EXPECT_NEAR(spliceWeightDerivative(c.x, c.dx, c.derx, c.derdx), (w(h) - w(-h)) / (2 * h), 1e-6)
        << c.x << " " << c.dx;
    const double pos = 3, neg = -1, dpos = 0.5, dneg = 2;
    const auto blend = [&](double s) {
      return w(s) * (pos + s * dpos) + (1 - w(s)) * (neg + s * dneg);
    };
    EXPECT_NEAR(spliceFunctionDerivative(pos, neg, c.x, c.dx, dpos, dneg, c.derx, c.derdx),
                (blend(h) - blend(-h)) / (2 * h), 1e-6);
  }
  EXPECT_EQ(spliceWeightDerivative(1, 1, 1, 0), 0);
  EXPECT_EQ(spliceWeightDerivative(-3, 1, 1, 0), 0);
}

TEST(Splice, InactiveBranchDerivativesDoNotCount) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(spliceFunctionDerivative(3, -1, 2, 1, 0.5, nan, 1, 0), 0.5);  // only pos active
  EXPECT_EQ(spliceFunctionDerivative(3, -1, -2, 1, nan, 2, 1, 0), 2);     // only neg active
}

}  // namespace
