// Level-4 files, binNormal and binTrans: exact bytes where the layout is
// subtle, and Octave's load('-v4') as an independent reader for the rest,
// also after every appended row while the file is still open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "matrix_builders.h"
#include "octave_reader.h"
#include "sample_trajectory.h"
#include "scratch_folder.h"

namespace {

struct Header {
  int32_t type, mrows, ncols, imagf, namlen;
};

Header headerAt(const std::string &bytes, std::size_t at) {
  Header h;
  std::memcpy(&h, bytes.data() + at, sizeof h);
  return h;
}

TEST(BinaryChar, BinNormalGoesColumnByColumnWithBlanks) {
  ScratchFolder folder;
  const std::string path = folder.file("c.mat");
  MatrixFile file;
  ASSERT_EQ(amatPutOpen(path.c_str(), binaryFormat, binNormal, nullptr, nullptr, nullptr, &file), 0);
  TestMatrix c("c", 0, {"Atrajectory", "1.1"});
  ASSERT_EQ(amatPutMatrix(&file, c.matrix()), 0) << amatMessage();
  ASSERT_EQ(amatPutClose(&file), 0);

  const std::string bytes = readFile(path);
  ASSERT_EQ(bytes.size(), 20u + 2u + 22u);
  const Header h = headerAt(bytes, 0);
  EXPECT_EQ(h.type, 51);
  EXPECT_EQ(h.mrows, 2);
  EXPECT_EQ(h.ncols, 11);
  EXPECT_EQ(h.imagf, 0);
  EXPECT_EQ(h.namlen, 2);
  EXPECT_EQ(bytes.substr(20, 2), std::string("c\0", 2));
  const std::string data = bytes.substr(22);
  EXPECT_EQ(data.substr(0, 8), "A1t.r1a ");
  for (std::size_t k = 3; k < 11; ++k) EXPECT_EQ(data[2 * k + 1], ' ') << "position " << k;
  EXPECT_EQ(data.find('\0'), std::string::npos);
}

TEST(BinaryChar, BinTransGoesStringByString) {
  ScratchFolder folder;
  const std::string path = folder.file("c.mat");
  MatrixFile file;
  ASSERT_EQ(amatPutOpen(path.c_str(), binaryFormat, binTrans, nullptr, nullptr, nullptr, &file), 0);
  TestMatrix c("c", 2, {"ab", nullptr, "abcd"});  // ncol is ignored in binary form
  ASSERT_EQ(amatPutMatrix(&file, c.matrix()), 0) << amatMessage();
  ASSERT_EQ(amatPutClose(&file), 0);
  const std::string bytes = readFile(path);
  const Header h = headerAt(bytes, 0);
  EXPECT_EQ(h.mrows, 4);
  EXPECT_EQ(h.ncols, 3);
  EXPECT_EQ(bytes.substr(22), "ab      abcd");
}

// Every kind, written with each storage structure, reads back the same.
class BinaryKinds : public ::testing::TestWithParam<int> {};

TEST_P(BinaryKinds, ReadBackByOctave) {
  const int bstruct = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file("kinds.mat");
  MatrixFile file;
  ASSERT_EQ(amatPutOpen(path.c_str(), binaryFormat, bstruct, "Anything", nullptr, "about it", &file),
            0)
      << amatMessage();
  TestMatrix matrices[] = {
      TestMatrix("ints", integerMatrix, 2, 3, {1, -2, 3, 2147483647, -2147483647 - 1, 0}),
      TestMatrix("floats", realMatrix, 2, 2, {0.5, -1e30, INFINITY, 3}),
      TestMatrix("doubles", doubleMatrix, 3, 2, {1e-300, NAN, -INFINITY, 1.0 / 3, 2, 1e300}),
      TestMatrix("text", 0, {"ab", nullptr, "abcd"}),
      TestMatrix("rows", doubleRowMatrix, 2, 3, {1, 4, 2, 5, 3, 6}),
      TestMatrix("empty", doubleMatrix, 0, 3, {}),
  };
  for (TestMatrix &m : matrices) ASSERT_EQ(amatPutMatrix(&file, m.matrix()), 0) << amatMessage();
  ASSERT_EQ(amatPutClose(&file), 0);

  const OctaveRun run = readWithOctave(path, printAllVariables(bstruct == binTrans));
  ASSERT_EQ(run.status, 0) << run.output;
  // The class matrix is as wide as its longest row.
  const std::string aclass =
      bstruct == binTrans
          ? "Aclass: 4 x 8 char\n  \"Anything\"\n  \"        \"\n  \"about it\"\n  \"binTrans\"\n"
          : "Aclass: 4 x 9 char\n  \"Anything \"\n  \"         \"\n  \"about it \"\n  \"binNormal\"\n";
  EXPECT_EQ(run.output,
            aclass +
                "ints: 2 x 3 double\n 1 -2 3 2147483647 -2147483648 0\n"
                "floats: 2 x 2 double\n 0.5 -1.000000015e+30 Inf 3\n"
                "doubles: 3 x 2 double\n 1e-300 NaN -Inf 0.3333333333 2 1e+300\n"
                "text: 3 x 4 char\n  \"ab  \"\n  \"    \"\n  \"abcd\"\n"
                "rows: 2 x 3 double\n 1 4 2 5 3 6\n"
                "empty: 0 x 3 double\n \n");
}

INSTANTIATE_TEST_SUITE_P(Storage, BinaryKinds, ::testing::Values(binNormal, binTrans),
                         [](const auto &info) {
                           return std::string(info.param == binTrans ? "binTrans" : "binNormal");
                         });

// The kind codes as the format numbers them, each with the level-4 type code
// and element width that it is stored with. A 32-bit build has rows of
// floats (5) and of doubles (6); the 64-bit build has rows of doubles only,
// as 5.
struct KindCode {
  int code;
  int32_t level4Type;
  std::size_t bytesPerElement;
};
const KindCode kindCodes[] = {
    {1, 20, 4}, {2, 10, 4}, {3, 0, 8},
#if UINTPTR_MAX == 0xffffffffu
    {5, 10, 4}, {6, 0, 8},
#else
    {5, 0, 8},
#endif
};

class BinaryKindCode : public ::testing::TestWithParam<KindCode> {};

TEST_P(BinaryKindCode, IsStoredWithItsTypeAndWidth) {
  const KindCode k = GetParam();
  for (int bstruct : {binNormal, binTrans}) {
    ScratchFolder folder;
    const std::string path = folder.file("k.mat");
    MatrixFile file;
    ASSERT_EQ(amatPutOpen(path.c_str(), binaryFormat, bstruct, nullptr, nullptr, nullptr, &file), 0);
    TestMatrix m("m", k.code, 2, 3, {1, 4, -2, 5, 3, 6});
    ASSERT_EQ(amatPutMatrix(&file, m.matrix()), 0) << amatMessage();
    ASSERT_EQ(amatPutClose(&file), 0);

    const std::string bytes = readFile(path);
    EXPECT_EQ(headerAt(bytes, 0).type, k.level4Type) << "bstruct " << bstruct;
    EXPECT_EQ(bytes.size(), 20 + 2 + 6 * k.bytesPerElement) << "bstruct " << bstruct;
    const OctaveRun run = readWithOctave(path, printAllVariables(bstruct == binTrans));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "m: 2 x 3 double\n 1 4 -2 5 3 6\n") << "bstruct " << bstruct;
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, BinaryKindCode, ::testing::ValuesIn(kindCodes),
                         [](const auto &info) { return "Kind" + std::to_string(info.param.code); });

// A row-wise matrix of a row kind is stored as the plain kind of its
// elements.
TEST(BinaryRows, RowKindCodesAreStoredAsTheirElements) {
  for (const KindCode &k : kindCodes) {
    if (k.code < 5) continue;
    ScratchFolder folder;
    const std::string path = folder.file("r.mat");
    MatrixFile file;
    ASSERT_EQ(amatPutOpen(path.c_str(), binaryFormat, binTrans, nullptr, nullptr, nullptr, &file), 0);
    ASSERT_EQ(amatPutRinit(&file, "r", 2, k.code), 0) << amatMessage();
    const float floats[2] = {0.5f, -3};
    const double doubles[2] = {0.5, -3};
    const void *row = k.bytesPerElement == 4 ? static_cast<const void *>(floats) : doubles;
    ASSERT_EQ(amatPutRrow(&file, row), 0) << amatMessage();
    ASSERT_EQ(amatPutRclose(&file), 0) << amatMessage();
    ASSERT_EQ(amatPutClose(&file), 0);
    const std::string bytes = readFile(path);
    EXPECT_EQ(headerAt(bytes, 0).type, k.level4Type) << "kind " << k.code;
    EXPECT_EQ(bytes.size(), 20 + 2 + 2 * k.bytesPerElement) << "kind " << k.code;
    const OctaveRun run = readWithOctave(path, "printf(' %g', m.r);");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, " 0.5 -3") << "kind " << k.code;
  }
}

std::string trajectoryHead() {
  return "Aclass: 4 x 11 char\n  \"Atrajectory\"\n  \"1.1        \"\n  \"           \"\n"
         "  \"binTrans   \"\n"
         "name: 3 x 4 char\n  \"Time\"\n  \"x   \"\n  \"gain\"\n"
         "description: 3 x 15 char\n  \"Time in seconds\"\n  \"Position       \"\n"
         "  \"               \"\n"
         "dataInfo: 3 x 4 double\n 0 2 1 1 2 2 0 0 0 -1 -1 0\n"
         "data_1: 2 x 2 double\n 0 1 2.5 2.5\n";
}

TEST(BinaryTrajectory, ReadableAfterEveryRowAndAfterClose) {
  ScratchFolder folder;
  const std::string path = folder.file("traj.mat");
  Trajectory traj;
  ASSERT_EQ(atrajInit(&traj, 2, 0), 0);
  fillSampleTrajectory(&traj);
  MatrixFile file;
  ASSERT_EQ(atrajPutOpen(path.c_str(), &traj, 1, binaryFormat, &file), 0) << amatMessage();

  // Copies of the open file after 0, 1, 2 and 3 rows, then the closed file.
  std::vector<std::string> snapshots;
  const auto snapshot = [&] {
    snapshots.push_back(folder.file("snapshot" + std::to_string(snapshots.size()) + ".mat"));
    std::filesystem::copy_file(path, snapshots.back());
  };
  snapshot();
  for (int k = 0; k < 3; ++k) {
    float row[2];
    sampleRow(k, row);
    ASSERT_EQ(amatPutRrow(&file, row), 0) << amatMessage();
    snapshot();
  }
  ASSERT_EQ(atrajPutClose(&file, &traj, 1), 0) << amatMessage();
  atrajFree(&traj);
  EXPECT_EQ(readFile(path), readFile(snapshots.back()));  // closing adds nothing in binary form

  const char *data2[] = {"data_2: 0 x 2 double\n \n", "data_2: 1 x 2 double\n 0 0\n",
                         "data_2: 2 x 2 double\n 0 0.5 0 1.25\n",
                         "data_2: 3 x 2 double\n 0 0.5 1 0 1.25 2.5\n"};
  for (std::size_t k = 0; k < snapshots.size(); ++k) {
    const OctaveRun run = readWithOctave(snapshots[k], printAllVariables(true));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, trajectoryHead() + data2[k]) << "after row " << k;
  }
  const Header h = headerAt(readFile(path), readFile(path).rfind(std::string("data_2\0", 7)) - 20);
  EXPECT_EQ(h.type, 10);
  EXPECT_EQ(h.mrows, 2);
  EXPECT_EQ(h.ncols, 3);
}

TEST(BinaryRows, DoubleRowsKeepTheirPrecision) {
  ScratchFolder folder;
  const std::string path = folder.file("rows.mat");
  MatrixFile file;
  ASSERT_EQ(amatPutOpen(path.c_str(), binaryFormat, binTrans, nullptr, nullptr, nullptr, &file), 0);
  ASSERT_EQ(amatPutRinit(&file, "d", 3, doubleRowMatrix), 0) << amatMessage();
  const double rows[2][3] = {{0.1, NAN, -INFINITY}, {1e-310, 2, 3}};
  for (const auto &row : rows) ASSERT_EQ(amatPutRrow(&file, row), 0) << amatMessage();
  ASSERT_EQ(amatPutRclose(&file), 0) << amatMessage();
  ASSERT_EQ(amatPutClose(&file), 0);
  const OctaveRun run = readWithOctave(path, "printf(' %.17g', m.d.');");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, " 0.10000000000000001 9.9999999999999694e-311 NaN 2 -Inf 3");
}

}  // namespace
