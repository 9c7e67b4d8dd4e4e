// Singular systems: the minimum-norm solution, its flags and checks, and the
// rejections of inconsistent and non-finite solutions.
#include <cmath>
#include <limits>

#include "solver_fixture.h"

namespace {

using SingularSystems = SolverTest;
const double nan = std::numeric_limits<double>::quiet_NaN();

bool startsWith(const std::string &text, const std::string &head) {
  return text.rfind(head, 0) == 0;
}

TEST_F(SingularSystems, ConsistentSystemGetsMinimumNormSolution) {
  for (int mode : {1, 3}) {
    captured::clear();
    system(2, ones2());
    expectNear(solve({2, 2}, mode), {1, 1});
    EXPECT_EQ(factorStatus & factorKindMask, factorQR) << mode;
    EXPECT_EQ(rank(), 1);
    EXPECT_EQ(flags(), (std::vector<int>{0, 1})) << mode;
    EXPECT_EQ(errorWord, 0);
    // Only the index line of the report without names goes through printLine.
    EXPECT_EQ(captured::lines(), (Lines{"... 2"})) << mode;
    // The held QR and its residual check serve the next right-hand side.
    expectNear(solve({-1, -1}, mode), {-0.5, -0.5});
    EXPECT_EQ(errorWord, 0);
  }
}

TEST_F(SingularSystems, InconsistentSystemIsRejectedWithItsResiduals) {
  system(2, ones2());
  solve({1, 2}, 3);
  EXPECT_EQ(errorWord, 1);
  ASSERT_GE(captured::lines().size(), 2u);
  EXPECT_EQ(captured::lines()[0], "Residual component 1 of system 1 is -5.000000e-01");
  EXPECT_EQ(captured::lines()[1], "Residual component 2 of system 1 is 5.000000e-01");
  Lines report = warnings();
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.front(), "LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = 0.5");
  EXPECT_EQ(report.back(), "... NOT ACCEPTING SINCE TOO LARGE RESDIUAL");
}

TEST_F(SingularSystems, KeepAcceptedOptionStillPrintsTheResiduals) {
  const int keep[] = {0, 0, 1};
  options = keep;
  system(2, ones2());
  solve({1, 2}, 3);
  EXPECT_EQ(errorWord, 0);
  EXPECT_EQ(captured::lines(),
            (Lines{"Residual component 1 of system 1 is -5.000000e-01",
                   "Residual component 2 of system 1 is 5.000000e-01", "... 2"}));
  EXPECT_EQ(warnings().back(), "... Simulation continues with minimum norm solution.");
}

TEST_F(SingularSystems, ZeroMatrix) {
  system(2, {0, 0, 0, 0});
  expectNear(solve({0, 0}, 3), {0, 0});
  EXPECT_EQ(factorStatus, factorQR);  // no scales: equilibration failed
  EXPECT_EQ(rank(), 0);
  EXPECT_EQ(flags(), (std::vector<int>{1, 1}));
  EXPECT_EQ(errorWord, 0);
  EXPECT_EQ(captured::lines(), (Lines{"... 1", "... 2"})) << "no residual line";
  EXPECT_EQ(warnings().back(), "... Simulation continues with minimum norm solution.");

  // A zero solution cannot reproduce a non-zero right-hand side.
  captured::clear();
  typed().clear();
  solve({0, 3}, 3);
  EXPECT_EQ(errorWord, 1);
  EXPECT_EQ(captured::lines(),
            (Lines{"Residual component 2 of system 1 is 3.000000e+00", "... 1", "... 2"}));
}

TEST_F(SingularSystems, NanRightHandSideIsReportedAndRejected) {
  struct Case {
    const char *name;
    std::vector<double> A;
    int mode;
  };
  const Case cases[] = {
      {"LU", {2, 1, 1, 3}, 0},
      {"rank-deficient QR", ones2(), 3},
  };
  for (const Case &c : cases) {
    captured::clear();
    system(2, c.A);
    systemNumber = 7;
    solve({1, nan}, c.mode);
    EXPECT_EQ(errorWord, 1) << c.name;
    const Lines &lines = captured::lines();
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines[0], "Rhs component 2 of system 7 is nan") << c.name;
    bool solutionLine = false;
    for (const std::string &line : lines)
      solutionLine = solutionLine || startsWith(line, "Solution component ");
    EXPECT_TRUE(solutionLine) << c.name;
  }
}

TEST_F(SingularSystems, NonFiniteSolutionNamesTheVariableWhenNamesAreGiven) {
  const char *const variableNames[] = {"a.x", "b.y"};
  names = variableNames;
  system(2, {2, 1, 1, 3});
  solve({std::numeric_limits<double>::infinity(), 1}, 0);
  EXPECT_EQ(errorWord, 1);
  Lines lines = captured::lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Rhs component 1 of system 1 is inf");
  EXPECT_TRUE(startsWith(lines[1], "In system 1 a.x = ")) << lines[1];
  EXPECT_TRUE(startsWith(lines[2], "In system 1 b.y = ")) << lines[2];
}

TEST_F(SingularSystems, NonFiniteMatrixIsRejectedOnEveryPath) {
  for (int mode : {0, 1, 2, 3}) {
    captured::clear();
    system(2, {1, nan, 2, 1});
    solve({1, 1}, mode);
    EXPECT_EQ(errorWord, 1) << mode;
    system(2, {std::numeric_limits<double>::infinity(), 1, 1, 1});
    solve({1, 1}, mode);
    EXPECT_EQ(errorWord, 1) << mode;
  }
}

// diag(1, 1e-10): the tolerance gives rank 1, whose minimum-norm solution
// misses b; the condition estimate ran through to 2, so the solver restarts
// at full rank and that solution is checked and accepted.
TEST_F(SingularSystems, RestartAtFullRankIsCheckedAndAccepted) {
  system(2, {1, 0, 0, 1e-10});
  std::vector<double> x = solve({1, 1e-10}, 3);
  expectNear(x, {1, 1});
  EXPECT_EQ(rank(), 2);
  EXPECT_EQ(errorWord, 0);
  EXPECT_EQ(flags(), (std::vector<int>{0, 0}));
  EXPECT_TRUE(captured::lines().empty());
}

// Nearly singular with a huge solution: the full-rank restart cannot
// reproduce b within the absolute tolerance, which its own residual check
// now reports.
TEST_F(SingularSystems, RestartAtFullRankWithLargeResidualIsRejected) {
  system(2, {1, 1, 1, 1 + 1e-12});
  solve({1e6, 0}, 3);
  EXPECT_EQ(rank(), 2);
  EXPECT_EQ(errorWord, 1);
  ASSERT_FALSE(captured::lines().empty());
  EXPECT_TRUE(startsWith(captured::lines()[0], "Residual component ")) << captured::lines()[0];
}

}  // namespace
