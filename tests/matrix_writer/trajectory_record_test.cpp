// Trajectory records: what atrajInit builds, resizing, and releasing.
#include <gtest/gtest.h>

#include <string>

#include "trajectory.h"

namespace {

TEST(TrajectoryRecord, InitBuildsNamedEmptyMatricesOfThePrecision) {
  const struct {
    int precision;
    int kind;
  } cases[] = {{0, realMatrix}, {1, doubleMatrix}, {2, doubleRowMatrix}};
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
