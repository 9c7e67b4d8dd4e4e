// Failures of the writer: result 1 and the message text, for bad kinds,
// wrong modes, files that cannot be opened and bad trajectory arguments;
// a full disk never leaves a file whose header disagrees with its data.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/resource.h>

#include "matrix_builders.h"
#include "octave_reader.h"
#include "sample_trajectory.h"
#include "scratch_folder.h"

namespace {

TEST(WriterMessage, NoMessageBeforeAnyFailure) { EXPECT_STREQ(amatMessage(), "No message."); }

// "@" in an expected message stands for the test's folder.
struct ErrorCase {
  const char *title;
  std::function<int(const ScratchFolder &)> action;
  const char *expected;
};

int openText(const ScratchFolder &folder, MatrixFile *file, int bstruct = binTrans,
             int format = textFormat) {
  return amatPutOpen(folder.file("f").c_str(), format, bstruct, nullptr, nullptr, nullptr, file);
}

int writeKind(const ScratchFolder &folder, int type) {
  MatrixFile file;
  openText(folder, &file);
  TestMatrix m("m", doubleMatrix, 1, 2, {1, 2});
  Matrix record = m.matrix();
  record.type = type;
  const int result = amatPutMatrix(&file, record);
  amatPutClose(&file);
  return result;
}

int rowInit(const ScratchFolder &folder, int bstruct, int type, int format = textFormat) {
  MatrixFile file;
  openText(folder, &file, bstruct, format);
  const int result = amatPutRinit(&file, "r", 2, type);
  amatPutClose(&file);
  return result;
}

const ErrorCase errorCases[] = {
    {"VoidKind", [](const ScratchFolder &f) { return writeKind(f, voidMatrix); },
     "Error when writing matrix \"m(1,2)\" to file \"@/f\":\nThe datatype of the matrix is not "
     "specified (matrix.type = voidMatrix).\n"},
    {"UnknownKind", [](const ScratchFolder &f) { return writeKind(f, 17); },
     "Error should never occur when writing matrix \"m(1,2)\" to\nfile \"@/f\" (matrix.type = "
     "17)\n"},
#if UINTPTR_MAX != 0xffffffffu
    // Rows of doubles are kind 5 here: 6 names no kind of the 64-bit build.
    {"KindSixOnlyOnThirtyTwoBit", [](const ScratchFolder &f) { return writeKind(f, 6); },
     "Error should never occur when writing matrix \"m(1,2)\" to\nfile \"@/f\" (matrix.type = "
     "6)\n"},
#endif
    {"NegativeCounts",
     [](const ScratchFolder &f) {
       MatrixFile file;
       openText(f, &file);
       TestMatrix m("m", doubleMatrix, 1, 1, {1});
       Matrix record = m.matrix();
       record.nrow = -4;
       const int result = amatPutMatrix(&file, record);
       amatPutClose(&file);
       return result;
     },
     "Error when writing matrix \"m(-4,1)\" to file \"@/f\":\nnegative dimensions\n\n"},
    {"HugeCountsWithoutData",
     [](const ScratchFolder &f) {
       MatrixFile file;
       openText(f, &file, binNormal, binaryFormat);
       const Matrix huge{const_cast<char *>("m"), 2147483647, 2147483647, doubleMatrix, nullptr};
       const int result = amatPutMatrix(&file, huge);
       amatPutClose(&file);
       return result;
     },
     "Error when writing matrix \"m(2147483647,2147483647)\" to file \"@/f\":\nno data\n\n"},
    {"OpenInMissingFolder",
     [](const ScratchFolder &f) {
       MatrixFile file;
       return amatPutOpen(f.file("missing/f.mat").c_str(), binaryFormat, binNormal, "A", "1", "",
                          &file);
     },
     "Error opening file \"@/missing/f.mat\": No such file or directory\n"},
    {"RowsOnStandardOutput",
     [](const ScratchFolder &) {
       MatrixFile file;
       amatPutOpen(nullptr, textFormat, binTrans, nullptr, nullptr, nullptr, &file);
       const int result = amatPutRinit(&file, "r", 2, realMatrix);
       amatPutClose(&file);
       return result;
     },
     "Not possible to use functions amatPutRxxx, in order to write\nmatrix \"r\" row-wise, because "
     "output stream is no file, but stdout.\n"},
    {"RowsOfIntegers", [](const ScratchFolder &f) { return rowInit(f, binTrans, integerMatrix); },
     "Wrong argument \"type\" (= 1) in function amatPutRinit,\nwhen initializing writing of matrix "
     "\"r\" to file \"@/f\".\n(type = realMatrix or doubleMatrix required).\n"},
    {"RowsInBinNormalFile", [](const ScratchFolder &f) { return rowInit(f, binNormal, realMatrix); },
     "In order to write matrix \"r\" row-wise to file \"@/f\",\nthe file has to be opened with "
     "\"bstruct = binTrans\" and not\nwith \"bstruct = binNormal\" (function amatPutOpen).\n"},
    {"RowsInUnknownFormat", [](const ScratchFolder &f) { return rowInit(f, binTrans, realMatrix, 2); },
     "Error should never occur when writing matrix \"r\" to\nfile \"@/f\" (file.format = 2)\n"},
    {"RowWithoutRowWiseMatrix",
     [](const ScratchFolder &f) {
       MatrixFile file;
       openText(f, &file);
       const float row[2] = {1, 2};
       const int result = amatPutRrow(&file, row);
       amatPutClose(&file);
       return result;
     },
     "Not possible to append a row to file \"@/f\":\nno matrix is being written row-wise (function "
     "amatPutRinit).\n"},
    {"InitNegativeCount",
     [](const ScratchFolder &) {
       Trajectory traj;
       return atrajInit(&traj, -1, 0);
     },
     "Input argument nData=-1 of function atrajInit must be >= 0.\n"},
    {"ResizeNegativeCount",
     [](const ScratchFolder &) {
       Trajectory traj;
       atrajInit(&traj, 0, 0);
       const int result = atrajResize(&traj, -3, 0);
       atrajFree(&traj);
       return result;
     },
     "Input argument nDataNew=-3 of function atrajResize must be >= 0.\n"},
    {"ResizeTwice",
     [](const ScratchFolder &) {
       Trajectory traj;
       atrajInit(&traj, 2, 0);
       const int result = atrajResize(&traj, 1, 0);
       atrajFree(&traj);
       return result;
     },
     "traj->nData (=2) of function atrajResize must be zero.\n"},
    {"ResizeUnknownPrecision",
     [](const ScratchFolder &) {
       Trajectory traj;
       atrajInit(&traj, 0, 0);
       const int result = atrajResize(&traj, 1, 7);
       atrajFree(&traj);
       return result;
     },
#if UINTPTR_MAX == 0xffffffffu
     "Input argument precision=7 of function atrajResize must be between 0 and 3.\n"},
#else
     "Input argument precision=7 of function atrajResize must be between 0 and 2.\n"},
#endif
    {"RowWiseIndexBeyondData",
     [](const ScratchFolder &f) {
       Trajectory traj;
       atrajInit(&traj, 2, 0);
       MatrixFile file;
       const int result = atrajPutOpen(f.file("t").c_str(), &traj, 2, binaryFormat, &file);
       atrajFree(&traj);
       return result;
     },
     "Input argument rowWiseIndex=2 of function atrajPutOpen must be below nData (=2).\n"},
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.title; }

class WriterError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(WriterError, FailsWithItsMessage) {
  ScratchFolder folder;
  const ErrorCase &c = GetParam();
  EXPECT_EQ(c.action(folder), 1);
  std::string expected = c.expected;
  for (std::size_t at; (at = expected.find('@')) != std::string::npos;)
    expected.replace(at, 1, folder.path());
  EXPECT_EQ(amatMessage(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterError, ::testing::ValuesIn(errorCases),
                         [](const auto &info) { return std::string(info.param.title); });

TEST(WriterMessage, InsertedTextsAreCutTo400Characters) {
  const std::string longName(1000, 'n');
  MatrixFile file;
  EXPECT_EQ(amatPutOpen(("/nonexistent/" + longName).c_str(), textFormat, binNormal, nullptr,
                        nullptr, nullptr, &file),
            1);
  EXPECT_EQ(std::string(amatMessage()),
            "Error opening file \"" + ("/nonexistent/" + longName).substr(0, 400) +
                "\": No such file or directory\n");
}

TEST(StandardOutput, ClassMatrixGoesToStdoutWhichStaysOpen) {
  MatrixFile file;
  testing::internal::CaptureStdout();
  ASSERT_EQ(amatPutOpen(nullptr, textFormat, binNormal, "Atrajectory", "1.1", nullptr, &file), 0);
  ASSERT_EQ(amatPutClose(&file), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "#1\nchar Aclass(3,11)\nAtrajectory\n1.1\n \n\n");
  EXPECT_GE(std::fputs("", stdout), 0);
  EXPECT_EQ(amatPutClose(&file), 0);  // a second close does nothing
}

// The file size limit stands in for a full disk: writes past it fail with
// EFBIG instead of raising SIGXFSZ.
class FullDisk : public ::testing::TestWithParam<int> {
 protected:
  void limitFileSize(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  void TearDown() override {
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &none);
  }
};

TEST_P(FullDisk, RowsStopAtTheLimitAndTheHeaderCountsTheRowsThatAreThere) {
  const int format = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file("traj");
  Trajectory traj;
  ASSERT_EQ(atrajInit(&traj, 2, 0), 0);
  fillSampleTrajectory(&traj);
  MatrixFile file;
  ASSERT_EQ(atrajPutOpen(path.c_str(), &traj, 1, format, &file), 0) << amatMessage();
  // Room for three and a half rows.
  const std::size_t rowBytes = format == binaryFormat ? 8 : 31;
  limitFileSize(readFile(path).size() + 3 * rowBytes + rowBytes / 2);

  int accepted = 0;
  for (int k = 0; k < 6; ++k) {
    float row[2];
    sampleRow(k, row);
    if (amatPutRrow(&file, row) == 0) {
      ++accepted;
    } else {
      EXPECT_EQ(std::string(amatMessage()), "Error when writing row 4 of matrix \"data_2\" row-wise\n"
                                            "to file \"" + path + "\": File too large\n");
    }
  }
  EXPECT_EQ(accepted, 3);
  EXPECT_EQ(atrajPutClose(&file, &traj, 1), 0) << amatMessage();
  atrajFree(&traj);

  const std::string contents = readFile(path);
  if (format == binaryFormat) {
    const OctaveRun run = readWithOctave(path, "printf('%d x %d:', size(m.data_2)); printf(' %g', m.data_2);");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "2 x 3: 0 0 0.5 1.25 1 2.5");
    EXPECT_EQ(contents.size() % 4, 0u);
  } else {
    // The header and the rows agree; the row cut off left no trace.
    const std::size_t header = contents.find("float data_2(3,2) ");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(contents.substr(contents.find('\n', header) + 1),
              "  0.0000000E+00  0.0000000E+00\n  5.0000000E-01  1.2500000E+00\n"
              "  1.0000000E+00  2.5000000E+00\n\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDisk, ::testing::Values(textFormat, binaryFormat),
                         [](const auto &info) {
                           return std::string(info.param == binaryFormat ? "Binary" : "Text");
                         });

TEST_F(FullDisk, ClassMatrixThatDoesNotFitFailsTheOpen) {
  ScratchFolder folder;
  const std::string path = folder.file("c.txt");
  limitFileSize(0);
  MatrixFile file;
  EXPECT_EQ(amatPutOpen(path.c_str(), textFormat, binNormal, "Atrajectory", "1.1", nullptr, &file), 1);
  EXPECT_EQ(std::string(amatMessage()), "Error writing class description of class \"Atrajectory\" to\nfile \"" +
                                            path + "\":\nFile too large\n");
  EXPECT_EQ(file.stream, nullptr);
}

TEST_F(FullDisk, WholeMatrixThatDoesNotFitIsCutOff) {
  ScratchFolder folder;
  const std::string path = folder.file("m.mat");
  MatrixFile file;
  ASSERT_EQ(amatPutOpen(path.c_str(), binaryFormat, binNormal, nullptr, nullptr, nullptr, &file), 0);
  TestMatrix small("small", doubleMatrix, 1, 2, {1, 2});
  ASSERT_EQ(amatPutMatrix(&file, small.matrix()), 0);
  limitFileSize(readFile(path).size() + 100);
  TestMatrix big("big", doubleMatrix, 10, 10, std::vector<double>(100, 3.0));
  EXPECT_EQ(amatPutMatrix(&file, big.matrix()), 1);
  EXPECT_EQ(std::string(amatMessage()),
            "Error when writing matrix \"big(10,10)\" to file \"" + path + "\":\nFile too large\n");
  EXPECT_EQ(amatPutClose(&file), 0);
  const OctaveRun run = readWithOctave(path, "disp(fieldnames(m)'); disp(m.small);");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "{\n  [1,1] = small\n}\n   1   2\n");
}

}  // namespace
