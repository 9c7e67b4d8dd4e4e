// A test whose TMPDIR is a folder of its own ("work dir" inside a fresh
// root), so that it sees every working folder the reader makes or leaves;
// the root goes and TMPDIR is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class PrivateTmpdir : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp != nullptr) savedTmpdir = tmp;
    std::string pattern = (std::filesystem::temp_directory_path() / "reader_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    work = root / "work dir";
    std::filesystem::create_directories(work);
    setenv("TMPDIR", work.c_str(), 1);
  }
  void TearDown() override {
    if (savedTmpdir.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", savedTmpdir.c_str(), 1);
    }
    std::filesystem::remove_all(root);
  }

  std::string savedTmpdir;
  std::filesystem::path root;
  std::filesystem::path work;
};
