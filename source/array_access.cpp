// Element access, sizes, filling, promotion, subscripting and transpose.
#include <algorithm>
#include <cstdarg>

#include "matrixop.h"

namespace {
int *copyOfSizes(int ndims, const int *sizes) {
  int *dims = SizebufferAlloc(ndims);
  std::copy_n(sizes, ndims, dims);
  return dims;
}

long long countOf(const RealArray &a) {
  long long count = 1;
  for (int i = 0; i < a.ndims; ++i) count *= a.dims[i];
  return count;
}

// Linear index of the subscripts in args, each checked against its size.
int linearIndexOf(int ndims, const int *sizes, va_list args) {
  long long index = 0;
  for (int k = 0; k < ndims; ++k) {
    int j = va_arg(args, int);
    int dim = sizes[k];
    arrayCheck(j >= 1 && j <= dim, "(j>=1)&&(j<=dim)", "Index out of bounds");
    index = index * dim + (j - 1);
  }
  return static_cast<int>(index);
}

// The number of positions of a range item; step 0 and a range that runs
// away from its stop are refused or empty, never divided through.
int rangeLength(const SubscriptItem &item, int dim) {
  arrayCheck(item.step != 0, "step!=0", "Range subscripting: step must not be zero");
  long long span = static_cast<long long>(item.stop) - item.start;
  if ((span < 0 && item.step > 0) || (span > 0 && item.step < 0)) return 0;
  long long count = span / item.step + 1;
  long long last = item.start + (count - 1) * item.step;
  arrayCheck(item.start >= 1 && item.start <= dim, "(start>=1)&&(start<=a.dims[a_dim])",
             "Range subscripting: start out of range");
  // The last element reached is what must lie inside; when it does not, the
  // stop (beyond it) is outside too, so the usual condition text holds.
  arrayCheck(last >= 1 && last <= dim, "(stop >=1)&&(stop <=a.dims[a_dim])",
             "Range subscripting: end out of range");
  return static_cast<int>(count);
}

// Checks one item against its dimension; the length it keeps (-1: dropped).
int itemLength(const SubscriptItem &item, int dim) {
  switch (item.kind) {
    case subscriptAll:
      return dim;
    case subscriptRange:
    case subscriptStepRange:
      return rangeLength(item, dim);
    case subscriptVector: {
      const IntegerArray &v = item.indices;
      arrayCheck(v.ndims == 1, "v.ndims==1",
                 "Array subscripting: only vectors (and scalars) allowed as indicies");
      for (int i = 0; i < v.dims[0]; ++i)
        arrayCheck(v.data[i] >= 1 && v.data[i] <= dim, "(v.data[i]>=1)&&(v.data[i]<=a.dims[a_dim])",
                   "Array subscripting: vector index out of range");
      return v.dims[0];
    }
    default:  // subscriptScalar
      arrayCheck(item.start >= 1 && item.start <= dim, "(i>=1)&&(i<=a.dims[a_dim])",
                 "Array subscripting: scalar index out of range");
      return -1;
  }
}

// Copies the selected part of a, item k onwards, to out; base is the linear
// index of the dimensions before k and block the length of the dimensions
// after the last item.
void copySelection(const RealArray &a, const SubscriptItem *items, const int *lengths, int k,
                   long long base, long long block, double *&out) {
  const SubscriptItem &item = items[k];
  if (item.kind == subscriptEnd) {
    out = std::copy_n(a.data + base * block, block, out);
    return;
  }
  long long dim = a.dims[k];
  auto visit = [&](long long index) {
    copySelection(a, items, lengths, k + 1, base * dim + (index - 1), block, out);
  };
  switch (item.kind) {
    case subscriptAll:
      for (long long i = 1; i <= dim; ++i) visit(i);
      break;
    case subscriptRange:
    case subscriptStepRange:
      for (long long j = 0; j < lengths[k]; ++j) visit(item.start + j * item.step);
      break;
    case subscriptVector:
      for (int j = 0; j < lengths[k]; ++j) visit(item.indices.data[j]);
      break;
    default:
      visit(item.start);
  }
}
}  // namespace

int ArrayLinearIndex(int ndims, const int *sizes, const int *subscripts) {
  long long index = 0;
  for (int k = 0; k < ndims; ++k) {
    int j = subscripts[k];
    int dim = sizes[k];
    arrayCheck(j >= 1 && j <= dim, "(j>=1)&&(j<=dim)", "Index out of bounds");
    index = index * dim + (j - 1);
  }
  return static_cast<int>(index);
}

double RealArrayGet(RealArray a, ...) {
  va_list args;
  va_start(args, a);
  int index = linearIndexOf(a.ndims, a.dims, args);
  va_end(args);
  return a.data[index];
}

int RealArraySet(double value, RealArray a, ...) {
  va_list args;
  va_start(args, a);
  int index = linearIndexOf(a.ndims, a.dims, args);
  va_end(args);
  a.data[index] = value;
  return index;
}

namespace {
int sizeOf(int ndims, const int *dims, int i) {
  arrayCheck(i >= 1 && i <= ndims, "(i>=1)&&(i<=a.ndims)",
             "Size must be between 1 and ndims of array");
  return dims[i - 1];
}
}  // namespace

int ArraySize(RealArray a, int i) { return sizeOf(a.ndims, a.dims, i); }
int ArraySize(IntegerArray a, int i) { return sizeOf(a.ndims, a.dims, i); }
int ArraySize(StringArray a, int i) { return sizeOf(a.ndims, a.dims, i); }

RealArray RealVector(int n, ...) {
  RealArray v = RealVectorAlloc(n);
  va_list args;
  va_start(args, n);
  for (int i = 0; i < n; ++i) v.data[i] = va_arg(args, double);
  va_end(args);
  return v;
}

RealArray RealArrayFill(RealArray a, double value) {
  std::fill_n(a.data, countOf(a), value);
  return a;
}

RealArray ArrayPromote(RealArray a, int n) {
  arrayCheck(n >= a.ndims, "n>=a.ndims", "Promote cannot decrease number of dimensions");
  int *dims = SizebufferAlloc(n);
  std::copy_n(a.dims, a.ndims, dims);
  std::fill(dims + a.ndims, dims + n, 1);
  return {n, dims, a.data};
}

RealArray RealArraySubscript(RealArray a, ...) {
  va_list args;
  va_start(args, a);
  int firstKind = va_arg(args, int);
  const SubscriptItem *items = parseSubscriptList(firstKind, args);
  va_end(args);

  int nargs = 0, scalars = 0;
  while (items[nargs].kind != subscriptEnd) scalars += items[nargs++].kind == subscriptScalar;
  int ndims = a.ndims - scalars;
  arrayCheck(ndims > 0, "ndims>0", "Internal error in subscriptring of array");
  arrayCheck(nargs <= a.ndims, "nargs<=a.ndims", "Too many subscripts for array");

  // Every item is checked before anything is allocated.
  int lengths[subscriptTableSize];
  for (int k = 0; k < nargs; ++k) lengths[k] = itemLength(items[k], a.dims[k]);

  int *dims = SizebufferAlloc(ndims);
  int d = 0;
  for (int k = 0; k < nargs; ++k)
    if (lengths[k] >= 0) dims[d++] = lengths[k];
  long long block = 1;
  for (int k = nargs; k < a.ndims; ++k) {
    dims[d++] = a.dims[k];
    block *= a.dims[k];
  }
  RealArray result = {ndims, dims, nullptr};
  result.data =
      RealbufferAlloc(static_cast<int>(std::min<long long>(countOf(result), RealbufferSize)));
  double *out = result.data;
  copySelection(a, items, lengths, 0, 0, block, out);
  return result;
}

RealArray RealTranspose(RealArray a) {
  arrayCheck(a.ndims >= 2, "a.ndims>=2", "transpose requires ndims>=2");
  int *dims = copyOfSizes(a.ndims, a.dims);
  std::swap(dims[0], dims[1]);
  RealArray t = {a.ndims, dims, nullptr};
  long long count = countOf(t);
  t.data = RealbufferAlloc(static_cast<int>(std::min<long long>(count, RealbufferSize)));
  long long rows = a.dims[0], columns = a.dims[1], block = count / std::max(1LL, rows * columns);
  if (rows * columns == 0) return t;
  for (long long i = 0; i < rows; ++i)
    for (long long j = 0; j < columns; ++j)
      std::copy_n(a.data + (i * columns + j) * block, block, t.data + (j * rows + i) * block);
  return t;
}
