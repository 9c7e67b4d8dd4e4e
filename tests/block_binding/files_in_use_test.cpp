// A folder waits for the libraries loaded from inside it: removed at once
// when none is loaded, else when the last load of the last one is freed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files_in_use.h"

namespace fs = std::filesystem;

namespace {

class FilesInUse : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::string(FMU_BUILD_DIR_FOR_TESTS) + "/files_in_use_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }

  // A copy of the fake model library at folder/binaries/lib.so.
  std::string library(const fs::path& folder) {
    fs::create_directories(folder / "binaries");
    fs::copy_file(FAKE_FMU_LIBRARY, folder / "binaries" / "lib.so");
    return (folder / "binaries" / "lib.so").string();
  }

  fs::path root;
};

TEST_F(FilesInUse, AFolderGoesWithTheLastFreeOfItsLibrary) {
  const fs::path folder = root / "fmu";
  const std::string file = library(folder);
  HMODULE first = LoadLibraryA(file.c_str());
  HMODULE second = LoadLibraryA(file.c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(second, first);  // one library, loaded twice

  remove_folder_when_unused(folder);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_NE(FreeLibrary(first), 0);
  EXPECT_TRUE(fs::exists(file)) << "removed while still loaded once";
  EXPECT_NE(FreeLibrary(second), 0);
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(FilesInUse, OnlyLibrariesInsideTheFolderHoldIt) {
  // "fmu" is a prefix of "fmu2" as text, not as a folder.
  const std::string elsewhere = library(root / "fmu2");
  fs::create_directories(root / "fmu" / "binaries");
  HMODULE other = LoadLibraryA(elsewhere.c_str());
  ASSERT_NE(other, nullptr);
  remove_folder_when_unused(root / "fmu");
  EXPECT_FALSE(fs::exists(root / "fmu"));
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_NE(FreeLibrary(other), 0);
  EXPECT_TRUE(fs::exists(elsewhere)) << "a folder no one asked to remove went";
}

TEST_F(FilesInUse, ALibraryHoldsItsFolderByWhateverPathEitherWasNamed) {
  const fs::path folder = root / "fmu";
  library(folder);
  fs::create_directory_symlink(folder, root / "link");
  HMODULE loaded =
      LoadLibraryA((root / "link" / "binaries" / ".." / "binaries" / "lib.so").c_str());
  ASSERT_NE(loaded, nullptr);
  remove_folder_when_unused(root / "fmu" / ".");
  EXPECT_TRUE(fs::exists(folder / "binaries" / "lib.so"));
  EXPECT_NE(FreeLibrary(loaded), 0);
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(FilesInUse, AFailedLoadHoldsNothing) {
  const fs::path folder = root / "fmu";
  fs::create_directories(folder);
  const fs::path notLibrary = folder / "not_a_library.so";
  std::ofstream(notLibrary) << "text";
  EXPECT_EQ(LoadLibraryA(notLibrary.c_str()), nullptr);
  remove_folder_when_unused(folder);
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
