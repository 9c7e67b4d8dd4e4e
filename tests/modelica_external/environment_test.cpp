// Environment variables: set, empty and unset names, the slash conversion
// on a copy, and the function-stack entry for the call.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "captured_messages.h"
#include "fatal_capture.h"
#include "messages.h"
#include "modelica_internal.h"

namespace {

TEST(Getenv, SetEmptyAndUnsetNames) {
  setenv("MODELICA_TEST_PATH", "C:\\models\\a b\\x", 1);
  setenv("MODELICA_TEST_EMPTY", "", 1);
  unsetenv("MODELICA_TEST_UNSET");
  const struct {
    const char *name;
    int convertSlashes;
    const char *value;
    int exists;
  } cases[] = {
      {"MODELICA_TEST_PATH", 0, "C:\\models\\a b\\x", 1},
      {"MODELICA_TEST_PATH", 1, "C:/models/a b/x", 1},
      {"MODELICA_TEST_PATH", 2, "C:\\models\\a b\\x", 1},
      {"MODELICA_TEST_EMPTY", 1, "", 1},
      {"MODELICA_TEST_UNSET", 0, "", 0},
      {"MODELICA_TEST_UNSET", 1, "", 0},
  };
  for (const auto &c : cases) {
    const auto r = ModelicaInternal_getenv(c.name, c.convertSlashes);
    EXPECT_STREQ(r.value, c.value) << c.name << " " << c.convertSlashes;
    EXPECT_EQ(r.exists, c.exists) << c.name << " " << c.convertSlashes;
  }
  // The conversion never touched the environment itself.
  EXPECT_STREQ(getenv("MODELICA_TEST_PATH"), "C:\\models\\a b\\x");
}

TEST(Getenv, LeavesTheFunctionStackAsItFoundIt) {
  FunctionStackEntry caller = {"caller", functionStack};
  functionStack = &caller;
  setenv("MODELICA_TEST_PATH", "x", 1);
  ModelicaInternal_getenv("MODELICA_TEST_PATH", 0);
  ModelicaInternal_getenv("MODELICA_TEST_UNSET", 0);
  EXPECT_EQ(functionStack, &caller);
  functionStack = caller.next;
}

TEST(Getenv, AValueTooLongForTheStringBufferIsFatalAndNamesTheCall) {
  setenv("MODELICA_TEST_HUGE", std::string(150000, 'v').c_str(), 1);
  fatalMessage([] { ModelicaInternal_getenv("MODELICA_TEST_HUGE", 0); });
  const auto &lines = captured::lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "The stack of functions is:");
  EXPECT_EQ(lines.back(), "ModelicaInternal_getenv");
  EXPECT_EQ(functionStack, nullptr);
}

}  // namespace
