// Trajectory records: what atrajInit builds, resizing, and releasing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "trajectory.h"

namespace {

TEST(TrajectoryRecord, InitBuildsNamedEmptyMatricesOfThePrecision) {
  // The kind codes of the format: 2 float, 3 double; rows of floats are 5
  // and rows of doubles 6 on 32-bit builds, which have both, while the
  // 64-bit build has rows of doubles only, as 5.
  const struct {
    int precision;
    int kind;
  } cases[] = {
      {0, 2}, {1, 3},
#if UINTPTR_MAX == 0xffffffffu
      {2, 5}, {3, 6},
#else
      {2, 5},
#endif
  };
  for (const auto &c : cases) {
    Trajectory traj;
    ASSERT_EQ(atrajInit(&traj, 2, c.precision), 0) << amatMessage();
    EXPECT_EQ(traj.description, nullptr);
    EXPECT_STREQ(traj.names.name, "name");
    EXPECT_EQ(traj.names.type, charMatrix);
    EXPECT_STREQ(traj.descriptions.name, "description");
    EXPECT_EQ(traj.descriptions.type, charMatrix);
    EXPECT_STREQ(traj.dataInfo.name, "dataInfo");
    EXPECT_EQ(traj.dataInfo.type, integerMatrix);
    EXPECT_EQ(traj.dataInfo.ncol, 4);
    EXPECT_EQ(traj.dataInfo.nrow, 0);
    ASSERT_EQ(traj.nData, 2);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(std::string(traj.data[k].name), "data_" + std::to_string(k + 1));
      EXPECT_EQ(traj.data[k].type, c.kind);
      EXPECT_EQ(traj.data[k].nrow, 0);
      EXPECT_EQ(traj.data[k].ncol, 0);
      EXPECT_EQ(traj.data[k].data, nullptr);
    }
    atrajFree(&traj);
    EXPECT_EQ(traj.nData, 0);
    EXPECT_EQ(traj.data, nullptr);
    EXPECT_EQ(traj.names.name, nullptr);
  }
}

TEST(TrajectoryRecord, ResizeByZeroIsAlwaysAccepted) {
  Trajectory traj;
  ASSERT_EQ(atrajInit(&traj, 0, 0), 0);
  EXPECT_EQ(traj.nData, 0);
  ASSERT_EQ(atrajResize(&traj, 3, 1), 0);
  EXPECT_EQ(traj.nData, 3);
  EXPECT_EQ(atrajResize(&traj, 0, 1), 0);
  EXPECT_EQ(traj.nData, 3);
  atrajFree(&traj);
}

TEST(TrajectoryRecord, FreeingTwiceOrAfterAFailedInitIsHarmless) {
  Trajectory traj;
  EXPECT_EQ(atrajInit(&traj, -1, 0), 1);
  atrajFree(&traj);
  ASSERT_EQ(atrajInit(&traj, 1, 0), 0);
  atrajFree(&traj);
  atrajFree(&traj);
  EXPECT_EQ(atrajInit(nullptr, 2, 0), 0);
}

}  // namespace
