// Field rules of the text form: widths, formats, clamping, continuation
// lines and row comments, one written matrix per case.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "matrix_builders.h"
#include "matrix_writer.h"
#include "scratch_folder.h"

namespace {

const double inf = INFINITY;
const double nan = NAN;

// Writes one matrix to a text file without class matrix and returns what
// follows the "#1" line.
std::string written(const Matrix &matrix, const char *comment = nullptr,
                    const char *const *rowComments = nullptr, int commentColumn = 0) {
  ScratchFolder folder;
  const std::string path = folder.file("m.txt");
  MatrixFile file;
  EXPECT_EQ(amatPutOpen(path.c_str(), textFormat, binNormal, nullptr, nullptr, nullptr, &file), 0);
  EXPECT_EQ(amatPutMatrix(&file, matrix, comment, rowComments, commentColumn), 0) << amatMessage();
  EXPECT_EQ(amatPutClose(&file), 0);
  const std::string text = readFile(path);
  EXPECT_EQ(text.substr(0, 3), "#1\n");
  return text.substr(3);
}

struct FieldCase {
  const char *title;
  int type;
  int32_t nrow, ncol;
  std::vector<double> values;  // column order
  const char *expected;        // header and rows, without the closing empty line
};

const FieldCase fieldCases[] = {
    {"IntegerZerosHaveWidthOne", integerMatrix, 1, 3, {0, 0, 0}, "int m(1,3)\n 0 0 0\n"},
    {"IntegerSignAddsOneToTheWidth", integerMatrix, 1, 2, {-3, 12}, "int m(1,2)\n  -3  12\n"},
    {"IntegerRowOfTwelveTakesTwoLines", integerMatrix, 1, 12,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     "int m(1,12)\n  1  2  3  4  5  6  7\n      8  9 10 11 12\n"},
    {"IntegerExtremes", integerMatrix, 2, 1, {INT_MIN, INT_MAX},
     "int m(2,1)\n -2147483648\n  2147483647\n"},
    {"FloatWholeNumbersUpToOneHundredThousand", realMatrix, 1, 4, {100000, -100000, 100001, 0.5},
     "float m(1,4)\n  100000        -100000         1.0000100E+05  5.0000000E-01\n"},
    {"FloatInfinitiesClampToLargestFloat", realMatrix, 1, 2, {inf, -inf},
     "float m(1,2)\n  3.4028235E+38 -3.4028235E+38\n"},
    {"FloatNanIsWrittenInExponentField", realMatrix, 1, 2, {nan, 3},
     "float m(1,2)\n            NAN       3       \n"},
    {"FloatRowOfTwelveTakesThreeLines", realMatrix, 1, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     "float m(1,12)\n"
     "       1              2              3              4              5       \n"
     "           6              7              8              9             10       \n"
     "          11             12       \n"},
    {"DoubleWholeColumnGetsItsDigitWidth", doubleMatrix, 3, 1, {1, 25, -300},
     "double m(3,1)\n    1\n   25\n -300\n"},
    {"DoubleSevenDigitsStillNarrow", doubleMatrix, 1, 1, {9999999}, "double m(1,1)\n  9999999\n"},
    {"DoubleEightDigitsUseWideField", doubleMatrix, 1, 1, {12345678},
     "double m(1,1)\n   1.234567800000000E+07\n"},
    {"DoubleFractionMakesWholeColumnWide", doubleMatrix, 2, 1, {1.5, 7},
     "double m(2,1)\n   1.500000000000000E+00\n       7                \n"},
    {"DoubleNanCountsAsFractional", doubleMatrix, 2, 1, {nan, 3},
     "double m(2,1)\n                     NAN\n       3                \n"},
    {"DoubleInfinitiesClampToLargestDouble", doubleMatrix, 1, 2, {inf, -inf},
     "double m(1,2)\n  1.797693134862316E+308 -1.797693134862316E+308\n"},
    {"DoubleLineBreaksAfterSeventyCharacters", doubleMatrix, 1, 4, {0.5, 0.5, 0.5, 0.5},
     "double m(1,4)\n"
     "   5.000000000000000E-01   5.000000000000000E-01   5.000000000000000E-01\n"
     "   5.000000000000000E-01\n"},
    {"DoubleNarrowFieldsBreakAfterTwentyFour", doubleMatrix, 1, 26,
     std::vector<double>(26, 5.0),
     "double m(1,26)\n"
     "  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5  5\n"
     "  5  5\n"},
    {"DoubleRowsAsRowPointers", doubleRowMatrix, 2, 2, {1, 3, 2, 4.5},
     "double m(2,2)\n  1       2                \n  3   4.500000000000000E+00\n"},
#if UINTPTR_MAX == 0xffffffffu
    {"FloatRowsAsRowPointers", 5, 2, 2, {1, 3, 2, 4.5},
     "float m(2,2)\n       1              2       \n       3         4.5000000E+00\n"},
#endif
    {"NoRowsGiveHeaderOnly", doubleMatrix, 0, 3, {}, "double m(0,3)\n"},
};

void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.title; }

class TextField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TextField, IsWrittenAsLaidDown) {
  const FieldCase &c = GetParam();
  TestMatrix m("m", c.type, c.nrow, c.ncol, c.values);
  EXPECT_EQ(written(m.matrix()), std::string(c.expected) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Rules, TextField, ::testing::ValuesIn(fieldCases),
                         [](const auto &info) { return std::string(info.param.title); });

TEST(TextChar, HeaderCountAndMissingStrings) {
  const struct {
    int32_t ncol;
    std::vector<const char *> strings;
    const char *expected;
  } cases[] = {
      {0, {"ab", nullptr, "abcd"}, "char c(3,4)\nab\n\nabcd\n\n"},
      {10, {"ab", nullptr, "abcd"}, "char c(3,10)\nab\n\nabcd\n\n"},
      {5, {}, "char c(0,0)\n\n"},
  };
  for (const auto &c : cases) {
    TestMatrix m("c", c.ncol, c.strings);
    EXPECT_EQ(written(m.matrix()), c.expected) << "ncol " << c.ncol;
  }
}

TEST(TextComments, MatrixCommentAndRowCommentsByColumn) {
  TestMatrix m("k", integerMatrix, 2, 2, {1, -2, 3, 4});
  const char *rowComments[] = {"first", "second"};
  EXPECT_EQ(written(m.matrix(), "# two\n# lines", rowComments, 4),
            "# two\n# lines\nint k(2,2)\n  1  3   # first\n -2  4   # second\n\n");
  EXPECT_EQ(written(m.matrix(), "", rowComments, 0), "int k(2,2)\n  1  3first\n -2  4second\n\n");
  TestMatrix f("f", realMatrix, 1, 1, {0.25});
  EXPECT_EQ(written(f.matrix(), nullptr, rowComments, 1), "float f(1,1)\n  2.5000000E-01# first\n\n");
}

}  // namespace
