// Matrices built from plain values for the writer's tests. The storage
// lives in the builder; the Matrix record only borrows it, so tests never
// call amatFree on these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matrix_writer.h"

class TestMatrix {
 public:
  // values in column order (element (i, j) at i + j * nrow)
  TestMatrix(std::string name, int type, int32_t nrow, int32_t ncol,
             const std::vector<double> &values)
      : name_(std::move(name)), type_(type), nrow_(nrow), ncol_(ncol) {
    for (double v : values) {
      ints_.push_back(static_cast<int32_t>(v));
      floats_.push_back(static_cast<float>(v));
      doubles_.push_back(v);
    }
    for (int32_t i = 0; i < nrow; ++i) {
      rows_.emplace_back();
      floatRows_.emplace_back();
      for (int32_t j = 0; j < ncol; ++j) {
        rows_.back().push_back(values[i + j * nrow]);
        floatRows_.back().push_back(static_cast<float>(values[i + j * nrow]));
      }
    }
    for (auto &row : rows_) rowPointers_.push_back(row.data());
    for (auto &row : floatRows_) floatRowPointers_.push_back(row.data());
  }
  // A character matrix; null entries stand for missing strings.
  TestMatrix(std::string name, int32_t ncol, const std::vector<const char *> &strings)
      : name_(std::move(name)), type_(charMatrix), nrow_(static_cast<int32_t>(strings.size())),
        ncol_(ncol), strings_(strings) {}

  Matrix matrix() {
    void *data = nullptr;
    switch (type_) {
      case integerMatrix: data = ints_.data(); break;
      case realMatrix: data = floats_.data(); break;
      case doubleMatrix: data = doubles_.data(); break;
      case charMatrix: data = strings_.data(); break;
      case doubleRowMatrix: data = rowPointers_.data(); break;
#if UINTPTR_MAX == 0xffffffffu
      case realRowMatrix: data = floatRowPointers_.data(); break;
#endif
      default: break;
    }
    return Matrix{name_.data(), nrow_, ncol_, type_, data};
  }

 private:
  std::string name_;
  int type_;
  int32_t nrow_, ncol_;
  std::vector<int32_t> ints_;
  std::vector<float> floats_;
  std::vector<double> doubles_;
  std::vector<std::vector<double>> rows_;
  std::vector<double *> rowPointers_;
  std::vector<std::vector<float>> floatRows_;
  std::vector<float *> floatRowPointers_;
  std::vector<const char *> strings_;
};
