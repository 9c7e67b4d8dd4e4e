// Relation messages carry a decimal point even when the host process runs
// under a locale that writes a decimal comma.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "captured_messages.h"
#include "relations.h"

namespace {

class GermanLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/relation-locale-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const std::string build =
        "localedef -i de_DE -f UTF-8 " + folder_ + "/de_DE.UTF-8 >/dev/null 2>&1";
    (void)std::system(build.c_str());  // exits non-zero on mere warnings
    ASSERT_TRUE(std::filesystem::exists(folder_ + "/de_DE.UTF-8")) << "localedef failed";
    setenv("LOCPATH", folder_.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[32];
    std::snprintf(probe, sizeof probe, "%g", 0.5);
    ASSERT_STREQ(probe, "0,5");  // the process locale really writes a comma
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  std::string folder_;
};

TEST_F(GermanLocale, RelationLinesUseTheDecimalPoint) {
  captured::clear();
  int state = 1, iterate = 0;
  double memory = -1.5e-10, sign = 0;
  evaluateRelation("w > 0", "(w)-(0)", &state, &memory, &sign, 1e-10, -0.25, 0, logEvents,
                   &iterate, relationAbove, 0, 1, 0.5, 1);
  ASSERT_EQ(captured::lines().size(), 2u);
  EXPECT_EQ(captured::lines()[0], "Warning: Event epsilon of w > 0 increased to 1.5e-09.\n");
  EXPECT_EQ(captured::lines()[1], "Expression w > 0 became false ( (w)-(0) = -0.25 )");
}

}  // namespace
