// Loading model libraries and binding their prefixed FMI functions.
#include <gtest/gtest.h>

#include "fake_fmu_fixture.h"
#include "fmi_host.h"

using namespace fmihost;

namespace {

std::vector<std::string> allNames() {
  return {
#define NAME(name) #name,
      FMI_ME_FUNCTIONS(NAME)
#undef NAME
  };
}

}  // namespace

TEST(Binding, BindsAllFunctionsByThePrefix) {
  FakeScript script;
  ModelLibrary library;
  ASSERT_TRUE(library.load(FAKE_FMU_LIBRARY, "FakeFmu")) << library.error();
  EXPECT_TRUE(library.missing().empty());
#define BOUND(name) EXPECT_NE(library.fmi().name, nullptr) << #name;
  FMI_ME_FUNCTIONS(BOUND)
#undef BOUND
  EXPECT_STREQ(library.fmi().fmiGetVersion(), "1.0");
  EXPECT_EQ(script.calls(), std::vector<std::string>{"fmiGetVersion"});
}

TEST(Binding, ReportsTheOneMissingFunctionByName) {
  ModelLibrary library;
  EXPECT_FALSE(library.load(FAKE_FMU_MISSING_LIBRARY, "FakeFmu"));
  EXPECT_EQ(library.missing(), std::vector<std::string>{"fmiGetReal"});
  EXPECT_EQ(library.error(), "missing function FakeFmu_fmiGetReal");
  EXPECT_EQ(library.fmi().fmiGetVersion, nullptr);  // nothing half-bound stays usable
}

TEST(Binding, OtherPrefixBindsOnlyUnderItsOwnIdentifier) {
  ModelLibrary library;
  EXPECT_FALSE(library.load(OTHER_FMU_LIBRARY, "FakeFmu"));
  EXPECT_EQ(library.missing(), allNames());
  ASSERT_TRUE(library.load(OTHER_FMU_LIBRARY, "OtherFmu")) << library.error();
  EXPECT_STREQ(library.fmi().fmiGetModelTypesPlatform(), "standard32");
}

TEST(Binding, ALibraryThatDoesNotLoadReportsWhy) {
  FakeScript script;
  writeFile(script.folder() / "not_a_library.so", "plain text");
  const std::string cases[] = {(script.folder() / "absent.so").string(),
                               (script.folder() / "not_a_library.so").string()};
  for (const std::string& path : cases) {
    ModelLibrary library;
    EXPECT_FALSE(library.load(path, "FakeFmu"));
    EXPECT_NE(library.error().find("cannot load " + path + ": "), std::string::npos)
        << library.error();
    EXPECT_TRUE(library.missing().empty());
  }
}

// The fake serves one instance per loaded library: two copies under other
// file names each accept an instance only when they share nothing.
TEST(Binding, CopiesUnderTwoNamesKeepTheirOwnState) {
  FakeScript script("states 1\nstart 0 2.5\n");
  fs::copy_file(FAKE_FMU_LIBRARY, script.folder() / "first.so");
  fs::copy_file(FAKE_FMU_LIBRARY, script.folder() / "second.so");
  ModelLibrary first, second;
  ASSERT_TRUE(first.load((script.folder() / "first.so").string(), "FakeFmu"));
  ASSERT_TRUE(second.load((script.folder() / "second.so").string(), "FakeFmu"));
  ASSERT_NE(first.fmi().fmiSetTime, second.fmi().fmiSetTime);

  Instance a(first.fmi(), "a", fakeGuid, false);
  Instance b(second.fmi(), "b", fakeGuid, false);
  ASSERT_TRUE(a && b);
  const double x = 7;
  ASSERT_EQ(first.fmi().fmiSetContinuousStates(a.get(), &x, 1), fmiOK);
  double readA = 0, readB = 0;
  first.fmi().fmiGetContinuousStates(a.get(), &readA, 1);
  second.fmi().fmiGetContinuousStates(b.get(), &readB, 1);
  EXPECT_EQ(readA, 7);
  EXPECT_EQ(readB, 2.5);
  // A component of one copy is foreign to the other.
  EXPECT_EQ(second.fmi().fmiSetTime(a.get(), 1.0), fmiError);
}
