// Message output: named values, matrices, scalar-system reports, terminate,
// the fatal paths and the typed context channel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "captured_messages.h"
#include "fatal_trap.h"
#include "messages.h"
#include "model_contract.h"
#include "runtime_context.h"

namespace {

using Lines = std::vector<std::string>;

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    captured::clear();
    setWorkArrays(DUSER, IUSER);
    currentTime = 1.5;
    modelStatus = 0;
  }
  double DUSER[duserLength] = {};
  int IUSER[iuserLength] = {};

  // Runs a fatal path and returns what it printed.
  template <typename F>
  Lines fatal(F f) {
    captured::clear();
    EXPECT_THROW(f(), ModelFatalTrap);
    EXPECT_EQ(modelStatus, 1);
    return captured::lines();
  }
};

TEST_F(Messages, NamedValuesAndPieces) {
  printLinePart("a ");
  printLinePart("b ");
  printNamedValue("x =", 0.1);
  printNamedInteger("n", -42);
  printMatrixElement("A", 2, 3, 0.25);
  EXPECT_EQ(printNamedValueExpr("y", 2.0), 0.0);
  const double v[] = {1, 2.5};
  printVector("v", v, 2);
  EXPECT_EQ(logVariableChange("clutch.mode", 3, 0.4), 1.0);
  scalarSystemMinimumNorm("x", 0.5);
  EXPECT_EQ(captured::lines(),
            (Lines{"a b x = 0.1", "n -42", "  A[2, 3] = 0.25", "y 2", "v = {1, 2.5}",
                   "  Variable clutch.mode = 3 at time 0.4",
                   "Singular scalar system. Using minimum norm solution for x = 0.5\n"}));
}

TEST_F(Messages, NamedNamesAreBounded) {
  printNamedValue(std::string(300, 'n').c_str(), 1.0);
  EXPECT_EQ(captured::lines()[0], std::string(160, 'n') + " 1");
}

TEST_F(Messages, MatrixPrintsColumnMajorRows) {
  const double values[] = {1, 2, 3, 4, 5, 6};  // 3 x 2, leading dimension 3
  printMatrix("M", values, 3, 2, 3);
  EXPECT_EQ(captured::lines(), (Lines{"M = {", "", "{1, 4}, ", "{2, 5}, ", "{3, 6}", "", "};"}));
}

TEST_F(Messages, LongMatrixRowBreaksAfterTheSeparatorThatPassesTwoHundred) {
  std::vector<double> values(40, -1.23456789e-100);  // "%G" gives -1.23457E-100
  printMatrix("W", values.data(), 1, 40, 1);
  const Lines &lines = captured::lines();
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines.front(), "W = {");
  EXPECT_EQ(lines[lines.size() - 1], "};");
  std::string row;
  for (size_t i = 2; i + 2 < lines.size(); ++i) {
    const bool last = i + 3 == lines.size();
    if (!last) {
      // A continued line passed 200 characters only with its final separator.
      EXPECT_GT(lines[i].size(), 200u) << i;
      EXPECT_LE(lines[i].size() - 2 - 13, 200u) << i;  // without its last element
      EXPECT_EQ(lines[i].substr(lines[i].size() - 2), ", ") << i;
    }
    row += lines[i];
  }
  std::string expected = "{";
  for (int j = 0; j < 40; ++j) expected += (j ? ", " : "") + std::string("-1.23457E-100");
  EXPECT_EQ(row, expected + "}");
}

TEST_F(Messages, ScalarSystemErrorKinds) {
  scalarSystemError("x", "a", "b", 1, 0, 1);
  EXPECT_EQ(captured::lines(), (Lines{"Error: Scalar system is always singular for x = (a)/(b) = 1/0"}));
  captured::clear();
  scalarSystemError("x", "a", "b", 1, 0, 0);
  EXPECT_EQ(captured::lines(), (Lines{"Error: Singular inconsistent scalar system for x = (a)/(b) = 1/0"}));
  EXPECT_EQ(fatal([] { scalarSystemError("der(w)", " -tau", "J", -0.0, 0, 3); }),
            (Lines{"The following error was detected at time: 1.5",
                   "Error: Scalar system is always singular for der(w) = ( -tau)/(J) = -0/0"}));
}

TEST_F(Messages, FatalPathsReportTheirTexts) {
  EXPECT_EQ(fatal([] { modelDomainError("x-1", -2, "sqrt"); })[1], "\nModel error - sqrt (x-1) = sqrt (-2)\n");
  EXPECT_EQ(fatal([] { modelDivisionByZero("a", 1, "b", 0); })[1],
            "\nModel error - division by zero: (a) / (b) = (1) / (0)\n");
  EXPECT_EQ(fatal([] { modelFormatError("file %s line %d", "f.txt", 7); })[1], "file f.txt line 7");
  EXPECT_EQ(fatal([] { modelAssert(0, "n <= size", "Out of bounds"); }),
            (Lines{"n <= size", "The following error was detected at time: 1.5", "Out of bounds"}));
  captured::clear();
  modelAssert(1, "never", "never");
  EXPECT_TRUE(captured::lines().empty());
}

TEST_F(Messages, FormattedFatalMessageIsCutAt3999Characters) {
  const std::string longText(5000, 'x');
  EXPECT_EQ(fatal([&] { modelFormatError("%s", longText.c_str()); })[1].size(), 3999u);
}

TEST_F(Messages, QuietFatalErrorKeepsTheFunctionStack) {
  IUSER[iuserMessageFlags] = quiet;
  FunctionStackEntry entry{"f", nullptr};
  functionStack = &entry;
  EXPECT_TRUE(fatal([] { modelFatalError("x"); }).empty());
  EXPECT_EQ(functionStack, &entry);
  functionStack = nullptr;
}

TEST_F(Messages, TerminatePrintsOnceAndSetsTheStatus) {
  modelTerminate("done");
  modelTerminate("twice");
  EXPECT_EQ(modelStatus, qiTerminated);
  EXPECT_EQ(captured::lines(), (Lines{"Simulation successfully terminated", "done"}));
}

TEST_F(Messages, TrimmedCopies) {
  struct Case {
    int limit, length;
    const char *source, *expected;
  } cases[] = {
      {200, 10, "abc       ", "abc"},   {200, 3, "abcdef", "abc"}, {5, 10, "abcdef", "abc"},
      {200, 10, "ab\0cd", "ab"},       {200, 3, "   ", " "},      {200, 0, "abc", ""},
  };
  for (const Case &c : cases) {
    char out[256];
    const int n = copyTrimmedText(c.limit, c.length, c.source, out);
    EXPECT_STREQ(out, c.expected) << c.source;
    EXPECT_EQ(n, static_cast<int>(std::string(c.expected).size()));
  }
}

TEST_F(Messages, CountedReportsOfTypeZeroGoToTheLogger) {
  const std::string text = std::string(300, 'a') + "   ";
  const double value = 2.5;
  reportTextReal(0, text.c_str(), &value, static_cast<int>(text.size()));
  const int n = 7;
  printTextInteger("count  ", &n, 7);
  reportText(0, "plain   ", 8);
  EXPECT_EQ(captured::lines(), (Lines{std::string(178, 'a') + " 2.5", "count 7", "plain"}));
}

TEST_F(Messages, TypedWarningsInTheDefaultContextReachNobody) {
  reportContextMessage(1, "warning");
  reportText(2, "error", 5);
  const int type = 1;
  reportCountedText(&type, "counted", 7);
  EXPECT_TRUE(captured::lines().empty());
}

TEST_F(Messages, TypedMessagesThroughAContextStream) {
  std::FILE *stream = std::tmpfile();
  RuntimeContext context{};
  context.messageStream = stream;
  context.reportStream = stream;
  context.contextName = "ctx";
  context.prefixLines = 1;
  std::vector<std::pair<int, std::string>> received;
  static std::vector<std::pair<int, std::string>> *sink;
  sink = &received;
  context.messageCallback = [](int type, const char *text) { sink->emplace_back(type, text); };
  currentContext = &context;
  const int warning = 1;
  reportCountedText(&warning, "first\nsecond", 12);
  currentContext = nullptr;

  std::rewind(stream);
  char buffer[512] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, stream);
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer, n),
            "ctx | \n"
            "ctx | ... Warning message from ctx\n"
            "ctx | first\n"
            "ctx | second\n"
            "ctx | \n");
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0], (std::pair<int, std::string>{1, "\n... Warning message from ctx\n"}));
  EXPECT_EQ(received[1], (std::pair<int, std::string>{1, "first\nsecond\n"}));
}

TEST(RuntimeContextBlocks, FreeingTheDefaultRecordEmptiesBothTables) {
  EXPECT_EQ(freeContextBlocks(), -1);
  EXPECT_EQ(activeContext()->blockCounters[0], -1);
  EXPECT_EQ(activeContext()->blockCounters[1], -1);
  EXPECT_EQ(freeContextBlocks(), -1);
}

TEST(RuntimeContextBlocks, WorkArraysFollowTheLatestRegistration) {
  double d1[4], d2[4];
  int i1[11], i2[11];
  setWorkArrays(d1, i1);
  EXPECT_EQ(getWorkDuser(), d1);
  setWorkArrays(d2, i2);
  EXPECT_EQ(getWorkDuser(), d2);
  EXPECT_EQ(getWorkIuser(), i2);
}

}  // namespace
