// Every model folder's reference_output.csv against a fresh replay of the
// run it records, in the test host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reference_run.h"

namespace {

using reference::ReferenceRun;
using reference::Table;

// CVODE keeps each step's local error below 1e-10 |y| + 1e-12; over a run
// these add up to the global error, measured against runs at 1e-12: at most
// 1.1e-7 (Ambrell, whose stiff spring oscillates ~12 times), 5e-8 (Drossit,
// around its clutch events), 4e-12 (Velkoran). A replay that differs from
// the recorded one only in rounding (another compiler, libm or CVODE build)
// stays within that error; the comparison allows it with a margin of ~10.
constexpr double relativeAgreement = 1e-6;
constexpr double absoluteAgreement = 1e-6;

std::string fmuDir() {
  const char* dir = std::getenv("FMU_DIR");
  return dir ? dir : "";
}

Table recorded(const ReferenceRun& run) {
  std::ifstream file(std::string(SOURCE_TREE) + "/" + run.folder + "/reference_output.csv");
  std::stringstream text;
  text << file.rdbuf();
  Table table;
  std::string error;
  EXPECT_TRUE(file && reference::fromCsv(text.str(), table, error)) << run.folder << ": " << error;
  return table;
}

Table replayed(const ReferenceRun& run, reference::Tolerances tolerances = {}) {
  Table table;
  std::string error;
  EXPECT_TRUE(reference::replay(run, fmuDir(), table, error, tolerances)) << run.identifier << ": " << error;
  return table;
}

// Whether this build tree packs the model's FMU (the 32-bit tree has no Ambrell).
bool packed(const std::string& identifier) {
  return std::string(" " PACKED_MODELS " ").find(" " + identifier + " ") != std::string::npos;
}

std::vector<ReferenceRun> packedRuns() {
  std::vector<ReferenceRun> runs;
  for (const ReferenceRun& run : reference::referenceRuns())
    if (packed(run.identifier)) runs.push_back(run);
  return runs;
}

class ReferenceRuns : public ::testing::TestWithParam<ReferenceRun> {};

TEST_P(ReferenceRuns, ReplayMatchesTheRecordedOutput) {
  const Table expected = recorded(GetParam());
  ASSERT_GT(expected.rows.size(), 20u);
  // The grid is every 0.05 s from 0 (a run that ends itself stops it early).
  for (size_t r = 0; r < expected.rows.size(); ++r) ASSERT_EQ(expected.rows[r][0], r / 20.0) << r;
  EXPECT_EQ(reference::firstMismatch(replayed(GetParam()), expected, relativeAgreement, absoluteAgreement), "");
}

// The agreement allows what the integrator's error explains: a run ten
// times looser, with its own step sequence, still passes.
TEST_P(ReferenceRuns, RunAtTenTimesTheToleranceStillAgrees) {
  const Table looser = replayed(GetParam(), {1e-9, 1e-11});
  EXPECT_EQ(reference::firstMismatch(looser, recorded(GetParam()), relativeAgreement, absoluteAgreement), "");
}

INSTANTIATE_TEST_SUITE_P(Models, ReferenceRuns, ::testing::ValuesIn(packedRuns()),
                         [](const auto& info) { return std::string(info.param.identifier); });

// ... and no more: a driving torque one part in a thousand larger is
// caught at the first output time, by name.
TEST(ReferenceComparison, SmallChangeOfTheInputIsCaughtAtItsFirstTime) {
  ReferenceRun run = reference::referenceRuns()[0];
  ASSERT_STREQ(run.identifier, "Ambrell");
  if (!packed(run.identifier)) GTEST_SKIP() << "Ambrell is built for x86-64 only";
  run.inputs = {{"tau", 1.001}};
  const std::string mismatch =
      reference::firstMismatch(replayed(run), recorded(run), relativeAgreement, absoluteAgreement);
  EXPECT_EQ(mismatch.rfind("t = 0.05: y[1] is 0.3409", 0), 0u) << mismatch;
}

TEST(ReferenceComparison, ReportsTheFirstDifferenceOfTimesNamesOrRows) {
  const Table expected{{"time", "a", "b"}, {{0, 1, 2}, {0.05, 1, 2}, {0.1, 1, 2}}};
  const struct {
    Table fresh;
    const char* mismatch;
  } cases[] = {
      {{{"time", "a", "b"}, {{0, 1, 2}, {0.05, 1, 2 + 1e-7}, {0.1, 1, 2}}}, ""},
      {{{"time", "a", "b"}, {{0, 1, 2}, {0.05, 1, 2.001}, {0.1, 1.001, 2}}}, "t = 0.05: b is 2.001, expected 2"},
      {{{"time", "a", "b"}, {{0, 1, 2}, {0.06, 1, 2}, {0.1, 1, 2}}}, "t = 0.05: time is 0.06, expected 0.05"},
      {{{"time", "b", "a"}, expected.rows}, "the recorded names differ"},
      {{{"time", "a", "b"}, {{0, 1, 2}, {0.05, 1, 2}}}, "the run has 2 rows, the reference 3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reference::firstMismatch(c.fresh, expected, relativeAgreement, absoluteAgreement), c.mismatch);
}

TEST(ReferenceComparison, CsvKeepsNamesAndValues) {
  const Table table{{"time", "y[1]", "coupledClutches.sin1.y"}, {{0, 10, 0}, {0.05, 9.81862646963449, -1.5e-14}}};
  Table back;
  std::string error;
  ASSERT_TRUE(reference::fromCsv(reference::toCsv(table), back, error)) << error;
  EXPECT_EQ(back.names, table.names);
  EXPECT_EQ(back.rows, table.rows);
  EXPECT_FALSE(reference::fromCsv("time,a\n0,1\n0.05\n", back, error));
  EXPECT_EQ(error, "line 3 has 1 values for 2 names");
  EXPECT_FALSE(reference::fromCsv("time,a\n0,x\n", back, error));
  EXPECT_EQ(error, "line 2: not a number: x");
}

}  // namespace
