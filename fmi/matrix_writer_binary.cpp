// Level-4 form of a whole matrix: a 20-byte header, the name with its NUL,
// the elements in column order of the stored (possibly transposed) matrix.
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "matrix_writer.h"
#include "matrix_writer_internal.h"

namespace matrix_writer {

// Headers and elements go out in memory order, which is the file's order.
static_assert(std::endian::native == std::endian::little);

namespace {

struct KindLayout {
  int32_t typeCode;       // level-4 type code
  std::size_t width;      // bytes per element
  bool rows;              // held as row pointers
};

KindLayout layoutOf(int type) {
  switch (type) {
    case integerMatrix: return {20, 4, false};
    case realMatrix: return {10, 4, false};
    case doubleMatrix: return {0, 8, false};
    case charMatrix: return {51, 1, false};
#if UINTPTR_MAX == 0xffffffffu
    case realRowMatrix: return {10, 4, true};
#endif
    default: return {0, 8, true};  // doubleRowMatrix
  }
}

class BinaryOut {
 public:
  explicit BinaryOut(std::FILE *stream) : stream_(stream) {}
  void put(const void *bytes, std::size_t size, std::size_t count) {
    if (ok_ && count > 0 && std::fwrite(bytes, size, count, stream_) != count) {
      ok_ = false;
      problem_ = std::strerror(errno);
    }
  }
  const char *problem() const { return ok_ ? nullptr : problem_; }

 private:
  std::FILE *stream_;
  bool ok_ = true;
  const char *problem_ = nullptr;
};

void charData(BinaryOut &out, const Matrix &m, std::size_t longest, bool transposed) {
  const char *const *rows = static_cast<const char *const *>(m.data);
  std::vector<std::size_t> lengths(static_cast<std::size_t>(m.nrow));
  for (int32_t i = 0; i < m.nrow; ++i) lengths[i] = rows[i] ? std::strlen(rows[i]) : 0;
  if (transposed) {
    // Each string in turn, filled up with blanks.
    for (int32_t i = 0; i < m.nrow; ++i) {
      out.put(rows[i], 1, lengths[i]);
      for (std::size_t k = lengths[i]; k < longest; ++k) out.put(" ", 1, 1);
    }
  } else {
    // Character k of every string, then character k + 1.
    for (std::size_t k = 0; k < longest; ++k)
      for (int32_t i = 0; i < m.nrow; ++i) out.put(k < lengths[i] ? rows[i] + k : " ", 1, 1);
  }
}

void numericData(BinaryOut &out, const Matrix &m, const KindLayout &layout, bool transposed) {
  const std::size_t nrow = m.nrow, ncol = m.ncol, width = layout.width;
  if (layout.rows) {
    const char *const *rows = static_cast<const char *const *>(m.data);
    if (transposed) {
      for (std::size_t i = 0; i < nrow; ++i) out.put(rows[i], width, ncol);
    } else {
      for (std::size_t j = 0; j < ncol; ++j)
        for (std::size_t i = 0; i < nrow; ++i) out.put(rows[i] + j * width, width, 1);
    }
    return;
  }
  const char *data = static_cast<const char *>(m.data);
  if (!transposed) {
    out.put(data, width, nrow * ncol);
  } else {
    for (std::size_t i = 0; i < nrow; ++i)
      for (std::size_t j = 0; j < ncol; ++j) out.put(data + (i + j * nrow) * width, width, 1);
  }
}

}  // namespace

const char *writeBinaryMatrix(MatrixFile *file, const Matrix &m) {
  const KindLayout layout = layoutOf(m.type);
  const bool transposed = file->bstruct == binTrans;
  const char *name = nameOf(m.name);
  const std::size_t nameLength = std::strlen(name);

  // A character matrix is as wide as its longest string, whatever ncol says.
  std::size_t columns = static_cast<std::size_t>(m.ncol);
  if (m.type == charMatrix) columns = longestString(m);
  if (columns > INT32_MAX || nameLength >= INT32_MAX) return "too many elements\n";
  const int32_t nrow = m.nrow, ncol = static_cast<int32_t>(columns);
  file->header = Level4Header{layout.typeCode, transposed ? ncol : nrow, transposed ? nrow : ncol,
                              0, static_cast<int32_t>(nameLength + 1)};

  BinaryOut out(file->stream);
  out.put(&file->header, sizeof file->header, 1);
  out.put(name, 1, nameLength + 1);
  if (m.type == charMatrix)
    charData(out, m, columns, transposed);
  else
    numericData(out, m, layout, transposed);
  return out.problem();
}

}  // namespace matrix_writer
