// Conversions, the integer identity, pairs, the column scatter and the
// fields of record arrays.
#include <climits>
#include <cmath>
#include <limits>

#include "array_fixture.h"

namespace {

using Conversions = ArrayTest;

TEST_F(Conversions, RealToIntegerTruncatesTowardZero) {
  const double data[] = {-1.7, 2.9, 0.0, -0.2, 2147483647.9, -2147483648.9};
  IntegerArray r = RealToInteger(data, 2, 2, 3);
  EXPECT_EQ(std::vector<int>(r.dims, r.dims + 2), (std::vector<int>{2, 3}));
  EXPECT_EQ(std::vector<int>(r.data, r.data + 6),
            (std::vector<int>{-1, 2, 0, 0, INT_MAX, INT_MIN}));
}

TEST_F(Conversions, RealToIntegerRefusesWhatNoIntHolds) {
  const double outside[] = {std::numeric_limits<double>::quiet_NaN(), 2147483648.0, -2147483649.0,
                            1e300, -std::numeric_limits<double>::infinity()};
  for (double x : outside) {
    const double data[] = {1.0, x};
    FatalReport report = fatal([&] { RealToInteger(data, 1, 2); });
    EXPECT_EQ(report.condition, "(x>-2147483649.0)&&(x<2147483648.0)") << x;
    EXPECT_EQ(report.message,
              "Real to Integer conversion: value is not a number or out of Integer range")
        << x;
  }
}

TEST_F(Conversions, IntegerToRealSharesTheSizes) {
  int sizes[] = {3};
  const int data[] = {-4, 0, 7};
  RealArray r = IntegerToReal(1, sizes, data);
  EXPECT_EQ(r.dims, sizes);
  EXPECT_EQ(values(r), (std::vector<double>{-4, 0, 7}));
}

TEST_F(Conversions, IdentityPairAndScatter) {
  IntegerArray id = IntegerIdentity(3);
  EXPECT_EQ(std::vector<int>(id.data, id.data + 9), (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

  int d1[] = {3, 3}, d2[] = {3};
  double t[9], w[3];
  RealArrayPair pair = makeArrayPair(2, d1, t, 1, d2, w);
  EXPECT_EQ(pair.first.ndims, 2);
  EXPECT_EQ(pair.first.data, t);
  EXPECT_EQ(pair.second.dims, d2);
  EXPECT_EQ(pair.second.data, w);

  // Guards around the matrix show that nothing outside it is touched.
  double storage[1 + 6 + 1];
  for (double &x : storage) x = -1.0;
  double *m = storage + 1;  // 3 x 2, column-major, leading dimension 3
  const int rows[] = {3, 1};
  const double entries[] = {5.0, 6.0};
  scatterColumnEntries(m, 3, 0, rows, entries, 2);
  EXPECT_EQ(m[2], 5.0);  // (3, 1)
  EXPECT_EQ(m[3], 6.0);  // (1, 2)
  EXPECT_EQ(storage[0], -1.0);
  EXPECT_EQ(storage[7], -1.0);
}

// A record of five 8-byte slots: a double, an int, an array record.
struct Record {
  double x;
  int n;
  RealArray v;
};

TEST_F(Conversions, RecordArrayFields) {
  static_assert(sizeof(Record) == 40);
  int fieldSizes[] = {2};
  double first[] = {1, 2}, second[] = {3, 4};
  Record records[2] = {{0.5, 7, {1, fieldSizes, first}}, {1.5, 8, {1, fieldSizes, second}}};
  int shape[] = {2, 5};  // two records of five slots

  EXPECT_EQ(RecordArrayElementAddress(2, shape, records, 2, 1), static_cast<void *>(&records[1]));
  RealArray x = RecordArrayRealField(2, shape, records, offsetof(Record, x));
  EXPECT_EQ(values(x), (std::vector<double>{0.5, 1.5}));
  IntegerArray n = RecordArrayIntegerField(2, shape, records, offsetof(Record, n));
  EXPECT_EQ(std::vector<int>(n.data, n.data + 2), (std::vector<int>{7, 8}));
  RealArray v = RecordArrayRealArrayField(2, shape, records, offsetof(Record, v));
  EXPECT_EQ(sizes(v), (std::vector<int>{2, 2}));
  EXPECT_EQ(values(v), (std::vector<double>{1, 2, 3, 4}));

  int shorter[] = {1};
  records[1].v.dims = shorter;
  EXPECT_EQ(
      fatal([&] { RecordArrayRealArrayField(2, shape, records, offsetof(Record, v)); }).message,
      "Array of records: array fields of different sizes");
}

}  // namespace
