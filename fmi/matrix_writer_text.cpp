// Text form of a whole matrix: optional comment, header line, one line (or
// more, with continuation lines) per row, an empty line.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "c_locale.h"
#include "matrix_writer.h"
#include "matrix_writer_internal.h"

namespace matrix_writer {

namespace {

bool isRealKind(int type) {
#if UINTPTR_MAX == 0xffffffffu
  if (type == realRowMatrix) return true;
#endif
  return type == realMatrix;
}
bool isRowKind(int type) {
#if UINTPTR_MAX == 0xffffffffu
  if (type == realRowMatrix) return true;
#endif
  return type == doubleRowMatrix;
}

// Element (i, j) of a numeric matrix of any float or double kind.
double element(const Matrix &m, int32_t i, int32_t j) {
  const std::size_t at = static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * m.nrow;
  if (isRowKind(m.type)) {
    const void *row = static_cast<void *const *>(m.data)[i];
    return isRealKind(m.type) ? static_cast<const float *>(row)[j]
                              : static_cast<const double *>(row)[j];
  }
  return isRealKind(m.type) ? static_cast<const float *>(m.data)[at]
                            : static_cast<const double *>(m.data)[at];
}

int32_t integerAt(const Matrix &m, int32_t i, int32_t j) {
  return static_cast<const int32_t *>(m.data)[i + static_cast<std::size_t>(j) * m.nrow];
}

int decimalDigits(unsigned long long value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// Whole numbers in this range print as integers; testing the range before
// the conversion keeps huge values and NaN away from it.
bool isSmallWhole(double value, double limit) {
  return std::fabs(value) <= limit && value == std::floor(value);
}

double clamp(double value, double largest) {
  if (value > largest) return largest;
  if (value < -largest) return -largest;
  return value;  // NaN stays NaN
}

// Collects the result of every formatted write; the first failure wins.
class TextOut {
 public:
  explicit TextOut(std::FILE *stream) : stream_(stream) {}
  std::FILE *stream() const { return stream_; }
  // Takes the result of one formatted write.
  void check(int written) {
    if (ok_ && written < 0) fail();
  }
  void put(const char *text) {
    if (ok_ && std::fputs(text, stream_) < 0) fail();
  }
  const char *problem() const { return ok_ ? nullptr : problem_; }

 private:
  void fail() {
    ok_ = false;
    problem_ = std::strerror(errno);
  }
  std::FILE *stream_;
  bool ok_ = true;
  const char *problem_ = nullptr;
};

void rowComment(TextOut &out, const char *const *rowComments, int commentColumn, int32_t i) {
  if (!rowComments) return;
  if (commentColumn > 0) out.check(fprintf_C(out.stream(), "%*s# ", commentColumn - 1, ""));
  out.put(nameOf(rowComments[i]));
}

void integerRows(TextOut &out, const Matrix &m, const char *const *rowComments,
                 int commentColumn) {
  unsigned long long largest = 0;
  bool negative = false;
  for (int32_t j = 0; j < m.ncol; ++j)
    for (int32_t i = 0; i < m.nrow; ++i) {
      const long long v = integerAt(m, i, j);
      if (v < 0) negative = true;
      const unsigned long long magnitude = static_cast<unsigned long long>(v < 0 ? -v : v);
      if (magnitude > largest) largest = magnitude;
    }
  const int width = decimalDigits(largest) + (negative ? 1 : 0);
  for (int32_t i = 0; i < m.nrow; ++i) {
    for (int32_t j = 0; j < m.ncol; ++j) {
      out.check(fprintf_C(out.stream(), " %*ld", width, static_cast<long>(integerAt(m, i, j))));
      if ((j + 1) % 7 == 0 && j + 1 < m.ncol) out.put("\n    ");
    }
    rowComment(out, rowComments, commentColumn, i);
    out.put("\n");
  }
}

void realRows(TextOut &out, const Matrix &m, const char *const *rowComments, int commentColumn) {
  for (int32_t i = 0; i < m.nrow; ++i) {
    for (int32_t j = 0; j < m.ncol; ++j) {
      const double v = clamp(element(m, i, j), FLT_MAX);
      if (isSmallWhole(v, 100000.0))
        out.check(fprintf_C(out.stream(), " %7ld       ", static_cast<long>(v)));
      else
        out.check(fprintf_C(out.stream(), " %14.7E", v));
      if ((j + 1) % 5 == 0 && j + 1 < m.ncol) out.put("\n    ");
    }
    rowComment(out, rowComments, commentColumn, i);
    out.put("\n");
  }
}

const char *doubleRows(TextOut &out, const Matrix &m, const char *const *rowComments,
                       int commentColumn) {
  if (m.nrow == 0) return nullptr;
  // Per column: the digit count when the column holds small whole numbers
  // only, else 0.
  int *widths = static_cast<int *>(std::malloc(sizeof(int) * (m.ncol > 0 ? m.ncol : 1)));
  if (!widths) return "not enough memory\n";
  for (int32_t j = 0; j < m.ncol; ++j) {
    int width = 1;
    for (int32_t i = 0; i < m.nrow && width > 0; ++i) {
      const double v = element(m, i, j);
      if (isSmallWhole(v, 9999999.0)) {
        const int digits = decimalDigits(static_cast<unsigned long long>(std::fabs(v)));
        if (digits > width) width = digits;
      } else {
        width = 0;
      }
    }
    widths[j] = width;
  }
  for (int32_t i = 0; i < m.nrow; ++i) {
    int count = 0;
    for (int32_t j = 0; j < m.ncol; ++j) {
      const double v = clamp(element(m, i, j), DBL_MAX);
      if (widths[j] > 0) {
        out.check(fprintf_C(out.stream(), " %*ld", widths[j] + 1, static_cast<long>(v)));
        count += widths[j] + 2;
      } else {
        if (isSmallWhole(v, 100000.0))
          out.check(fprintf_C(out.stream(), " %7ld                ", static_cast<long>(v)));
        else
          out.check(fprintf_C(out.stream(), " %23.15E", v));
        count += 24;
      }
      if (count > 70 && j + 1 < m.ncol) {
        out.put("\n");
        count = 0;
      }
    }
    rowComment(out, rowComments, commentColumn, i);
    out.put("\n");
  }
  std::free(widths);
  return nullptr;
}

void charRows(TextOut &out, const Matrix &m) {
  const char *const *rows = static_cast<const char *const *>(m.data);
  for (int32_t i = 0; i < m.nrow; ++i) {
    out.put(nameOf(rows[i]));
    out.put("\n");
  }
}

const char *headerWord(int type) {
  switch (type) {
    case integerMatrix: return "int";
    case charMatrix: return "char";
    case doubleMatrix:
    case doubleRowMatrix: return "double";
    default: return "float";
  }
}

}  // namespace

const char *writeTextMatrix(MatrixFile *file, const Matrix &m, const char *comment,
                            const char *const *rowComments, int commentColumn) {
  TextOut out(file->stream);
  if (comment && comment[0] != '\0') {
    out.put(comment);
    out.put("\n");
  }
  long ncol = m.ncol;
  if (m.type == charMatrix && (m.nrow == 0 || m.ncol == 0))
    ncol = static_cast<long>(longestString(m));
  out.check(fprintf_C(out.stream(), "%s %s(%ld,%ld)\n", headerWord(m.type), nameOf(m.name), static_cast<long>(m.nrow),
            ncol));

  const char *problem = nullptr;
  if (m.type == integerMatrix)
    integerRows(out, m, rowComments, commentColumn);
  else if (m.type == charMatrix)
    charRows(out, m);
  else if (isRealKind(m.type))
    realRows(out, m, rowComments, commentColumn);
  else
    problem = doubleRows(out, m, rowComments, commentColumn);
  out.put("\n");
  return problem ? problem : out.problem();
}

}  // namespace matrix_writer
