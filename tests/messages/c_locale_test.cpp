// The "C"-locale conversions keep a decimal point under a process locale
// that writes a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "c_locale.h"

namespace {

// Builds a German locale into a temporary folder and switches the process
// to it; false when the machine cannot build locales.
bool useGermanLocale() {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("c-locale-test-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string command = "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8").string() + " 2>/dev/null";
  if (std::system(command.c_str()) != 0 && !fs::exists(folder / "de_DE.UTF-8")) return false;
  ::setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(CLocale, ConversionsIgnoreTheProcessLocale) {
  if (!useGermanLocale()) GTEST_SKIP() << "no German locale can be built here";
  char plain[32];
  std::snprintf(plain, sizeof plain, "%g", 0.5);
  ASSERT_STREQ(plain, "0,5");  // the process locale is in force

  char text[32];
  sprintf_C(text, "%g", 0.5);
  EXPECT_STREQ(text, "0.5");
  snprintf_C(text, sizeof text, "%.3f", 1.25);
  EXPECT_STREQ(text, "1.250");

  double value = 0;
  EXPECT_EQ(scanDouble_C(" 1.5e-3", &value), 1);
  EXPECT_EQ(value, 0.0015);
  EXPECT_EQ(scanDouble_C("abc", &value), 0);
  int n = 0;
  EXPECT_EQ(scanInt_C("  -17x", &n), 1);
  EXPECT_EQ(n, -17);
  EXPECT_EQ(atol_C("123"), 123);
  std::setlocale(LC_ALL, "C");
}

TEST(CLocale, CharacterClassesAndCase) {
  EXPECT_EQ(toupper_C('n'), 'N');
  EXPECT_TRUE(isalpha_C('Q'));
  EXPECT_FALSE(isalpha_C('1'));
  EXPECT_TRUE(isdigit_C('7'));
  EXPECT_TRUE(isspace_C('\t'));
  EXPECT_EQ(stricmp_C("Trans", "TRANS"), 0);
  EXPECT_NE(stricmp_C("a", "b"), 0);
}

}  // namespace
