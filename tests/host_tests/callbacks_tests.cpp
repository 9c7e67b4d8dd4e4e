// The host's logger and memory callbacks: what they record, and the
// allocation failure a test can ask for.
#include <gtest/gtest.h>

#include "fake_fmu_fixture.h"
#include "fmi_host.h"

using namespace fmihost;

TEST(Logger, AppliesTheFormatAndRecordsEveryField) {
  fmiCallbackFunctions host = callbacks();
  host.logger(nullptr, "inst", fmiWarning, "cat", "%d of %s at %.3f", 3, "five", 0.25);
  host.logger(nullptr, nullptr, fmiError, nullptr, "%s", "no name");
  ASSERT_EQ(logRecords().size(), 2u);
  const LogRecord& first = logRecords()[0];
  EXPECT_EQ(first.instanceName, "inst");
  EXPECT_EQ(first.status, fmiWarning);
  EXPECT_EQ(first.category, "cat");
  EXPECT_EQ(first.message, "3 of five at 0.250");
  EXPECT_EQ(logRecords()[1].instanceName, "");
  EXPECT_EQ(logRecords()[1].category, "");
  EXPECT_TRUE(logContains("no name"));
  clearLog();
  EXPECT_TRUE(logRecords().empty());
}

TEST(Logger, KeepsLongMessagesWhole) {
  const std::string text(10000, 'x');
  callbacks().logger(nullptr, "inst", fmiOK, "", "%s", text.c_str());
  EXPECT_EQ(logRecords().at(0).message, text);
}

TEST(Logger, RecordsWhatTheModelSendsDuringItsCalls) {
  FakeScript script(
      "message fmiInstantiateModel 1 ok - instantiating\n"
      "message fmiSetTime 2 warning timing second call: 100% %d\n"
      "message fmiTerminate * fatal - bye\n");
  ModelLibrary library;
  ASSERT_TRUE(library.load(FAKE_FMU_LIBRARY, "FakeFmu"));
  Instance instance(library.fmi(), "inst-1", fakeGuid, true);
  ASSERT_TRUE(instance);
  for (int i = 0; i < 3; ++i) library.fmi().fmiSetTime(instance.get(), i);
  library.fmi().fmiTerminate(instance.get());
  ASSERT_EQ(logRecords().size(), 3u);
  const struct {
    fmiStatus status;
    const char* category;
    const char* message;
  } expected[] = {{fmiOK, "", "instantiating"},
                  {fmiWarning, "timing", "second call: 100% %d"},
                  {fmiFatal, "", "bye"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(logRecords()[i].instanceName, "inst-1");
    EXPECT_EQ(logRecords()[i].status, expected[i].status);
    EXPECT_EQ(logRecords()[i].category, expected[i].category);
    EXPECT_EQ(logRecords()[i].message, expected[i].message);
  }
}

TEST(Memory, BlocksAreCountedUntilFreedAndZeroed) {
  fmiCallbackFunctions host = callbacks();
  auto* block = static_cast<unsigned char*>(host.allocateMemory(8, 4));
  void* empty = host.allocateMemory(0, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_NE(empty, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(block[i], 0);
  EXPECT_EQ(liveBlocks(), 2u);
  EXPECT_EQ(allocationCalls(), 2u);
  host.freeMemory(block);
  host.freeMemory(block);  // a second free is counted, not passed on
  int local = 0;
  host.freeMemory(&local);
  host.freeMemory(nullptr);
  host.freeMemory(empty);
  EXPECT_EQ(liveBlocks(), 0u);
  EXPECT_EQ(foreignFrees(), 2u);
}

TEST(Memory, TheNthAllocationFailsOnce) {
  fmiCallbackFunctions host = callbacks();
  failAllocation(2);
  void* first = host.allocateMemory(1, 8);
  void* second = host.allocateMemory(1, 8);
  void* third = host.allocateMemory(1, 8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(allocationCalls(), 3u);
  EXPECT_EQ(liveBlocks(), 2u);
  host.freeMemory(first);
  host.freeMemory(third);
}

// The fake allocates three blocks; failing each in turn must leave nothing
// allocated, and the next instantiation must work.
TEST(Memory, FailingEachAllocationOfAnInstantiationLeavesNothingAllocated) {
  FakeScript script("states 2\n");
  ModelLibrary library;
  ASSERT_TRUE(library.load(FAKE_FMU_LIBRARY, "FakeFmu"));
  for (size_t n = 1; n <= 3; ++n) {
    failAllocation(n);
    Instance instance(library.fmi(), "inst", fakeGuid, false);
    EXPECT_FALSE(instance) << n;
    EXPECT_EQ(allocationCalls(), n);
    EXPECT_EQ(liveBlocks(), 0u) << n;
  }
  failAllocation(0);
  {
    Instance instance(library.fmi(), "inst", fakeGuid, false);
    EXPECT_TRUE(instance);
    EXPECT_EQ(allocationCalls(), 3u);
    EXPECT_EQ(liveBlocks(), 3u);
  }
  EXPECT_EQ(liveBlocks(), 0u);
  EXPECT_EQ(foreignFrees(), 0u);
}
