// Regular systems: the LU path with reuse of its factors, the QR path at full
// rank, and the equilibration codes kept in factorStatus.
#include <cmath>

#include "solver_fixture.h"

namespace {

using RegularSystems = SolverTest;

// 4x - y = 2, -x + 4y - z = 4, -y + 4z = 10: x = (1, 2, 3).
std::vector<double> tridiagonal() { return {4, -1, 0, -1, 4, -1, 0, -1, 4}; }

TEST_F(RegularSystems, LuSolveThenReuseOfItsFactors) {
  system(3, tridiagonal());
  expectNear(solve({2, 4, 10}, 0), {1, 2, 3});
  EXPECT_EQ(factorStatus, factorLU);
  EXPECT_EQ(errorWord, 0);
  EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0}));

  // While the status is held the matrix is not read again: the factors of
  // the first call solve the next right-hand side.
  A.assign(9, std::nan(""));
  expectNear(solve({3, 2, 3}, 0), {1, 1, 1});
  EXPECT_EQ(factorStatus, factorLU);
  EXPECT_EQ(errorWord, 0);
  EXPECT_TRUE(captured::lines().empty());
  EXPECT_TRUE(typed().empty());
}

TEST_F(RegularSystems, QrAtFullRankSolvesAndIsReused) {
  system(3, tridiagonal());
  expectNear(solve({2, 4, 10}, solveModeAlwaysQR), {1, 2, 3});
  EXPECT_EQ(factorStatus, factorQR);
  EXPECT_EQ(rank(), 3);
  EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0}));
  A.assign(9, std::nan(""));
  expectNear(solve({3, 2, 3}, solveModeAlwaysQR), {1, 1, 1});
  EXPECT_EQ(errorWord, 0);
  EXPECT_TRUE(typed().empty());
}

struct EquilibrationCase {
  const char *name;
  std::vector<double> A;  // column-major 2 x 2
  int scales;
};

TEST_F(RegularSystems, EquilibrationCodesInFactorStatus) {
  const EquilibrationCase cases[] = {
      {"well scaled", {2, 1, 1, 3}, 0},
      {"rows", {1e3, 1, 2e3, 3}, factorRowsScaled},
      {"columns", {1e3, 2e3, 1, 3}, factorColumnsScaled},
      {"both", {1e6, 1, 1e3, 1e-2}, factorRowsScaled | factorColumnsScaled},
  };
  for (int mode : {int{solveModeEquilibrate}, solveModeEquilibrate | solveModeAlwaysQR}) {
    for (const EquilibrationCase &c : cases) {
      system(2, c.A);
      const std::vector<double> x = {0.5, -2};
      std::vector<double> rhs = {c.A[0] * x[0] + c.A[2] * x[1], c.A[1] * x[0] + c.A[3] * x[1]};
      std::vector<double> solution = solve(rhs, mode);
      int kind = mode & solveModeAlwaysQR ? factorQR : factorLU;
      EXPECT_EQ(factorStatus, c.scales | kind) << c.name << " mode " << mode;
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(solution[i], x[i], 1e-9) << c.name;
      // The scales are applied again to the next right-hand side.
      solution = solve(rhs, mode);
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(solution[i], x[i], 1e-9) << c.name << " again";
    }
  }
}

}  // namespace
