// A fresh folder under the system's temporary directory, removed with all
// it holds when the object goes.
#pragma once

#include <filesystem>
#include <string>

class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder &operator=(const TemporaryFolder &) = delete;

  const std::filesystem::path &path() const { return path_; }
  // Writes text to name in the folder (binary, as given) and returns its path.
  std::string write(const std::string &name, const std::string &text) const;

 private:
  std::filesystem::path path_;
};
