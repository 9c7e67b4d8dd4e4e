// LAPACK's machine parameters are those of IEEE 754 binary64 with rounding
// to nearest, asked for by the first letter in either case.
#include <gtest/gtest.h>

#include <cmath>

#include "blas_lapack.h"

namespace {

double parameter(const char *name) { return dlamch_(name, 1); }

TEST(MachineParameters, BinaryDoubleWithRoundingToNearest) {
  EXPECT_EQ(parameter("E"), std::ldexp(1.0, -53));  // unit roundoff
  EXPECT_EQ(parameter("P"), std::ldexp(1.0, -52));  // spacing at 1
  EXPECT_EQ(parameter("B"), 2.0);
  EXPECT_EQ(parameter("N"), 53.0);
  EXPECT_EQ(parameter("R"), 1.0);
  EXPECT_EQ(parameter("S"), std::ldexp(1.0, -1022));  // smallest normal
  EXPECT_EQ(parameter("U"), std::ldexp(1.0, -1022));
  EXPECT_EQ(parameter("M"), -1021.0);
  EXPECT_EQ(parameter("L"), 1024.0);
  EXPECT_EQ(parameter("O"), std::ldexp(2.0 - std::ldexp(1.0, -52), 1023));
}

TEST(MachineParameters, LowerCaseAndLongerNamesAndUnknownLetters) {
  EXPECT_EQ(parameter("e"), parameter("E"));
  EXPECT_EQ(parameter("o"), parameter("O"));
  EXPECT_EQ(dlamch_("Epsilon", 7), parameter("E"));
  EXPECT_EQ(dlamch_("Safe minimum", 12), parameter("S"));
  EXPECT_EQ(parameter("X"), 0.0);
  EXPECT_EQ(parameter("@"), 0.0);
}

}  // namespace
