// Reading text lines: the cached stream of in-order reads, line ends, long
// lines and the failures with their messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fatal_capture.h"
#include "modelica_internal.h"
#include "modelica_line_cache.h"
#include "temporary_folder.h"

namespace {

class ReadTextLine : public ::testing::Test {
 protected:
  void TearDown() override { ModelicaInternal_closeCachedFile(); }

  // Reads line and checks it is there (end-of-file flag 0).
  std::string line(const std::string &path, int number) {
    const auto r = ModelicaInternal_readTextLine(path.c_str(), number);
    EXPECT_EQ(r.endOfFile, 0) << "line " << number;
    return r.line;
  }

  TemporaryFolder folder;
};

TEST_F(ReadTextLine, LaterLinesContinueOnTheOpenStreamEarlierOnesReopen) {
  const auto path = folder.write("lines.txt", "one\ntwo\nthree\nfour\nfive\n");
  EXPECT_EQ(line(path, 3), "three");

  // Put another file in its place: the open stream still reads the old one.
  const auto other = folder.write("other.txt", "ONE\nTWO\nTHREE\nFOUR\nFIVE\n");
  std::filesystem::rename(other, path);
  EXPECT_EQ(line(path, 4), "four");
  EXPECT_EQ(line(path, 5), "five");
  EXPECT_EQ(line(path, 2), "TWO");    // earlier: reopened
  EXPECT_EQ(line(path, 4), "FOUR");   // skips from the cached line
  EXPECT_EQ(line(path, 1), "ONE");    // line 1 always reopens
  EXPECT_EQ(line(path, 2), "TWO");    // line 2 right after line 1
}

TEST_F(ReadTextLine, ReadingAnotherFileReplacesTheCachedStream) {
  const auto a = folder.write("a.txt", "a1\na2\na3\n");
  const auto b = folder.write("b.txt", "b1\nb2\nb3\n");
  EXPECT_EQ(line(a, 2), "a2");
  EXPECT_EQ(line(b, 2), "b2");
  EXPECT_EQ(line(a, 3), "a3");
  EXPECT_EQ(line(b, 3), "b3");
}

TEST_F(ReadTextLine, PastTheEndGivesAnEmptyTextAndTheEndOfFileFlag) {
  const struct {
    const char *text;
    int line;
  } cases[] = {
      {"", 1}, {"one\n", 2}, {"one\ntwo", 3}, {"one\ntwo\n", 7},
  };
  for (const auto &c : cases) {
    const auto path = folder.write("short.txt", c.text);
    const auto r = ModelicaInternal_readTextLine(path.c_str(), c.line);
    EXPECT_STREQ(r.line, "") << c.text << " line " << c.line;
    EXPECT_EQ(r.endOfFile, 1) << c.text << " line " << c.line;
  }
}

TEST_F(ReadTextLine, LineEndsEmptyLinesAndALastLineWithoutNewline) {
  const auto path = folder.write("ends.txt", "crlf\r\n\r\n\nmid\rdle\nlast");
  EXPECT_EQ(line(path, 1), "crlf");
  EXPECT_EQ(line(path, 2), "");
  EXPECT_EQ(line(path, 3), "");
  EXPECT_EQ(line(path, 4), "mid\rdle");
  EXPECT_EQ(line(path, 5), "last");
  EXPECT_EQ(ModelicaInternal_readTextLine(path.c_str(), 6).endOfFile, 1);
}

TEST_F(ReadTextLine, LongLinesComeBackWhole) {
  const std::string longA(250, 'a'), longB(201, 'b'), exact(200, 'c'), longD(5000, 'd');
  const auto path = folder.write("long.txt", longA + "\nshort\n" + longB + "\r\n" + exact + "\n" + longD);
  EXPECT_EQ(line(path, 1), longA);
  EXPECT_EQ(line(path, 2), "short");  // the newline after the long line was consumed
  EXPECT_EQ(line(path, 3), longB);
  EXPECT_EQ(line(path, 4), exact);
  EXPECT_EQ(line(path, 5), longD);
  EXPECT_EQ(ModelicaInternal_readTextLine(path.c_str(), 6).endOfFile, 1);
}

TEST_F(ReadTextLine, LongPathsAreReadButNotCached) {
  // A path of 300 characters or more is not kept; reads still succeed.
  auto dir = folder.path();
  while (dir.string().size() < 320) dir /= std::string(60, 'p');
  std::filesystem::create_directories(dir);
  const auto path = (dir / "deep.txt").string();
  std::ofstream(path) << "x1\nx2\nx3\n";
  EXPECT_EQ(line(path, 2), "x2");
  EXPECT_EQ(line(path, 3), "x3");
  EXPECT_EQ(line(path, 1), "x1");
}

TEST_F(ReadTextLine, MissingAndDeletedFilesReportTheSystemError) {
  const auto missing = (folder.path() / "missing.txt").string();
  EXPECT_EQ(fatalMessage([&] { ModelicaInternal_readTextLine(missing.c_str(), 1); }),
            "Not possible to open file \"" + missing + "\" for reading:\nNo such file or directory\n");

  const auto path = folder.write("gone.txt", "1\n2\n3\n4\n");
  EXPECT_EQ(line(path, 3), "3");
  std::filesystem::remove(path);
  EXPECT_EQ(line(path, 4), "4");  // still on the open stream
  EXPECT_EQ(fatalMessage([&] { ModelicaInternal_readTextLine(path.c_str(), 2); }),
            "Not possible to open file \"" + path + "\" for reading:\nNo such file or directory\n");
}

TEST_F(ReadTextLine, LineNumbersBelowOneAreFatal) {
  const auto path = folder.write("any.txt", "x\n");
  for (int number : {0, -1}) {
    EXPECT_EQ(fatalMessage([&] { ModelicaInternal_readTextLine(path.c_str(), number); }),
              "Error when reading line " + std::to_string(number) + " from file\n\"" + path +
                  "\":\nLine numbers start at 1");
  }
}

TEST_F(ReadTextLine, ReadFailuresNameTheLineAndTheReason) {
  const auto dir = folder.path().string();
  EXPECT_EQ(fatalMessage([&] { ModelicaInternal_readTextLine(dir.c_str(), 1); }),
            "Error when reading line 1 from file\n\"" + dir + "\":\nIs a directory");

  // A line larger than the whole simple-string buffer.
  const auto huge = folder.write("huge.txt", "first\n" + std::string(200000, 'h') + "\n");
  EXPECT_EQ(line(huge, 1), "first");
  EXPECT_EQ(fatalMessage([&] { ModelicaInternal_readTextLine(huge.c_str(), 2); }),
            "Error when reading line 2 from file\n\"" + huge + "\":\nNot enough storage");
}

TEST_F(ReadTextLine, MessagesWithVeryLongPathsAreCut) {
  const std::string path = (folder.path() / std::string(6000, 'n')).string();
  const auto message = fatalMessage([&] { ModelicaInternal_readTextLine(path.c_str(), 1); });
  EXPECT_EQ(message.size(), 3999u);
  EXPECT_EQ(message.rfind("Not possible to open file \"" + path.substr(0, 100), 0), 0u);
}

int openDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(ReadTextLine, ClosingTheCacheReleasesTheFile) {
  const auto path = folder.write("held.txt", "1\n2\n3\n");
  const int before = openDescriptors();
  EXPECT_EQ(line(path, 1), "1");
  EXPECT_EQ(openDescriptors(), before + 1);
  ModelicaInternal_closeCachedFile();
  EXPECT_EQ(openDescriptors(), before);
  ModelicaInternal_closeCachedFile();  // nothing cached: harmless
  EXPECT_EQ(line(path, 2), "2");       // reopens
}

TEST_F(ReadTextLine, EndOfFileAndFailuresLeaveNoStreamOpen) {
  const auto path = folder.write("end.txt", "1\n");
  const int before = openDescriptors();
  EXPECT_EQ(line(path, 1), "1");
  EXPECT_EQ(ModelicaInternal_readTextLine(path.c_str(), 2).endOfFile, 1);  // cached stream ends
  EXPECT_EQ(openDescriptors(), before);
  const auto dir = folder.path().string();
  fatalMessage([&] { ModelicaInternal_readTextLine(dir.c_str(), 1); });
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
