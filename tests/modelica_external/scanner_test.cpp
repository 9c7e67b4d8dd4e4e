// The token scanners over tables of texts: each case gives the text, the
// start index and the expected next index and value; a failed scan returns
// the start index and 0 or "".
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "modelica_internal.h"

namespace {

struct IntegerCase {
  std::string text;
  int start, unsignedOnly, next, value;
};

const IntegerCase integerCases[] = {
    {"  -12x", 1, 0, 6, -12},
    {"+7", 1, 0, 3, 7},
    {"x 15", 2, 0, 5, 15},
    {"\t\n 8;", 1, 0, 5, 8},
    {"12", 2, 0, 3, 2},
    {"2147483647", 1, 0, 11, INT_MAX},
    {"-2147483648", 1, 0, 12, INT_MIN},
    {"42", 1, 1, 3, 42},
    {std::string(98, '0') + "7", 1, 0, 100, 7},  // 99 characters
    // no token
    {"3.5", 1, 0, 1, 0},
    {"1e3", 1, 0, 1, 0},
    {"12E3", 1, 0, 1, 0},
    {"-4", 1, 1, 1, 0},
    {"+4", 1, 1, 1, 0},
    {"42", 1, 2, 1, 0},
    {"42", 1, -1, 1, 0},
    {"- 5", 1, 0, 1, 0},
    {"-", 1, 0, 1, 0},
    {"abc", 1, 0, 1, 0},
    {"", 1, 0, 1, 0},
    {"   ", 1, 0, 1, 0},
    {std::string(99, '0') + "7", 1, 0, 1, 0},  // 100 characters
    {"2147483648", 1, 0, 1, 0},
    {"-2147483649", 1, 0, 1, 0},
    {"99999999999999999999", 1, 0, 1, 0},
    // start outside the text
    {"12", 0, 0, 0, 0},
    {"12", -5, 0, -5, 0},
    {"12", 3, 0, 3, 0},
    {"12", 4, 0, 4, 0},
    {"12", INT_MAX, 0, INT_MAX, 0},
};

TEST(ScanInteger, Table) {
  for (const auto &c : integerCases) {
    const auto r = ModelicaInternal_scanIntegerToken(c.text.c_str(), c.start, c.unsignedOnly);
    EXPECT_EQ(r.nextIndex, c.next) << '"' << c.text << "\" from " << c.start;
    EXPECT_EQ(r.value, c.value) << '"' << c.text << "\" from " << c.start;
  }
}

struct RealCase {
  std::string text;
  int start, unsignedOnly, next;
  double value;
};

const RealCase realCases[] = {
    {" 1.5e-3", 1, 0, 8, 0.0015},
    {"-.5", 1, 0, 4, -0.5},
    {"3.", 1, 0, 3, 3.0},
    {"+1E2x", 1, 0, 5, 100.0},
    {"2e+3", 1, 0, 5, 2000.0},
    {"12abc", 1, 0, 3, 12.0},
    {"1.2.3", 1, 0, 4, 1.2},
    {"1.5", 1, 1, 4, 1.5},
    {"a 7.25", 2, 0, 7, 7.25},
    {"1" + std::string(98, '0'), 1, 0, 100, 1e98},  // 99 characters
    // the surrounding text is never read on: no hex floats, inf or nan
    {"0x1p3", 1, 0, 2, 0.0},
    {"1.5e", 1, 0, 1, 0.0},
    {"inf", 1, 0, 1, 0.0},
    {"-inf", 1, 0, 1, 0.0},
    {"nan", 1, 0, 1, 0.0},
    {"infinity", 1, 0, 1, 0.0},
    // no token
    {"2e", 1, 0, 1, 0.0},
    {"2e+", 1, 0, 1, 0.0},
    {"e5", 1, 0, 1, 0.0},
    {".", 1, 0, 1, 0.0},
    {".e3", 1, 0, 1, 0.0},
    {"+", 1, 0, 1, 0.0},
    {"-1.5", 1, 1, 1, 0.0},
    {"", 1, 0, 1, 0.0},
    {"1" + std::string(99, '0'), 1, 0, 1, 0.0},  // 100 characters
    {"1.5", 0, 0, 0, 0.0},
    {"1.5", 5, 0, 5, 0.0},
};

TEST(ScanReal, Table) {
  for (const auto &c : realCases) {
    const auto r = ModelicaInternal_scanRealToken(c.text.c_str(), c.start, c.unsignedOnly);
    EXPECT_EQ(r.nextIndex, c.next) << '"' << c.text << "\" from " << c.start;
    EXPECT_EQ(r.value, c.value) << '"' << c.text << "\" from " << c.start;
  }
}

struct TextCase {
  std::string text;
  int start, next;
  std::string value;
};

const TextCase stringCases[] = {
    {R"("abc" rest)", 1, 6, "abc"},
    {R"(  "a\"b" )", 1, 9, R"(a\"b)"},  // escapes come back unchanged
    {R"(x"q")", 2, 5, "q"},
    {R"("C:\\" "next")", 1, 7, R"(C:\\)"},  // an escaped backslash does not hide the end
    // no token
    {R"("")", 1, 1, ""},
    {R"("abc)", 1, 1, ""},
    {R"("abc\")", 1, 1, ""},
    {"\"a\\", 1, 1, ""},  // ends in a lone backslash
    {"abc", 1, 1, ""},
    {"", 1, 1, ""},
    {R"("abc")", 0, 0, ""},
    {R"("abc")", 7, 7, ""},
};

TEST(ScanString, Table) {
  for (const auto &c : stringCases) {
    const auto r = ModelicaInternal_scanStringToken(c.text.c_str(), c.start);
    EXPECT_EQ(r.nextIndex, c.next) << c.text << " from " << c.start;
    EXPECT_STREQ(r.text, c.value.c_str()) << c.text << " from " << c.start;
  }
}

const TextCase identifierCases[] = {
    {"  abc_1 x", 1, 8, "abc_1"},
    {"a", 1, 2, "a"},
    {"x+y", 3, 4, "y"},
    {"B2b.c", 1, 4, "B2b"},
    // no token
    {"_x", 1, 1, ""},
    {"1a", 1, 1, ""},
    {"  ", 1, 1, ""},
    {"abc", 0, 0, ""},
    {"abc", 9, 9, ""},
};

TEST(ScanIdentifier, Table) {
  for (const auto &c : identifierCases) {
    const auto r = ModelicaInternal_scanIdentifierToken(c.text.c_str(), c.start);
    EXPECT_EQ(r.nextIndex, c.next) << c.text << " from " << c.start;
    EXPECT_STREQ(r.text, c.value.c_str()) << c.text << " from " << c.start;
  }
}

TEST(SkipWhiteSpace, StopsAtTheFirstOtherCharacterOrTheEnd) {
  const struct {
    const char *text;
    int index, result;
  } cases[] = {
      {"  a", 1, 3}, {"abc", 2, 2}, {" \t\r\n\v\f", 1, 7}, {"", 1, 1},
      {"a", 5, 5},   {" a", 0, 0},  {" a", -3, -3},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ModelicaInternal_skipWhiteSpace(c.text, c.index), c.result) << '"' << c.text << "\" " << c.index;
}

}  // namespace
