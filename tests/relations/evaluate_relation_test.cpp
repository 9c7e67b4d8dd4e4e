// evaluateRelation over its inputs: the decision, the hysteresis memory, the
// crossing sign, the iteration request and the logged lines.
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "captured_messages.h"
#include "relations.h"

namespace {

constexpr double eps = 1e-10;
constexpr double threshold = 1e-4;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr int both = logEvents | logInitialRelations;

struct RelationCase {
  const char *what;
  int kind, invert, state;
  double memory;
  int offsetMode, initial, late, flags;
  double value;
  double threshold;  // 0: the default
  // expected
  int state_;
  double memory_, sign_;
  int iterate_;
  std::vector<std::string> lines;
};

std::string became(const char *truth, const char *value) {
  return std::string("Expression x > 0 became ") + truth + " ( (x)-(0) = " + value + " )";
}
std::string increased(const char *epsilon) {
  return std::string("Warning: Event epsilon of x > 0 increased to ") + epsilon + ".\n";
}

const RelationCase cases[] = {
    // First evaluation in an event (offset mode off).
    {"switches on far from zero: tiny memory", 0, 0, 0, 0, 0, 0, 0, logEvents, 1.0, 0,
     1, -1e-16, -eps, 1, {became("true", "1")}},
    {"switches off near zero: memory is the sign", 0, 0, 1, 0, 0, 0, 0, logEvents, -5e-11, 0,
     0, eps, eps, 1, {became("false", "-5e-11")}},
    {"unchanged within eps: memory becomes the sign", 0, 0, 1, 0.5, 0, 0, 0, logEvents, 5e-11, 0,
     1, -eps, -eps, 0, {}},
    {"unchanged far away: memory shrinks", 0, 0, 1, -eps, 0, 0, 0, logEvents, 1.0, 0,
     1, -1e-16, -eps, 0, {}},
    {"unchanged between: memory kept", 0, 0, 1, 0.125, 0, 0, 0, logEvents, 1e-5, 0,
     1, 0.125, -eps, 0, {}},
    {"kind 1 (a < b) switches on", 1, 0, 0, 0, 0, 0, 0, logEvents, -1.0, 0,
     1, 1e-16, eps, 1, {became("true", "-1")}},
    {"invert (a <= b) at exactly zero is true", 0, 1, 0, 0, 0, 0, 0, logEvents, 0.0, 0,
     1, eps, eps, 1, {became("true", "0")}},
    {"NaN decides false", 0, 0, 1, 0, 0, 0, 0, logEvents, nan, 0,
     0, eps, eps, 1, {became("false", "nan")}},
    {"NaN decides false for kind 1", 1, 0, 1, 0, 0, 0, 0, 0, nan, 0,
     0, -eps, -eps, 1, {}},
    {"no flags: switches silently", 0, 0, 0, 0, 0, 0, 0, 0, 1.0, 0,
     1, -1e-16, -eps, 1, {}},
    // Later evaluations of the same event (offset mode on).
    {"hysteresis holds inside eps", 0, 0, 1, -eps, 1, 0, 0, logEvents, -5e-11, 0,
     1, -eps, -eps, 0, {}},
    {"switches back beyond eps", 0, 0, 1, -eps, 1, 0, 0, logEvents, -2e-10, 0,
     0, eps, eps, 1, {became("false", "-2e-10")}},
    {"offset memory never below eps", 0, 0, 0, 3e-11, 1, 0, 0, 0, 1.0, 0,
     1, -eps, -eps, 1, {}},
    {"late and near: memory grows tenfold", 0, 0, 1, -eps, 1, 0, 1, logEvents, -3e-10, 0,
     0, 1e-9, eps, 1, {increased("1e-09"), became("false", "-3e-10")}},
    {"late and near: growth stops at the threshold", 0, 0, 1, -5e-5, 1, 0, 1, logEvents, -6e-5, 0,
     0, 1e-4, eps, 1, {increased("0.0001"), became("false", "-6e-05")}},
    {"late, threshold below eps: eps wins, no warning", 0, 0, 0, -eps, 1, 0, 1, logEvents, 5e-13,
     1e-12, 1, -eps, -eps, 1, {became("true", "5e-13")}},
    {"late but beyond the threshold: no growth", 0, 0, 1, -eps, 1, 0, 1, logEvents, -2e-4, 0,
     0, eps, eps, 1, {became("false", "-0.0002")}},
    {"late and near without logEvents: grows silently", 0, 0, 1, -eps, 1, 0, 1, logInitialRelations,
     -3e-10, 0, 0, 1e-9, eps, 1, {}},
    // Initialisation: no iteration request, logs only with logInitialRelations.
    {"initial, unchanged: memory still set and logged", 0, 0, 1, 0, 0, 1, 0, both, 1.0, 0,
     1, -1e-16, -eps, 0, {became("true", "1")}},
    {"initial, switch, logEvents alone: silent", 0, 0, 0, 0, 0, 1, 0, logEvents, 1.0, 0,
     1, -1e-16, -eps, 0, {}},
    {"initial, offset mode, unchanged: not logged", 0, 0, 1, -2e-10, 1, 1, 0, both, 1.0, 0,
     1, -2e-10, -eps, 0, {}},
    {"initial, offset mode, switch: logged", 0, 0, 0, -eps, 1, 1, 0, both, 1.0, 0,
     1, -eps, -eps, 0, {became("true", "1")}},
};

void PrintTo(const RelationCase &c, std::ostream *out) { *out << c.what; }

class EvaluateRelation : public ::testing::TestWithParam<RelationCase> {};

TEST_P(EvaluateRelation, DecidesAdaptsAndLogs) {
  const RelationCase &c = GetParam();
  captured::clear();
  int state = c.state, iterate = 0;
  double memory = c.memory, sign = 0;
  evaluateRelation("x > 0", "(x)-(0)", &state, &memory, &sign, eps, c.value, c.initial, c.flags,
                   &iterate, c.kind, c.invert, c.offsetMode, c.threshold ? c.threshold : threshold,
                   c.late);
  EXPECT_EQ(state, c.state_);
  EXPECT_DOUBLE_EQ(memory, c.memory_);
  EXPECT_DOUBLE_EQ(sign, c.sign_);
  EXPECT_EQ(iterate, c.iterate_);
  EXPECT_EQ(captured::lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, EvaluateRelation, ::testing::ValuesIn(cases),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// Repeated late iterations on the switching point: the epsilon widens
// tenfold per call until it reaches the threshold, warning each time.
TEST(EvaluateRelationSequence, EpsilonWidensUpToThreshold) {
  captured::clear();
  int state = 1, iterate = 0;
  double memory = -eps, sign = 0;
  const double expected[] = {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4};
  for (double magnitude : expected) {
    // Just past the offset, so that the relation flips back each time.
    const double value = state ? memory - 1e-13 : memory + 1e-13;
    evaluateRelation("x > 0", "(x)-(0)", &state, &memory, &sign, eps, value, 0, logEvents,
                     &iterate, 0, 0, 1, threshold, 1);
    EXPECT_DOUBLE_EQ(std::fabs(memory), magnitude);
  }
  int warnings = 0;
  for (const auto &line : captured::lines())
    warnings += line.rfind("Warning: Event epsilon of x > 0 increased to ", 0) == 0;
  EXPECT_EQ(warnings, 6);
  EXPECT_EQ(captured::lines().size(), 12u);  // each warning with its "became" line
}

}  // namespace
