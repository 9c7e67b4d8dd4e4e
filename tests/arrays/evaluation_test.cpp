// Wrong input to the array library inside a model evaluation ends that
// evaluation with QiErr 1 and leaves the host running; the next evaluation
// starts from clean buffers.
#include <functional>
#include <limits>

#include "array_fixture.h"
#include "linear_solver.h"
#include "scripted_model.h"

namespace {

struct BadCall {
  const char *name;
  std::function<void()> call;
};

int evaluate(double *DUSER, int *IUSER) {
  int demand = 2, level = 0, QiErr = 0;
  double time = 0, X[8] = {}, U[8] = {}, DP[8] = {}, F[8] = {}, Y[8] = {}, W[8] = {},
         Z[2 * scriptedMaxRelations + 1] = {};
  dsblock_(&demand, &level, &time, X, nullptr, U, DP, nullptr, nullptr, F, Y, W, Z, DUSER, IUSER,
           nullptr, &QiErr);
  return QiErr;
}

using Evaluations = ArrayTest;

TEST_F(Evaluations, BadInputEndsTheEvaluationWithModelError) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const BadCall calls[] = {
      {"index", [] { RealArrayGet(RealVectorAlloc(2), 3); }},
      {"step 0", [] { RealArraySubscript(RealVectorAlloc(4), 2, 1, 0, 4, 5); }},
      {"shape", [] { RealArrayAdd(RealVectorAlloc(2), RealVectorAlloc(3)); }},
      {"count", [] { RealVectorAlloc(-5); }},
      {"conversion", [nan] { RealToInteger(&nan, 1, 1); }},
      {"solver size",
       [] {
         int number = 1, mode = 3, n = 2, lda = 1, flag = 0, level = 0, status = 0, error = 0;
         double A[4] = {}, b[2] = {}, t = 0, real[16] = {};
         int integer[5] = {};
         solveLinearSystem(&number, &mode, A, &lda, &n, b, &t, &flag, &level, real, integer,
                           &status, nullptr, &error);
       }},
  };
  for (const BadCall &c : calls) {
    resetScriptedModel();
    scriptedModel().equations = [&c](auto...) {
      RealVectorAlloc(10);  // leaves the marks moved when the call fails
      c.call();
    };
    EXPECT_EQ(evaluate(DUSER, IUSER), qiModelError) << c.name;

    // The next evaluation runs on buffers put back by resetTemporaries.
    scriptedModel().equations = [](auto...) {
      resetTemporaries();
      RealArray v = RealVectorAlloc(3);
      EXPECT_EQ(v.data, initialMark.place.Realbuffer);
    };
    EXPECT_EQ(evaluate(DUSER, IUSER), qiOk) << c.name;
  }
}

}  // namespace
