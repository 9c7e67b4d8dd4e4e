// A linear system with its work arrays, solved through the report entry, and
// the messages it produces: lines through printLine and typed messages of the
// runtime context.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "captured_messages.h"
#include "fatal_trap.h"
#include "linear_solver.h"
#include "messages.h"
#include "model_contract.h"
#include "runtime_context.h"

using Lines = std::vector<std::string>;

class SolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    captured::clear();
    typed().clear();
    context = RuntimeContext{nullptr, nullptr, "solver", 0, {}, {0, 0}, DUSER, IUSER, &collect};
    currentContext = &context;
    modelStatus = 0;
  }
  void TearDown() override { currentContext = nullptr; }

  static std::vector<std::pair<int, std::string>> &typed() {
    static std::vector<std::pair<int, std::string>> messages;
    return messages;
  }
  static void collect(int type, const char *text) { typed().emplace_back(type, text); }
  // The typed warnings, as texts.
  static Lines warnings() {
    Lines texts;
    for (const auto &[type, text] : typed()) {
      EXPECT_EQ(type, 1) << text;
      texts.push_back(text);
    }
    return texts;
  }

  // A column-major n x n system.
  void system(int size, std::vector<double> columnMajor) {
    n = size;
    A = std::move(columnMajor);
    realWork.assign(static_cast<size_t>(n * n + 6 * n), 0.0);
    integerWork.assign(static_cast<size_t>(2 * n + 1), 0);
    factorStatus = 0;
  }

  std::vector<double> solve(std::vector<double> rhs, int mode,
                            SolverReports reports = SolverReports::contextWarnings) {
    b = std::move(rhs);
    solveLinearSystemReportAs(reports, &systemNumber, &mode, A.data(), &n, &n, b.data(), &time,
                              &printFlag, &printLevel, realWork.data(), integerWork.data(),
                              &factorStatus, names, &errorWord, options);
    return b;
  }

  std::vector<int> flags() const {
    return std::vector<int>(integerWork.begin() + n + 1, integerWork.end());
  }
  int rank() const { return integerWork[static_cast<size_t>(n)]; }

  double DUSER[duserLength] = {};
  int IUSER[iuserLength] = {};
  RuntimeContext context{};
  int n = 0;
  std::vector<double> A, b, realWork;
  std::vector<int> integerWork;
  int factorStatus = 0;
  int systemNumber = 1;
  double time = 0.5;
  int printFlag = 1, printLevel = 80;
  int errorWord = -1;
  const char *const *names = nullptr;
  const int *options = nullptr;
};

// The 2 x 2 matrix of ones: rank 1.
inline std::vector<double> ones2() { return {1, 1, 1, 1}; }

inline void expectNear(const std::vector<double> &x, const std::vector<double> &expected,
                       double tolerance = 1e-12) {
  ASSERT_EQ(x.size(), expected.size());
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], expected[i], tolerance) << i;
}
