// The record's address carried in a double's bits, and the refusal of any
// address that is not a live record of this process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "model_description.h"

namespace {

double fromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

TEST(Cptr, LiveRecordRoundTripsThroughTheDoubleBits) {
  ModelDescription record{};
  register_model_description(&record);
  const double cptr = model_description_to_cptr(&record);

  std::uint64_t bits;
  std::memcpy(&bits, &cptr, sizeof bits);
  EXPECT_EQ(bits, reinterpret_cast<std::uintptr_t>(&record));
  EXPECT_NE(cptr, 0.0);
  if ((bits >> 52) == 0) {
    EXPECT_EQ(std::fpclassify(cptr), FP_SUBNORMAL);
  }
  EXPECT_EQ(model_description_from_cptr(cptr), &record);

  unregister_model_description(&record);
  EXPECT_EQ(model_description_from_cptr(cptr), nullptr);
}

TEST(Cptr, ZeroAndForeignAddressesGiveNull) {
  ModelDescription live{};
  ModelDescription neverRegistered{};
  register_model_description(&live);
  const double cases[] = {
      0.0,
      -0.0,
      1.0,
      std::numeric_limits<double>::quiet_NaN(),
      model_description_to_cptr(&neverRegistered),
      model_description_to_cptr(&live) + std::numeric_limits<double>::denorm_min(),
      fromBits(0x7ff0000000000000ull),
      fromBits(0xdeadbeefull),
  };
  for (double cptr : cases) EXPECT_EQ(model_description_from_cptr(cptr), nullptr) << cptr;
  EXPECT_EQ(model_description_from_cptr(model_description_to_cptr(&live)), &live);
  unregister_model_description(&live);
  EXPECT_FALSE(is_live_model_description(&live));
  EXPECT_FALSE(is_live_model_description(nullptr));
}

}  // namespace
