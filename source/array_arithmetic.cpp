// Element-wise arithmetic, cross and skew products, the scalar product and
// the matrix products. Allocating forms check their operands before they
// allocate, so no size is read that an operand does not have.
#include "matrixop.h"

namespace {
long long countOf(const RealArray &a) {
  long long count = 1;
  for (int i = 0; i < a.ndims; ++i) count *= a.dims[i];
  return count;
}

// Runs op(i) for i < n, four at a time, then the rest.
template <class Op>
void unrolled(long long n, Op op) {
  long long i = 0;
  for (; i + 4 <= n; i += 4) {
    op(i);
    op(i + 1);
    op(i + 2);
    op(i + 3);
  }
  for (; i < n; ++i) op(i);
}

RealArray allocLike(const RealArray &a) { return RealArrayAllocDims(a.ndims, a.dims); }
}  // namespace

int RealMatchingSizes(RealArray a, RealArray b) {
  if (a.ndims != b.ndims) return 0;
  for (int i = 0; i < a.ndims; ++i)
    if (a.dims[i] != b.dims[i]) return 0;
  return 1;
}

void RealArrayAssign(RealArray target, RealArray source) {
  arrayCheck(RealMatchingSizes(target, source), "RealMatchingSizes(a,b)",
             "Array dimensions did not match");
  unrolled(countOf(target), [&](long long i) { target.data[i] = source.data[i]; });
}

RealArray RealArrayAddInto(RealArray res, RealArray a, RealArray b) {
  arrayCheck(RealMatchingSizes(a, b), "RealMatchingSizes(a,b)",
             "Add of arrays require arguments of matching size");
  arrayCheck(RealMatchingSizes(res, a), "RealMatchingSizes(res,a)",
             "Add of arrays require result of matching size");
  unrolled(countOf(res), [&](long long i) { res.data[i] = a.data[i] + b.data[i]; });
  return res;
}

RealArray RealArrayAdd(RealArray a, RealArray b) {
  arrayCheck(RealMatchingSizes(a, b), "RealMatchingSizes(a,b)",
             "Add of arrays require arguments of matching size");
  return RealArrayAddInto(allocLike(a), a, b);
}

RealArray RealArraySubtractInto(RealArray res, RealArray a, RealArray b) {
  arrayCheck(RealMatchingSizes(a, b), "RealMatchingSizes(a,b)",
             "Subtract of arrays require arguments of matching size");
  arrayCheck(RealMatchingSizes(res, a), "RealMatchingSizes(res,a)",
             "Subtract of arrays require result of matching size");
  unrolled(countOf(res), [&](long long i) { res.data[i] = a.data[i] - b.data[i]; });
  return res;
}

RealArray RealArraySubtract(RealArray a, RealArray b) {
  arrayCheck(RealMatchingSizes(a, b), "RealMatchingSizes(a,b)",
             "Subtract of arrays require arguments of matching size");
  return RealArraySubtractInto(allocLike(a), a, b);
}

RealArray RealArrayScaleInto(RealArray res, RealArray a, double x) {
  arrayCheck(RealMatchingSizes(res, a), "RealMatchingSizes(res,a)",
             "Array times scalar require result of matching size");
  unrolled(countOf(res), [&](long long i) { res.data[i] = x * a.data[i]; });
  return res;
}

RealArray RealArrayScale(RealArray a, double x) { return RealArrayScaleInto(allocLike(a), a, x); }

RealArray RealArrayNegateInto(RealArray res, RealArray a) {
  arrayCheck(RealMatchingSizes(res, a), "RealMatchingSizes(res,a)",
             "Negating a matrix require result of matching size");
  unrolled(countOf(res), [&](long long i) { res.data[i] = -a.data[i]; });
  return res;
}

RealArray RealArrayNegate(RealArray a) { return RealArrayNegateInto(allocLike(a), a); }

RealArray RealCross(RealArray x, RealArray y) {
  arrayCheck(x.ndims == 1 && y.ndims == 1, "(x.ndims==1)&&(y.ndims==1)",
             "cross requires vector input");
  arrayCheck(x.dims[0] == 3, "x.dims[0]==3", "cross requires 3-vector input for first argument");
  arrayCheck(y.dims[0] == 3, "y.dims[0]==3", "cross requires 3-vector input for second argument");
  const double *u = x.data, *v = y.data;
  double c0 = u[1] * v[2] - u[2] * v[1];
  double c1 = u[2] * v[0] - u[0] * v[2];
  double c2 = u[0] * v[1] - u[1] * v[0];
  RealArray r = RealVectorAlloc(3);
  r.data[0] = c0;
  r.data[1] = c1;
  r.data[2] = c2;
  return r;
}

RealArray RealSkew(RealArray x) {
  arrayCheck(x.ndims == 1, "x.ndims==1", "skew requires vector input");
  arrayCheck(x.dims[0] == 3, "x.dims[0]==3", "skew requires 3-vector input");
  double x1 = x.data[0], x2 = x.data[1], x3 = x.data[2];
  RealArray s = RealMatrixAlloc(3, 3);
  const double values[9] = {0, -x3, x2, x3, 0, -x1, -x2, x1, 0};
  for (int i = 0; i < 9; ++i) s.data[i] = values[i];
  return s;
}

double RealScalarProduct(RealArray a, RealArray b) {
  arrayCheck(a.ndims == 1, "a.ndims==1", "Scalar product requires vector as first operand");
  arrayCheck(b.ndims == 1, "b.ndims==1", "Scalar product requires vector as second operand");
  arrayCheck(a.dims[0] == b.dims[0], "a.dims[0]==b.dims[0]",
             "Scalar product requires vectors of matching size");
  double sum = 0.0;
  unrolled(a.dims[0], [&](long long i) { sum += a.data[i] * b.data[i]; });
  return sum;
}

RealArray RealMatrixMultiplyInto(RealArray res, RealArray a, RealArray b) {
  arrayCheck(res.ndims == 2, "res.ndims==2", "Matrix multiply gives a matrix as result");
  arrayCheck(a.ndims == 2, "a.ndims==2", "Matrix multiply requires that first operand is a matrix");
  arrayCheck(b.ndims == 2, "b.ndims==2",
             "Matrix multiply requires that second operand is a matrix");
  arrayCheck(res.dims[0] == a.dims[0], "res.dims[0]==a.dims[0]",
             "Matrix multiply requires that first dimension of result and first argument match");
  arrayCheck(res.dims[1] == b.dims[1], "res.dims[1]==b.dims[1]",
             "Matrix multiply requires that second dimension of result and second argument match");
  arrayCheck(a.dims[1] == b.dims[0], "a.dims[1]==b.dims[0]",
             "Matrix multiply requires that inner dimensions of operands match");
  long long m = a.dims[0], inner = a.dims[1], n = b.dims[1];
  for (long long i = 0; i < m; ++i)
    for (long long j = 0; j < n; ++j) {
      double sum = 0.0;
      unrolled(inner, [&](long long k) { sum += a.data[i * inner + k] * b.data[k * n + j]; });
      res.data[i * n + j] = sum;
    }
  return res;
}

RealArray RealMatrixMultiply(RealArray a, RealArray b) {
  arrayCheck(a.ndims == 2, "a.ndims==2", "Matrix multiply requires that first operand is a matrix");
  arrayCheck(b.ndims == 2, "b.ndims==2",
             "Matrix multiply requires that second operand is a matrix");
  arrayCheck(a.dims[1] == b.dims[0], "a.dims[1]==b.dims[0]",
             "Matrix multiply requires that inner dimensions of operands match");
  return RealMatrixMultiplyInto(RealMatrixAlloc(a.dims[0], b.dims[1]), a, b);
}

RealArray RealMatrixVectorInto(RealArray res, RealArray M, RealArray v) {
  arrayCheck(M.ndims == 2, "a.ndims==2", "Matrix times vector requires a matrix as first operand");
  arrayCheck(v.ndims == 1, "b.ndims==1", "Matrix times vector requires a vector as second operand");
  arrayCheck(res.ndims == 1, "res.ndims==1", "Matrix times vector gives a vector result");
  arrayCheck(res.dims[0] == M.dims[0], "res.dims[0]==a.dims[0]",
             "Matrix times vector: requires size(M*v,1)=size(M,1)");
  arrayCheck(M.dims[1] == v.dims[0], "a.dims[1]==b.dims[0]",
             "Matrix times vector: requires size(M,2)==size(v,1)");
  long long m = M.dims[0], n = M.dims[1];
  for (long long i = 0; i < m; ++i) {
    double sum = 0.0;
    unrolled(n, [&](long long j) { sum += M.data[i * n + j] * v.data[j]; });
    res.data[i] = sum;
  }
  return res;
}

RealArray RealMatrixVector(RealArray M, RealArray v) {
  arrayCheck(M.ndims == 2, "a.ndims==2", "Matrix times vector requires a matrix as first operand");
  arrayCheck(v.ndims == 1, "b.ndims==1", "Matrix times vector requires a vector as second operand");
  arrayCheck(M.dims[1] == v.dims[0], "a.dims[1]==b.dims[0]",
             "Matrix times vector: requires size(M,2)==size(v,1)");
  return RealMatrixVectorInto(RealVectorAlloc(M.dims[0]), M, v);
}
