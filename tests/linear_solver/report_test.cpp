// The singular-system report: typed warnings in the standard flavour, plain
// lines through the logger in the compact flavour.
#include <limits>

#include "solver_fixture.h"

namespace {

using Reports = SolverTest;
const char *const variableNames[] = {"a.x", "b.y"};

TEST_F(Reports, MinimumNormReportWithNames) {
  names = variableNames;
  system(2, ones2());
  solve({2, 2}, 3);
  EXPECT_EQ(warnings(), (Lines{"... System of equations is singular at Time = 0.5",
                               "...    Linear system of equations number = 1",
                               "... Variables which cannot be uniquely computed:", "b.y = 1",
                               "... Simulation continues with minimum norm solution."}));
  EXPECT_TRUE(captured::lines().empty()) << "the host's logger sees nothing";
}

TEST_F(Reports, MinimumNormReportWithoutNamesPrintsIndexLines) {
  system(2, ones2());
  systemNumber = 4;
  solve({2, 2}, 3);
  EXPECT_EQ(warnings(), (Lines{"... System of equations is singular at Time = 0.5",
                               "...    Linear system of equations number = 4",
                               "...    Variables X(i) which cannot be uniquely computed:",
                               "... Simulation continues with minimum norm solution."}));
  EXPECT_EQ(captured::lines(), (Lines{"... 2"}));
}

TEST_F(Reports, MinimumNormReportNeedsPrintFlagAndLevel) {
  const std::pair<int, int> quiet[] = {{0, 80}, {2, 4096}, {1, 79}};
  for (auto [flag, level] : quiet) {
    printFlag = flag;
    printLevel = level;
    system(2, ones2());
    expectNear(solve({2, 2}, 3), {1, 1});
    EXPECT_EQ(errorWord, 0);
    EXPECT_TRUE(typed().empty()) << flag << " " << level;
    EXPECT_TRUE(captured::lines().empty()) << flag << " " << level;
  }
  // A rejection is reported whatever the flags.
  printFlag = 0;
  solve({1, 2}, 3);
  EXPECT_EQ(errorWord, 1);
  EXPECT_EQ(warnings().back(), "... NOT ACCEPTING SINCE TOO LARGE RESDIUAL");
}

TEST_F(Reports, LongNamesAreCut) {
  const std::string longName(150, 'v');
  const char *const longNames[] = {"a", longName.c_str()};
  names = longNames;
  system(2, ones2());
  solve({2, 2}, 3);
  Lines report = warnings();
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[3], std::string(140, 'v') + "... = 1");
}

// A failed LU solve names the variables whose values are not finite (here
// both: substitution carries the NaN into every component), not whatever the
// condition estimate left in the flags.
TEST_F(Reports, FailedLuReportNamesTheNonFiniteVariables) {
  names = variableNames;
  system(2, {2, 0, 0, 3});
  std::fill(integerWork.begin(), integerWork.end(), 5);
  solve({std::numeric_limits<double>::quiet_NaN(), 1}, 0);
  EXPECT_EQ(errorWord, 1);
  EXPECT_EQ(flags(), (std::vector<int>{1, 1}));
  Lines report = warnings();
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[0], "LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = 0.5");
  EXPECT_EQ(report[3].rfind("a.x = ", 0), 0u) << report[3];
  EXPECT_EQ(report[4].rfind("b.y = ", 0), 0u) << report[4];
  EXPECT_EQ(report[5], "... NOT ACCEPTING SINCE TOO LARGE RESDIUAL");

  // A sound LU solve clears what the estimate left.
  typed().clear();
  std::fill(integerWork.begin() + n + 1, integerWork.end(), 5);
  expectNear(solve({2, 3}, 0), {1, 1});
  EXPECT_EQ(flags(), (std::vector<int>{0, 0}));
}

TEST_F(Reports, CompactFlavourSendsEveryLineToTheLogger) {
  names = variableNames;
  system(2, ones2());
  solve({2, 2}, 3, SolverReports::printedLines);
  EXPECT_TRUE(typed().empty());
  EXPECT_EQ(captured::lines(), (Lines{"... System of equations is singular at Time = 0.5",
                                      "...    Linear system of equations number = 1",
                                      "... Variables which cannot be uniquely computed:", "b.y = 1",
                                      "... Simulation continues with minimum norm solution."}));

  captured::clear();
  names = nullptr;
  solve({1, 2}, 3, SolverReports::printedLines);
  EXPECT_EQ(errorWord, 1);
  EXPECT_TRUE(typed().empty());
  EXPECT_EQ(captured::lines(), (Lines{"Residual component 1 of system 1 is -5.000000e-01",
                                      "Residual component 2 of system 1 is 5.000000e-01",
                                      "LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = 0.5",
                                      "...    Linear system of equations number = 1",
                                      "...    Variables X(i) which cannot be uniquely computed:",
                                      "... 2", "... NOT ACCEPTING SINCE TOO LARGE RESDIUAL"}));
}

// The entry of the 14 arguments reports in the flavour of the library's
// traits (the standard one in these tests).
TEST_F(Reports, EntryOfFourteenArgumentsUsesTheLibraryFlavour) {
  system(2, ones2());
  const int mode = 3;
  b = {2, 2};
  solveLinearSystem(&systemNumber, &mode, A.data(), &n, &n, b.data(), &time, &printFlag,
                    &printLevel, realWork.data(), integerWork.data(), &factorStatus, names,
                    &errorWord);
  expectNear(b, {1, 1});
  EXPECT_EQ(warnings().size(), 4u);
}

}  // namespace
