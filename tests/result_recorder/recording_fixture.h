// Shared by the recorder's tests: a test that runs in a fresh current
// folder (where "dsres.mat" goes), the open descriptors of that file, and
// float values printed the way the Octave checks print them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scratch_folder.h"

class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  std::string dsres() const { return folder_.file("dsres.mat"); }
  ScratchFolder folder_;

 private:
  std::filesystem::path previous_;
};

// Descriptors of this process open on a file named dsres.mat.
inline int openResultFiles() {
  int count = 0;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.find("/dsres.mat") != std::string::npos) ++count;
  }
  return count;
}

// A time as the file holds it (a float), printed with Octave's %.10g.
inline std::string asStored(double value) {
  char text[32];
  std::snprintf(text, sizeof text, " %.10g", static_cast<double>(static_cast<float>(value)));
  return text;
}
