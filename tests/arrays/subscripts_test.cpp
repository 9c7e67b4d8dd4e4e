// Element access and subscripting, with the messages of wrong subscripts.
#include <functional>
#include <utility>

#include "array_fixture.h"

namespace {

using Subscripts = ArrayTest;

// a(i, j) = 10 i + j, 3 x 4.
RealArray sample() {
  return ArrayTest::matrix(3, 4, {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34});
}

struct SubscriptCase {
  const char *name;
  std::function<RealArray(RealArray)> select;
  std::vector<int> sizes;
  std::vector<double> values;
};

TEST_F(Subscripts, SelectionsOfAMatrix) {
  static int picks[] = {3, 1};
  static int pickSizes[] = {2};
  const SubscriptCase cases[] = {
      {"row 2 backwards",
       [](RealArray a) { return RealArraySubscript(a, 4, 2, 2, 4, -1, 1, 5); },
       {4},
       {24, 23, 22, 21}},
      {"empty range 3:2",
       [](RealArray a) { return RealArraySubscript(a, 4, 2, 1, 3, 2, 5); },
       {0},
       {}},
      {"empty range 3:2:2",
       [](RealArray a) { return RealArraySubscript(a, 4, 1, 2, 3, 2, 2, 5); },
       {0},
       {}},
      {"empty range 1:-1:3",
       [](RealArray a) { return RealArraySubscript(a, 2, 1, -1, 3, 4, 1, 5); },
       {0},
       {}},
      {"column 3",
       [](RealArray a) { return RealArraySubscript(a, 0, 4, 3, 5); },
       {3},
       {13, 23, 33}},
      {"rows 1:2:3",
       [](RealArray a) { return RealArraySubscript(a, 2, 1, 2, 3, 0, 5); },
       {2, 4},
       {11, 12, 13, 14, 31, 32, 33, 34}},
      {"rows 1:2:4 stop beyond, last reached 3",
       [](RealArray a) { return RealArraySubscript(a, 2, 1, 2, 4, 4, 1, 5); },
       {2},
       {11, 31}},
      {"rows 3:-2:1",
       [](RealArray a) { return RealArraySubscript(a, 2, 3, -2, 1, 4, 4, 5); },
       {2},
       {34, 14}},
      {"index vector and range",
       [](RealArray a) { return RealArraySubscript(a, 3, 1, pickSizes, picks, 1, 2, 3, 5); },
       {2, 2},
       {32, 33, 12, 13}},
      {"first dimension only, the rest whole",
       [](RealArray a) { return RealArraySubscript(a, 1, 2, 3, 5); },
       {2, 4},
       {21, 22, 23, 24, 31, 32, 33, 34}},
  };
  for (const SubscriptCase &c : cases) {
    RealArray r = c.select(sample());
    EXPECT_EQ(sizes(r), c.sizes) << c.name;
    EXPECT_EQ(values(r), c.values) << c.name;
  }
}

TEST_F(Subscripts, TrailingDimensionsAreCopiedAsBlocks) {
  RealArray a = RealArrayAlloc(3, 2, 3, 2);
  for (int i = 0; i < 12; ++i) a.data[i] = i;
  RealArray r = RealArraySubscript(a, 4, 2, 2, 3, -2, 1, 5);  // a(2, 3:-2:1, :)
  EXPECT_EQ(sizes(r), (std::vector<int>{2, 2}));
  EXPECT_EQ(values(r), (std::vector<double>{10, 11, 6, 7}));
}

struct WrongSubscript {
  const char *name;
  std::function<void(RealArray)> select;
  const char *condition;
  const char *message;
};

TEST_F(Subscripts, WrongSubscriptsAreFatalBeforeAnythingIsAllocated) {
  static int outside[] = {1, 4};
  static int two[] = {2};
  static int matrixSizes[] = {1, 2};
  const WrongSubscript cases[] = {
      {"scalar 0", [](RealArray a) { RealArraySubscript(a, 4, 0, 0, 5); },
       "(i>=1)&&(i<=a.dims[a_dim])", "Array subscripting: scalar index out of range"},
      {"scalar above", [](RealArray a) { RealArraySubscript(a, 0, 4, 5, 5); },
       "(i>=1)&&(i<=a.dims[a_dim])", "Array subscripting: scalar index out of range"},
      {"range start 0", [](RealArray a) { RealArraySubscript(a, 1, 0, 2, 5); },
       "(start>=1)&&(start<=a.dims[a_dim])", "Range subscripting: start out of range"},
      {"range end 4 of 3", [](RealArray a) { RealArraySubscript(a, 1, 2, 4, 5); },
       "(stop >=1)&&(stop <=a.dims[a_dim])", "Range subscripting: end out of range"},
      {"step range reaching 5 of 4", [](RealArray a) { RealArraySubscript(a, 0, 2, 1, 2, 6, 5); },
       "(stop >=1)&&(stop <=a.dims[a_dim])", "Range subscripting: end out of range"},
      {"step 0", [](RealArray a) { RealArraySubscript(a, 2, 1, 0, 3, 5); }, "step!=0",
       "Range subscripting: step must not be zero"},
      {"vector index 4 of 3", [](RealArray a) { RealArraySubscript(a, 3, 1, two, outside, 0, 5); },
       "(v.data[i]>=1)&&(v.data[i]<=a.dims[a_dim])",
       "Array subscripting: vector index out of range"},
      {"matrix as index",
       [](RealArray a) { RealArraySubscript(a, 3, 2, matrixSizes, outside, 0, 5); }, "v.ndims==1",
       "Array subscripting: only vectors (and scalars) allowed as indicies"},
      {"all scalars", [](RealArray a) { RealArraySubscript(a, 4, 1, 4, 1, 5); }, "ndims>0",
       "Internal error in subscriptring of array"},
      {"three subscripts", [](RealArray a) { RealArraySubscript(a, 0, 0, 0, 5); }, "nargs<=a.ndims",
       "Too many subscripts for array"},
      {"unknown kind", [](RealArray a) { RealArraySubscript(a, 9, 5); }, "(kind>=0)&&(kind<=5)",
       "Array subscripting: unknown subscript kind"},
  };
  for (const WrongSubscript &c : cases) {
    RealArray a = sample();
    BufferMark before = currentMark;
    FatalReport report = fatal([&] { c.select(a); });
    EXPECT_EQ(report.condition, c.condition) << c.name;
    EXPECT_EQ(report.message, c.message) << c.name;
    EXPECT_EQ(currentMark.place.Realbuffer, before.place.Realbuffer) << c.name;
    EXPECT_EQ(currentMark.place.Sizebuffer, before.place.Sizebuffer) << c.name;
  }
}

template <std::size_t... I>
SubscriptItem *parseWholeDimensions(std::index_sequence<I...>) {
  return parseSubscripts(((void)I, int{subscriptAll})..., int{subscriptEnd});
}

TEST_F(Subscripts, ListHoldsNinetyFiveItemsAndItsEnd) {
  SubscriptItem *items = parseWholeDimensions(std::make_index_sequence<95>());
  EXPECT_EQ(items, VA_handler);
  EXPECT_EQ(items[95].kind, subscriptEnd);
  FatalReport report = fatal([] { parseWholeDimensions(std::make_index_sequence<96>()); });
  EXPECT_EQ(report.condition, "i+4<sizeof(VA_handler)/sizeof(*VA_handler)");
  EXPECT_EQ(report.message, "Out of memory for va_list");
}

TEST_F(Subscripts, ParsedItemsKeepTheirOperands) {
  int indexSizes[] = {2}, indices[] = {3, 1};
  SubscriptItem *items =
      parseSubscripts(1, 2, 3, 2, 4, -1, 1, 3, 1, indexSizes, indices, 4, 7, 0, 5);
  EXPECT_EQ(items[0].start, 2);
  EXPECT_EQ(items[0].step, 1);
  EXPECT_EQ(items[0].stop, 3);
  EXPECT_EQ(items[1].step, -1);
  EXPECT_EQ(items[2].indices.data, indices);
  EXPECT_EQ(items[3].start, 7);
  EXPECT_EQ(items[4].kind, subscriptAll);
  EXPECT_EQ(items[5].kind, subscriptEnd);
}

TEST_F(Subscripts, ElementAccessAndSizes) {
  RealArray a = sample();
  EXPECT_EQ(RealArrayGet(a, 2, 3), 23);
  EXPECT_EQ(RealArraySet(-1.0, a, 3, 4), 11);
  EXPECT_EQ(a.data[11], -1.0);
  int subscripts[] = {2, 1};
  EXPECT_EQ(ArrayLinearIndex(2, a.dims, subscripts), 4);
  EXPECT_EQ(ArraySize(a, 2), 4);

  const std::pair<int, int> outside[] = {{0, 1}, {4, 1}, {1, 0}, {1, 5}};
  for (auto [i, j] : outside) {
    FatalReport report = fatal([&] { RealArrayGet(a, i, j); });
    EXPECT_EQ(report.condition, "(j>=1)&&(j<=dim)");
    EXPECT_EQ(report.message, "Index out of bounds");
    EXPECT_EQ(fatal([&] { RealArraySet(0.0, a, i, j); }).message, "Index out of bounds");
  }
  for (int i : {0, 3}) {
    FatalReport report = fatal([&] { ArraySize(a, i); });
    EXPECT_EQ(report.condition, "(i>=1)&&(i<=a.ndims)");
    EXPECT_EQ(report.message, "Size must be between 1 and ndims of array");
  }
  IntegerArray ints = IntegerIdentity(2);
  EXPECT_EQ(ArraySize(ints, 1), 2);
  EXPECT_EQ(fatal([&] { ArraySize(ints, 3); }).message,
            "Size must be between 1 and ndims of array");
}

}  // namespace
