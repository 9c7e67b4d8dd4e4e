// Shape checks and results of the arithmetic, products and transpose.
#include <functional>

#include "array_fixture.h"

namespace {

using Operations = ArrayTest;

struct ShapeCase {
  const char *name;
  std::function<void()> run;
  const char *condition;
  const char *message;
};

class ShapeChecks : public ArrayTest {
 protected:
  void expectFailures(const std::vector<ShapeCase> &cases) {
    for (const ShapeCase &c : cases) {
      BufferMark before = currentMark;
      FatalReport report = fatal(c.run);
      EXPECT_EQ(report.condition, c.condition) << c.name;
      EXPECT_EQ(report.message, c.message) << c.name;
      EXPECT_EQ(currentMark.place.Realbuffer, before.place.Realbuffer)
          << c.name << ": nothing allocated before the checks";
    }
  }
  RealArray m23 = RealArrayFill(RealMatrixAlloc(2, 3), 1.0);
  RealArray m32 = RealArrayFill(RealMatrixAlloc(3, 2), 1.0);
  RealArray m22 = RealArrayFill(RealMatrixAlloc(2, 2), 1.0);
  RealArray v2 = RealArrayFill(RealVectorAlloc(2), 1.0);
  RealArray v3 = RealArrayFill(RealVectorAlloc(3), 1.0);
};

TEST_F(ShapeChecks, ElementWise) {
  expectFailures({
      {"add 2x3 + 3x2", [&] { RealArrayAdd(m23, m32); }, "RealMatchingSizes(a,b)",
       "Add of arrays require arguments of matching size"},
      {"add into 3x2", [&] { RealArrayAddInto(m32, m23, m23); }, "RealMatchingSizes(res,a)",
       "Add of arrays require result of matching size"},
      {"add: arguments first", [&] { RealArrayAddInto(v2, m23, m32); }, "RealMatchingSizes(a,b)",
       "Add of arrays require arguments of matching size"},
      {"subtract", [&] { RealArraySubtract(v2, v3); }, "RealMatchingSizes(a,b)",
       "Subtract of arrays require arguments of matching size"},
      {"subtract into", [&] { RealArraySubtractInto(v3, v2, v2); }, "RealMatchingSizes(res,a)",
       "Subtract of arrays require result of matching size"},
      {"scale into", [&] { RealArrayScaleInto(v3, v2, 2.0); }, "RealMatchingSizes(res,a)",
       "Array times scalar require result of matching size"},
      {"negate into", [&] { RealArrayNegateInto(m22, m23); }, "RealMatchingSizes(res,a)",
       "Negating a matrix require result of matching size"},
      {"assign", [&] { RealArrayAssign(m23, m32); }, "RealMatchingSizes(a,b)",
       "Array dimensions did not match"},
  });
}

TEST_F(ShapeChecks, MatrixMultiplyInOrder) {
  expectFailures({
      {"result not a matrix", [&] { RealMatrixMultiplyInto(v2, v2, v2); }, "res.ndims==2",
       "Matrix multiply gives a matrix as result"},
      {"first not a matrix", [&] { RealMatrixMultiplyInto(m22, v2, v2); }, "a.ndims==2",
       "Matrix multiply requires that first operand is a matrix"},
      {"second not a matrix", [&] { RealMatrixMultiplyInto(m22, m23, v2); }, "b.ndims==2",
       "Matrix multiply requires that second operand is a matrix"},
      {"first dimension", [&] { RealMatrixMultiplyInto(m32, m23, m32); }, "res.dims[0]==a.dims[0]",
       "Matrix multiply requires that first dimension of result and first argument match"},
      {"second dimension", [&] { RealMatrixMultiplyInto(m23, m23, m32); }, "res.dims[1]==b.dims[1]",
       "Matrix multiply requires that second dimension of result and second argument match"},
      {"inner", [&] { RealMatrixMultiplyInto(m23, m23, m23); }, "a.dims[1]==b.dims[0]",
       "Matrix multiply requires that inner dimensions of operands match"},
      {"new: 2x3 times 2x3", [&] { RealMatrixMultiply(m23, m23); }, "a.dims[1]==b.dims[0]",
       "Matrix multiply requires that inner dimensions of operands match"},
      {"new: vector first", [&] { RealMatrixMultiply(v2, m23); }, "a.ndims==2",
       "Matrix multiply requires that first operand is a matrix"},
      {"new: vector second", [&] { RealMatrixMultiply(m32, v2); }, "b.ndims==2",
       "Matrix multiply requires that second operand is a matrix"},
  });
}

TEST_F(ShapeChecks, MatrixVectorInOrder) {
  expectFailures({
      {"not a matrix", [&] { RealMatrixVectorInto(v2, v2, m22); }, "a.ndims==2",
       "Matrix times vector requires a matrix as first operand"},
      {"not a vector", [&] { RealMatrixVectorInto(m22, m23, m22); }, "b.ndims==1",
       "Matrix times vector requires a vector as second operand"},
      {"result not a vector", [&] { RealMatrixVectorInto(m22, m23, v3); }, "res.ndims==1",
       "Matrix times vector gives a vector result"},
      {"result size", [&] { RealMatrixVectorInto(v3, m23, v2); }, "res.dims[0]==a.dims[0]",
       "Matrix times vector: requires size(M*v,1)=size(M,1)"},
      {"inner size", [&] { RealMatrixVectorInto(v2, m23, v2); }, "a.dims[1]==b.dims[0]",
       "Matrix times vector: requires size(M,2)==size(v,1)"},
      {"new: vector as matrix", [&] { RealMatrixVector(v3, v3); }, "a.ndims==2",
       "Matrix times vector requires a matrix as first operand"},
      {"new: inner size", [&] { RealMatrixVector(m23, v2); }, "a.dims[1]==b.dims[0]",
       "Matrix times vector: requires size(M,2)==size(v,1)"},
  });
}

TEST_F(ShapeChecks, VectorProducts) {
  RealArray v4 = RealVectorAlloc(4);
  expectFailures({
      {"cross of matrix", [&] { RealCross(m22, v3); }, "(x.ndims==1)&&(y.ndims==1)",
       "cross requires vector input"},
      {"cross first", [&] { RealCross(v2, v3); }, "x.dims[0]==3",
       "cross requires 3-vector input for first argument"},
      {"cross second", [&] { RealCross(v3, v4); }, "y.dims[0]==3",
       "cross requires 3-vector input for second argument"},
      {"skew of matrix", [&] { RealSkew(m22); }, "x.ndims==1", "skew requires vector input"},
      {"skew of 2-vector", [&] { RealSkew(v2); }, "x.dims[0]==3", "skew requires 3-vector input"},
      {"scalar product first", [&] { RealScalarProduct(m22, v2); }, "a.ndims==1",
       "Scalar product requires vector as first operand"},
      {"scalar product second", [&] { RealScalarProduct(v2, m22); }, "b.ndims==1",
       "Scalar product requires vector as second operand"},
      {"scalar product sizes", [&] { RealScalarProduct(v2, v3); }, "a.dims[0]==b.dims[0]",
       "Scalar product requires vectors of matching size"},
      {"transpose of vector", [&] { RealTranspose(v3); }, "a.ndims>=2",
       "transpose requires ndims>=2"},
      {"promote down", [&] { ArrayPromote(m22, 1); }, "n>=a.ndims",
       "Promote cannot decrease number of dimensions"},
  });
}

// Lengths around the unrolling by four: none, remainder only, whole steps,
// steps with each remainder.
TEST_F(Operations, ElementWiseAndScalarProductOverUnrolledLengths) {
  for (int n = 0; n <= 9; ++n) {
    RealArray a = RealVectorAlloc(n), b = RealVectorAlloc(n);
    double expectedDot = 0.0;
    for (int i = 0; i < n; ++i) {
      a.data[i] = i + 1;
      b.data[i] = 0.5 * (i + 2);
      expectedDot += a.data[i] * b.data[i];
    }
    RealArray sum = RealArrayAdd(a, b), difference = RealArraySubtract(a, b);
    RealArray scaled = RealArrayScale(a, -3.0), negated = RealArrayNegate(b);
    RealArray copy = RealVectorAlloc(n);
    RealArrayAssign(copy, a);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(sum.data[i], a.data[i] + b.data[i]) << n;
      EXPECT_EQ(difference.data[i], a.data[i] - b.data[i]) << n;
      EXPECT_EQ(scaled.data[i], -3.0 * a.data[i]) << n;
      EXPECT_EQ(negated.data[i], -b.data[i]) << n;
      EXPECT_EQ(copy.data[i], a.data[i]) << n;
    }
    EXPECT_EQ(RealScalarProduct(a, b), expectedDot) << n;
  }
}

TEST_F(Operations, MatrixProducts) {
  // Inner lengths 1, 4 and 6 cover the unrolled steps and the rest.
  for (int inner : {1, 4, 6}) {
    RealArray a = RealMatrixAlloc(2, inner), b = RealMatrixAlloc(inner, 3);
    RealArray v = RealVectorAlloc(inner);
    for (int k = 0; k < inner; ++k) {
      a.data[k] = k + 1;
      a.data[inner + k] = -(k + 1.0);
      v.data[k] = 2.0;
      for (int j = 0; j < 3; ++j) b.data[k * 3 + j] = j + 1;
    }
    double s = inner * (inner + 1) / 2.0;  // sum of 1..inner
    RealArray p = RealMatrixMultiply(a, b);
    EXPECT_EQ(sizes(p), (std::vector<int>{2, 3}));
    EXPECT_EQ(values(p), (std::vector<double>{s, 2 * s, 3 * s, -s, -2 * s, -3 * s})) << inner;
    RealArray mv = RealMatrixVector(a, v);
    EXPECT_EQ(values(mv), (std::vector<double>{2 * s, -2 * s})) << inner;
  }
}

TEST_F(Operations, CrossAndSkew) {
  EXPECT_EQ(values(RealCross(vector({1, 0, 0}), vector({0, 1, 0}))),
            (std::vector<double>{0, 0, 1}));
  RealArray x = vector({1, 2, 3}), y = vector({-2, 0.5, 4});
  RealArray cross = RealCross(x, y);
  EXPECT_EQ(values(cross), (std::vector<double>{6.5, -10, 4.5}));
  RealArray skew = RealSkew(x);
  EXPECT_EQ(values(skew), (std::vector<double>{0, -3, 2, 3, 0, -1, -2, 1, 0}));
  EXPECT_EQ(values(RealMatrixVector(skew, y)), values(cross));
}

TEST_F(Operations, TransposeKeepsTrailingDimensions) {
  RealArray a = RealArrayAlloc(3, 2, 3, 2);  // a(i, j, k) = 100 i + 10 j + k
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 2; ++k) RealArraySet(100 * i + 10 * j + k, a, i, j, k);
  RealArray t = RealTranspose(a);
  EXPECT_EQ(sizes(t), (std::vector<int>{3, 2, 2}));
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 2; ++k) EXPECT_EQ(RealArrayGet(t, j, i, k), 100 * i + 10 * j + k);
  RealArray m = matrix(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(values(RealTranspose(m)), (std::vector<double>{1, 4, 2, 5, 3, 6}));
}

TEST_F(Operations, FillPromoteAndVectors) {
  RealArray v = RealVector(3, 1.5, -2.0, 4.0);
  EXPECT_EQ(values(v), (std::vector<double>{1.5, -2.0, 4.0}));
  RealArray p = ArrayPromote(v, 3);
  EXPECT_EQ(sizes(p), (std::vector<int>{3, 1, 1}));
  EXPECT_EQ(p.data, v.data);
  EXPECT_EQ(values(RealArrayFill(v, 7.0)), (std::vector<double>(3, 7.0)));
  RealArray b = RealVectorAlloc(3);
  EXPECT_FALSE(RealMatchingSizes(p, v));
  EXPECT_TRUE(RealMatchingSizes(b, v));
  double data[6] = {1, 2, 3, 4, 5, 6};
  RealArray w = RealArrayWrap(data, 2, 2, 3);
  EXPECT_EQ(w.data, data);
  EXPECT_EQ(RealArrayGet(w, 2, 1), 4.0);
}

}  // namespace
