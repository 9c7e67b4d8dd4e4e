// A row whose header rewrite fails is reported as failed and taken back, so
// the header keeps counting exactly the rows in the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/types.h>

#include "octave_reader.h"
#include "sample_trajectory.h"
#include "scratch_folder.h"

namespace {
bool failNextSeek = false;
}

extern "C" int __real_fseeko(std::FILE *stream, off_t offset, int whence);
extern "C" int __wrap_fseeko(std::FILE *stream, off_t offset, int whence) {
  if (failNextSeek) {
    failNextSeek = false;
    errno = EIO;
    return -1;
  }
  return __real_fseeko(stream, offset, whence);
}

namespace {

class HeaderRewrite : public ::testing::TestWithParam<int> {};

TEST_P(HeaderRewrite, FailureIsReportedAndTheRowTakenBack) {
  const int format = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file("traj");
  Trajectory traj;
  ASSERT_EQ(atrajInit(&traj, 2, 0), 0);
  fillSampleTrajectory(&traj);
  MatrixFile file;
  ASSERT_EQ(atrajPutOpen(path.c_str(), &traj, 1, format, &file), 0) << amatMessage();
  float row[2];
  sampleRow(0, row);
  ASSERT_EQ(amatPutRrow(&file, row), 0) << amatMessage();
  const std::string afterOneRow = readFile(path);

  sampleRow(1, row);
  failNextSeek = true;
  EXPECT_EQ(amatPutRrow(&file, row), 1);
  EXPECT_EQ(std::string(amatMessage()), "Error when writing matrix \"data_2\" row-wise to file \"" +
                                            path + "\":\nInput/output error\n");
  EXPECT_EQ(readFile(path), afterOneRow);

  sampleRow(2, row);
  ASSERT_EQ(amatPutRrow(&file, row), 0) << amatMessage();
  ASSERT_EQ(atrajPutClose(&file, &traj, 1), 0) << amatMessage();
  atrajFree(&traj);

  if (format == binaryFormat) {
    const OctaveRun run = readWithOctave(path, "printf(' %g', m.data_2);");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, " 0 0 1 2.5");
  } else {
    const std::string text = readFile(path);
    EXPECT_NE(text.find("float data_2(2,2) "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 63),
              "  0.0000000E+00  0.0000000E+00\n  1.0000000E+00  2.5000000E+00\n\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, HeaderRewrite, ::testing::Values(textFormat, binaryFormat),
                         [](const auto &info) {
                           return std::string(info.param == binaryFormat ? "Binary" : "Text");
                         });

}  // namespace
