// Wrong arguments end the evaluation with a fatal model error; none of them
// reaches a BLAS or LAPACK routine, whose own handler would stop the process.
#include <functional>

#include "blas_lapack.h"
#include "solver_fixture.h"

namespace {

class SolverArguments : public SolverTest {
 protected:
  // The fatal message of f.
  std::string fatalMessage(const std::function<void()> &f) {
    captured::clear();
    EXPECT_THROW(f(), ModelFatalTrap);
    EXPECT_EQ(modelStatus, 1);
    const Lines &lines = captured::lines();
    return lines.size() >= 2 ? lines[1] : std::string();
  }
  void solveWith(int size, int leading) {
    int mode = 3;
    solveLinearSystem(&systemNumber, &mode, A.data(), &leading, &size, b.data(), &time, &printFlag,
                      &printLevel, realWork.data(), integerWork.data(), &factorStatus, names,
                      &errorWord);
  }
};

TEST_F(SolverArguments, SizesThatDoNotFit) {
  system(2, ones2());
  b = {1, 1};
  EXPECT_EQ(fatalMessage([&] { solveWith(-1, 2); }),
            "Linear system of equations number 1: size -1 and leading dimension 2 do not fit");
  EXPECT_EQ(fatalMessage([&] { solveWith(2, 1); }),
            "Linear system of equations number 1: size 2 and leading dimension 1 do not fit");
  EXPECT_EQ(
      fatalMessage([&] { solveWith(50000, 50000); }),
      "Linear system of equations number 1: size 50000 and leading dimension 50000 do not fit");
}

TEST_F(SolverArguments, EmptySystemIsSolved) {
  system(2, ones2());
  b = {7, 7};
  solveWith(0, 1);
  EXPECT_EQ(errorWord, 0);
  EXPECT_EQ(b, (std::vector<double>{7, 7}));
}

TEST_F(SolverArguments, UnknownOrDamagedFactorisations) {
  system(2, ones2());
  b = {1, 1};
  for (int status : {3, 0x401, -1}) {
    factorStatus = status;
    EXPECT_EQ(fatalMessage([&] { solveWith(2, 2); }),
              "Linear system of equations number 1: unknown factorisation status " +
                  std::to_string(status));
  }
  factorStatus = factorLU;  // pivots 0: never factorised
  EXPECT_EQ(fatalMessage([&] { solveWith(2, 2); }),
            "Linear system of equations number 1: the held factorisation is damaged");
  factorStatus = factorQR;
  integerWork = {1, 2, 9, 0, 0};  // rank 9 of 2
  EXPECT_EQ(fatalMessage([&] { solveWith(2, 2); }),
            "Linear system of equations number 1: the held factorisation is damaged");
}

TEST_F(SolverArguments, MissingArrays) {
  system(2, ones2());
  int mode = 3;
  EXPECT_EQ(fatalMessage([&] {
              solveLinearSystem(&systemNumber, &mode, A.data(), &n, &n, nullptr, &time, &printFlag,
                                &printLevel, realWork.data(), integerWork.data(), &factorStatus,
                                names, &errorWord);
            }),
            "Linear system of equations: an argument of the solver is missing");
}

// A routine called with a bad argument by generated code reaches the
// library's own handler: reported, the evaluation marked failed, the process
// alive.
TEST_F(SolverArguments, ArgumentErrorOfARoutineIsReportedNotFatalToTheProcess) {
  const int m = -1, size = 2, inc = 1;
  const double alpha = 1.0, beta = 0.0, a[4] = {}, x[2] = {};
  double y[2] = {};
  dgemv_("N", &m, &size, &alpha, a, &size, x, &inc, &beta, y, &inc, 1);
  EXPECT_EQ(modelStatus, 1);
  EXPECT_EQ(captured::lines(),
            (Lines{"BLAS/LAPACK routine DGEMV: argument 2 had an illegal value"}));
  EXPECT_STREQ(takeLapackArgumentError(),
               "BLAS/LAPACK routine DGEMV: argument 2 had an illegal value");
  EXPECT_EQ(takeLapackArgumentError(), nullptr);

  dgemv_("N", &m, &size, &alpha, a, &size, x, &inc, &beta, y, &inc, 1);
  EXPECT_THROW(checkLapackArguments(), ModelFatalTrap);
}

}  // namespace
