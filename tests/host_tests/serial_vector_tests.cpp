// The host's serial vector operations against SUNDIALS' own, bit for bit:
// every special case of the linear sum, with z a separate vector or the
// same as x or y, scaling and the weighted root-mean-square norm.
#include <gtest/gtest.h>
#include <nvector/nvector_serial.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "serial_vector.h"

using namespace fmihost;

namespace {

enum class Into { separate, x, y };
struct SumCase {
  double a, b;
  Into into;
};
void PrintTo(const SumCase &c, std::ostream *os) {
  *os << "a = " << c.a << ", b = " << c.b << ", into " << (c.into == Into::x ? "x" : c.into == Into::y ? "y" : "z");
}

// The last two pairs are equal and opposite, so that sums and differences
// cancel to a zero whose sign the form decides.
constexpr sunindextype length = 9;
const double xValues[length] = {0.1, -2.5, 3e-7, 1.0 / 3, 7.25e5, -0.0, 2.0 / 7, 1.25, 0.5};
const double yValues[length] = {0.3, 1.5, -4e-9, 5.0 / 11, -3.5e4, 1e-300, -9.0 / 13, 1.25, -0.5};

class SerialVector : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SUNContext_Create(nullptr, &context_), 0); }
  void TearDown() override {
    for (N_Vector v : vectors_) N_VDestroy(v);
    SUNContext_Free(&context_);
  }
  // Ours (cloned, as CVODE clones its vectors) or SUNDIALS' own, filled.
  N_Vector make(bool ours, const double *values) {
    N_Vector v = nullptr;
    if (ours) {
      N_Vector first = serialVector(length, context_);
      vectors_.push_back(first);
      v = N_VClone(first);
    } else {
      v = N_VNew_Serial(length, context_);
    }
    vectors_.push_back(v);
    std::memcpy(NV_DATA_S(v), values, sizeof(double) * length);
    return v;
  }
  SUNContext context_ = nullptr;
  std::vector<N_Vector> vectors_;
};

bool sameBits(N_Vector a, N_Vector b) { return std::memcmp(NV_DATA_S(a), NV_DATA_S(b), sizeof(double) * length) == 0; }

class LinearSum : public SerialVector, public testing::WithParamInterface<SumCase> {};

TEST_P(LinearSum, AsSundials) {
  const SumCase &c = GetParam();
  N_Vector result[2];
  for (bool ours : {true, false}) {
    N_Vector x = make(ours, xValues), y = make(ours, yValues), z = make(ours, xValues);
    N_Vector into = c.into == Into::x ? x : c.into == Into::y ? y : z;
    N_VLinearSum(c.a, x, c.b, y, into);
    result[ours] = into;
  }
  EXPECT_TRUE(sameBits(result[0], result[1]));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinearSum,
                         testing::ValuesIn([] {
                           std::vector<SumCase> cases;
                           const double pairs[][2] = {{1, 1},      {1, -1},   {-1, 1},   {-1, -1}, {1, 0.7},
                                                      {0.7, 1},    {-1, 0.7}, {0.7, -1}, {0.3, 0.3},
                                                      {0.3, -0.3}, {0.3, 2.9}, {0, 0},   {0, 1.7}};
                           for (const auto &p : pairs)
                             for (Into into : {Into::separate, Into::x, Into::y}) cases.push_back({p[0], p[1], into});
                           return cases;
                         }()));

TEST_F(SerialVector, ScaleAndNormAsSundials) {
  for (double c : {1.0, -1.0, 0.37, 0.0}) {
    N_Vector ours = make(true, xValues), theirs = make(false, xValues);
    N_Vector ourOut = make(true, yValues), theirOut = make(false, yValues);
    N_VScale(c, ours, ourOut);
    N_VScale(c, theirs, theirOut);
    EXPECT_TRUE(sameBits(ourOut, theirOut)) << c;
    N_VScale(c, ours, ours);
    N_VScale(c, theirs, theirs);
    EXPECT_TRUE(sameBits(ours, theirs)) << c;
  }
  N_Vector x = make(true, xValues), w = make(true, yValues);
  N_Vector theirX = make(false, xValues), theirW = make(false, yValues);
  const double ours = N_VWrmsNorm(x, w), theirs = N_VWrmsNorm(theirX, theirW);
  EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << ours << " " << theirs;
  N_VConst(0.0, x), N_VConst(0.0, theirX);
  EXPECT_EQ(N_VWrmsNorm(x, w), 0.0);
}

}  // namespace
