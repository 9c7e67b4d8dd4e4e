// The text form of a whole trajectory, byte for byte, while data_2 grows row
// by row and after it is closed; the same under a German process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sample_trajectory.h"
#include "scratch_folder.h"

namespace {

const std::string blanks29(29, ' ');

const std::string goldenHead =
    "#1\n"
    "char Aclass(3,11)\nAtrajectory\n1.1\n \n\n"
    "char name(3,4)\nTime\nx\ngain\n\n"
    "char description(3,15)\nTime in seconds\nPosition\n\n\n"
    "\n"
    "# Matrix with 4 columns defining the data of the signals:\n"
    "#\n"
    "# dataInfo(i,1)=    j: name i data is stored in matrix \"data_j\".\n"
    "#                      (1,1)=0, means that name(1) is used as abscissa\n"
    "#                      for ALL data matrices!\n"
    "#\n"
    "# dataInfo(i,2)=    k: name i data is stored in column abs(k) of matrix\n"
    "#                      data_j with sign(k) used as sign.\n"
    "#\n"
    "# dataInfo(i,3)=    0: Linear interpolation of the column data\n"
    "#              = 1..4: Piecewise convex hermite spline interpolation\n"
    "#                      of the column data. Curve is differentiable upto\n"
    "#                      order 1..4. The spline is defined by a polygon.\n"
    "#                      It touches the polygon in the middle of every segment\n"
    "#                      and at the beginning and final point. Between such\n"
    "#                      points the spline is convex. The polygon is also the\n"
    "#                      convex envelope of the spline.\n"
    "#\n"
    "# dataInfo(i,4)=   -1: name i is not defined outside of the defined time range\n"
    "#              =    0: Keep first/last value outside of time range\n"
    "#              =    1: Linear interpolation through first/last two points outside\n"
    "#                      of time range.\n"
    "#\n"
    "int dataInfo(3,4)\n"
    "  0  1  0 -1   # Time\n"
    "  2  2  0 -1   # x\n"
    "  1  2  0  0   # gain\n\n"
    "float data_1(2,2)\n"
    "       0         2.5000000E+00\n"
    "       1         2.5000000E+00\n\n";

const char *goldenRows[] = {
    "  0.0000000E+00  0.0000000E+00\n",
    "  5.0000000E-01  1.2500000E+00\n",
    "  1.0000000E+00  2.5000000E+00\n",
};

// The data_2 header as it reads after `rows` rows.
std::string rowWiseHeader(int rows) {
  if (rows == 0) return "float data_2 (0,2)" + blanks29 + "\n";
  return "float data_2(" + std::to_string(rows) + ",2) " + blanks29 + "\n";
}

void writeAndCompare() {
  ScratchFolder folder;
  const std::string path = folder.file("traj.txt");
  Trajectory traj;
  ASSERT_EQ(atrajInit(&traj, 2, 0), 0);
  fillSampleTrajectory(&traj);
  MatrixFile file;
  ASSERT_EQ(atrajPutOpen(path.c_str(), &traj, 1, textFormat, &file), 0) << amatMessage();

  std::string rows;
  EXPECT_EQ(readFile(path), goldenHead + rowWiseHeader(0));
  for (int k = 0; k < 3; ++k) {
    float row[2];
    sampleRow(k, row);
    ASSERT_EQ(amatPutRrow(&file, row), 0) << amatMessage();
    rows += goldenRows[k];
    EXPECT_EQ(readFile(path), goldenHead + rowWiseHeader(k + 1) + rows) << "after row " << k + 1;
  }
  ASSERT_EQ(atrajPutClose(&file, &traj, 1), 0) << amatMessage();
  EXPECT_EQ(readFile(path), goldenHead + rowWiseHeader(3) + rows + "\n");
  atrajFree(&traj);
  EXPECT_STREQ(amatMessage(), "No message.");
}

TEST(TextTrajectory, GoldenFileRowByRow) { writeAndCompare(); }

// A German locale, built with localedef, that writes a decimal comma.
class GermanLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string build = "localedef -i de_DE -f UTF-8 " + folder_.path() +
                              "/de_DE.UTF-8 >/dev/null 2>&1";
    (void)std::system(build.c_str());  // exits non-zero on mere warnings
    ASSERT_TRUE(std::filesystem::exists(folder_.file("de_DE.UTF-8"))) << "localedef failed";
    setenv("LOCPATH", folder_.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1E", 0.5);
    ASSERT_STREQ(probe, "5,0E-01");
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  ScratchFolder folder_;
};

TEST_F(GermanLocale, GoldenFileUnchanged) { writeAndCompare(); }

TEST(TextTrajectory, WholeTrajectoryClosesAtOnce) {
  ScratchFolder folder;
  const std::string path = folder.file("whole.txt");
  Trajectory traj;
  ASSERT_EQ(atrajInit(&traj, 2, 0), 0);
  fillSampleTrajectory(&traj);
  MatrixFile file;
  ASSERT_EQ(atrajPutOpen(path.c_str(), &traj, -1, textFormat, &file), 0) << amatMessage();
  EXPECT_EQ(file.stream, nullptr);
  EXPECT_EQ(readFile(path), goldenHead + "float data_2(1,2)\n       0              0       \n\n");
  atrajFree(&traj);
}

}  // namespace
