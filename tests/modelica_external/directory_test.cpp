// Listing a directory: exactly the expected number of entries, or the
// fatal error that says what differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fatal_capture.h"
#include "modelica_internal.h"
#include "temporary_folder.h"

namespace {

class ListDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.write("alpha.txt", "a");
    folder.write(longName, "b");
    std::filesystem::create_directory(folder.path() / "sub");
  }

  std::string dir() const { return folder.path().string(); }

  TemporaryFolder folder;
  const std::string longName = std::string(255, 'z');
};

TEST_F(ListDirectory, ReturnsEveryEntryButDotAndDotDot) {
  const StringArray names = ModelicaInternal_listDirectory(dir().c_str(), 3);
  ASSERT_EQ(names.ndims, 1);
  ASSERT_EQ(names.dims[0], 3);
  std::vector<std::string> listed(names.data, names.data + 3);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"alpha.txt", "sub", longName}));
}

TEST_F(ListDirectory, AnEmptyDirectoryWithNoEntriesExpected) {
  const auto empty = folder.path() / "sub";
  const StringArray names = ModelicaInternal_listDirectory(empty.c_str(), 0);
  EXPECT_EQ(names.ndims, 1);
  EXPECT_EQ(names.dims[0], 0);
}

TEST_F(ListDirectory, AnotherCountThanTheEntriesIsFatal) {
  const std::string head = "Not possible to get file names of \"" + dir() + "\":\n";
  EXPECT_EQ(fatalMessage([&] { ModelicaInternal_listDirectory(dir().c_str(), 2); }),
            head + "More files in this directory as reported by nFiles (= 2)");
  EXPECT_EQ(fatalMessage([&] { ModelicaInternal_listDirectory(dir().c_str(), 0); }),
            head + "More files in this directory as reported by nFiles (= 0)");
  EXPECT_EQ(fatalMessage([&] { ModelicaInternal_listDirectory(dir().c_str(), 4); }),
            head + "Less files (= 3) found as defined by argument nNames (= 4)");
}

TEST_F(ListDirectory, WhatCannotBeOpenedReportsTheSystemError) {
  const struct {
    std::string path, reason;
  } cases[] = {
      {dir() + "/missing", "No such file or directory"},
      {dir() + "/alpha.txt", "Not a directory"},
      {"", "No such file or directory"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(fatalMessage([&] { ModelicaInternal_listDirectory(c.path.c_str(), 1); }),
              "1: Not possible to get file names of \"" + c.path + "\":\n" + c.reason);
}

}  // namespace
