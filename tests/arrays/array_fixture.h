// Shared set-up of the array tests: clean buffers, captured messages, and a
// way to run a fatal path and read its report.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_messages.h"
#include "fatal_trap.h"
#include "matrixop.h"
#include "messages.h"
#include "model_contract.h"
#include "runtime_context.h"

using Lines = std::vector<std::string>;

// The report of a failed check: the condition text, then the fatal report.
struct FatalReport {
  std::string condition;
  std::string message;
};

class ArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setWorkArrays(DUSER, IUSER);
    resetTemporaries();
    captured::clear();
    modelStatus = 0;
  }

  template <typename F>
  FatalReport fatal(F f) {
    captured::clear();
    EXPECT_THROW(f(), ModelFatalTrap);
    const Lines &lines = captured::lines();
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() < 3) return {};
    EXPECT_EQ(lines[1].rfind("The following error was detected at time:", 0), 0u);
    return {lines[0], lines[2]};
  }

 public:
  // Row-major matrix of the given values.
  static RealArray matrix(int rows, int columns, std::vector<double> values) {
    RealArray m = RealMatrixAlloc(rows, columns);
    for (int i = 0; i < rows * columns; ++i) m.data[i] = values[static_cast<size_t>(i)];
    return m;
  }
  static RealArray vector(std::vector<double> values) {
    RealArray v = RealVectorAlloc(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) v.data[i] = values[i];
    return v;
  }
  static std::vector<double> values(RealArray a) {
    int n = ArrayElementCount(a.ndims, a.dims);
    return std::vector<double>(a.data, a.data + n);
  }
  static std::vector<int> sizes(RealArray a) { return std::vector<int>(a.dims, a.dims + a.ndims); }

  double DUSER[duserLength] = {};
  int IUSER[iuserLength] = {};
};
