// The Windows loader calls on the POSIX loader: libraries load with every
// symbol resolved and kept local, failures give a code and the loader's own
// text, and the text buffers the calls allocate go back to the caller.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fmi_me.h"

namespace {

std::string formatMessage(DWORD code) {
  char* text = nullptr;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0x400, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string copy = text != nullptr ? text : "";
  EXPECT_EQ(length, copy.size());
  if (text != nullptr) {
    EXPECT_EQ(LocalSize(text), copy.size() + 1);
  }
  EXPECT_EQ(LocalFree(text), nullptr);
  return copy;
}

TEST(WindowsLoader, LoadsBindsAndFreesALibrary) {
  HMODULE library = LoadLibraryA(FAKE_FMU_LIBRARY);
  ASSERT_NE(library, nullptr);
  auto version = reinterpret_cast<fmiGetVersionType>(GetProcAddress(library, "FakeFmu_fmiGetVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version(), "1.0");
  // Loaded locally: its exports do not join the process's global symbols.
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "FakeFmu_fmiGetVersion"), nullptr);
  EXPECT_NE(FreeLibrary(library), 0);
}

TEST(WindowsLoader, AMissingFunctionIsNullWithItsCode) {
  HMODULE library = LoadLibraryA(FAKE_FMU_MISSING_LIBRARY);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(GetProcAddress(library, "FakeFmu_fmiGetReal"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_NE(formatMessage(ERROR_PROC_NOT_FOUND).find("FakeFmu_fmiGetReal"), std::string::npos);
  EXPECT_NE(GetProcAddress(library, "FakeFmu_fmiGetInteger"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "FakeFmu_fmiGetInteger"), nullptr);
  EXPECT_NE(FreeLibrary(library), 0);
  EXPECT_EQ(FreeLibrary(nullptr), 0);
}

TEST(WindowsLoader, AFailedLoadGivesTheCodeAndTheLoadersText) {
  struct Case {
    const char* path;
    DWORD code;
    const char* inText;
  };
  const std::string notLibrary = std::string(FMU_BUILD_DIR_FOR_TESTS) + "/not_a_library.txt";
  std::FILE* file = std::fopen(notLibrary.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("plain text", file);
  std::fclose(file);
  const Case cases[] = {
      {"/no/such/library.so", ERROR_MOD_NOT_FOUND, "/no/such/library.so: cannot open shared object file"},
      {"no_such_library_anywhere.so", ERROR_MOD_NOT_FOUND, "no_such_library_anywhere.so"},
      {notLibrary.c_str(), ERROR_BAD_EXE_FORMAT, notLibrary.c_str()},
      {"", ERROR_MOD_NOT_FOUND, "no library file name given"},
      {nullptr, ERROR_MOD_NOT_FOUND, "no library file name given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
    EXPECT_EQ(LoadLibraryA(c.path), nullptr);
    EXPECT_EQ(GetLastError(), c.code);
    std::string text = formatMessage(c.code);
    EXPECT_NE(text.find(c.inText), std::string::npos) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');   // as the system's texts end
  }
}

TEST(WindowsLoader, CodesWithoutALoaderTextHaveAStandardTextOrNone) {
  SetLastError(0);
  EXPECT_EQ(formatMessage(ERROR_MOD_NOT_FOUND), "The specified module could not be found.\n");
  EXPECT_EQ(formatMessage(12345), "");
  // Only the FROM_SYSTEM | ALLOCATE_BUFFER form is served.
  char* text = nullptr;
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_MOD_NOT_FOUND, 0x400,
                           reinterpret_cast<LPSTR>(&text), 0, nullptr),
            0u);
  EXPECT_EQ(text, nullptr);
}

TEST(WindowsLoader, LocalBlocksKnowTheirSize) {
  auto* zeroed = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, 40));
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(LocalSize(zeroed), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(zeroed[i], 0);
  EXPECT_EQ(LocalFree(zeroed), nullptr);
  HLOCAL empty = LocalAlloc(LPTR, 0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(LocalSize(empty), 0u);
  LocalFree(empty);
  EXPECT_EQ(LocalSize(nullptr), 0u);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
  EXPECT_EQ(lstrlenA("abc"), 3);
  EXPECT_EQ(lstrlenA(nullptr), 0);
}

}  // namespace
