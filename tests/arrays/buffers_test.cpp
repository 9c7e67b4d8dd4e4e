// Buffers, marks and the calling protocol of functions that return arrays.
#include <climits>
#include <functional>

#include "array_fixture.h"

namespace {

struct BufferCase {
  const char *name;
  int capacity;                       // elements of the buffer
  std::function<void(int)> allocate;  // takes n elements
  std::function<const void *()> position;
  const char *condition;
  std::string message;
};

void PrintTo(const BufferCase &c, std::ostream *os) { *os << c.name; }

std::string outOfMemory(const char *what, const char *word, const char *buffer) {
  return std::string("Out of memory for ") + what + "\nIt could due to too " + word +
         " matrices, infinite recursion, or uninitialized variables.\nYou can increase the size of "
         "'" +
         buffer + "' in zelvora/source/matrixop.";
}

std::vector<BufferCase> bufferCases() {
  return {
      {"Realbuffer", RealbufferSize, [](int n) { RealbufferAlloc(n); },
       [] { return static_cast<const void *>(currentMark.place.Realbuffer); },
       "currentMark.place.Realbuffer<EndRealbuffer", outOfMemory("reals", "large", "Realbuffer")},
      {"Integerbuffer", IntegerbufferSize, [](int n) { IntegerbufferAlloc(n); },
       [] { return static_cast<const void *>(currentMark.place.Integerbuffer); },
       "currentMark.place.Integerbuffer<EndIntegerbuffer",
       outOfMemory("integers", "large", "Integerbuffer")},
      {"Sizebuffer", SizebufferSize, [](int n) { SizebufferAlloc(n); },
       [] { return static_cast<const void *>(currentMark.place.Sizebuffer); },
       "currentMark.place.Sizebuffer<EndSizebuffer",
       outOfMemory("array dimensions", "many", "Sizebuffer")},
      {"Stringbuffer", StringbufferSize, [](int n) { StringbufferAlloc(n); },
       [] { return static_cast<const void *>(currentMark.place.Stringbuffer); },
       "currentMark.place.Stringbuffer<EndStringbuffer",
       outOfMemory("strings", "large", "Stringbuffer")},
      {"SimpleStrings", SimplestringSize,
       [](int n) { SimpleStringAlloc(static_cast<unsigned>(n) - 1u); },  // n characters
       [] { return static_cast<const void *>(stringmark); }, "stringmark+len+1<Endsimplestring",
       "Room to allocate string"},
  };
}

class Buffers : public ArrayTest, public ::testing::WithParamInterface<BufferCase> {};

// A buffer of N elements holds N - 1 live ones; the next request is the
// fatal out-of-memory report.
TEST_P(Buffers, FillToLastElementThenRefuse) {
  const BufferCase &c = GetParam();
  c.allocate(c.capacity - 2);
  c.allocate(1);
  const void *full = c.position();
  FatalReport report = fatal([&] { c.allocate(1); });
  EXPECT_EQ(report.condition, c.condition);
  EXPECT_EQ(report.message, c.message);
  EXPECT_EQ(c.position(), full) << "a refused request leaves the mark";
}

TEST_P(Buffers, RefuseCountsThatWouldMoveTheMarkBack) {
  const BufferCase &c = GetParam();
  c.allocate(10);
  const void *before = c.position();
  for (int n : {-1, INT_MIN, INT_MAX}) {
    FatalReport report = fatal([&] { c.allocate(n); });
    EXPECT_EQ(report.condition, c.condition) << n;
    EXPECT_EQ(c.position(), before) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(AllBuffers, Buffers, ::testing::ValuesIn(bufferCases()),
                         [](const auto &info) { return std::string(info.param.name); });

using Marks = ArrayTest;

TEST_F(Marks, SizesAreTakenBeforeData) {
  // Data full: the sizes of the refused record are already taken.
  RealbufferAlloc(RealbufferSize - 1);  // full
  int *sizesBefore = currentMark.place.Sizebuffer;
  FatalReport report = fatal([] { RealArrayAlloc(2, 1, 1); });
  EXPECT_EQ(report.condition, "currentMark.place.Realbuffer<EndRealbuffer");
  EXPECT_EQ(currentMark.place.Sizebuffer, sizesBefore + 2);

  // Sizes full: the data is never asked for.
  resetTemporaries();
  SizebufferAlloc(SizebufferSize - 2);  // room for one size
  double *dataBefore = currentMark.place.Realbuffer;
  report = fatal([] { RealArrayAlloc(2, 1, 1); });
  EXPECT_EQ(report.condition, "currentMark.place.Sizebuffer<EndSizebuffer");
  EXPECT_EQ(currentMark.place.Realbuffer, dataBefore);
}

TEST_F(Marks, NegativeOrOverflowingShapesAreRefused) {
  double *before = currentMark.place.Realbuffer;
  EXPECT_EQ(fatal([] { RealArrayAlloc(2, -2, -3); }).condition,
            "currentMark.place.Realbuffer<EndRealbuffer");
  EXPECT_EQ(fatal([] { RealArrayAlloc(3, 65536, 65536, 2); }).condition,
            "currentMark.place.Realbuffer<EndRealbuffer");
  EXPECT_EQ(fatal([] { RealArrayAlloc(-1); }).condition,
            "currentMark.place.Sizebuffer<EndSizebuffer");
  EXPECT_EQ(currentMark.place.Realbuffer, before);
  EXPECT_EQ(fatal([] { SimpleStringAlloc(UINT_MAX); }).message, "Room to allocate string");
}

TEST_F(Marks, SimpleStrings) {
  char *text = SimpleStringNew(5);
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(stringmark, text + 6);
  SimpleStringAlloc(SimplestringSize - 6 - 2);  // one character left
  char *mark = stringmark;
  EXPECT_EQ(SimpleStringTryNew(0), nullptr);
  EXPECT_EQ(SimpleStringTryNew(UINT_MAX), nullptr);
  EXPECT_EQ(stringmark, mark);
}

TEST_F(Marks, ResetTemporariesResetsEveryMarkAndTheFunctionStack) {
  FunctionStackEntry entry = {"f", nullptr};
  functionStack = &entry;
  RealArrayAlloc(1, 3);
  IntegerbufferAlloc(4);
  StringbufferAlloc(2);
  SimpleStringNew(8);
  pushMarks();
  RealVectorAlloc(2);
  resetTemporaries();
  for (const BufferMark *mark : {&currentMark, &savedMark}) {
    EXPECT_EQ(mark->place.Realbuffer, initialMark.place.Realbuffer);
    EXPECT_EQ(mark->place.Integerbuffer, initialMark.place.Integerbuffer);
    EXPECT_EQ(mark->place.Sizebuffer, initialMark.place.Sizebuffer);
    EXPECT_EQ(mark->place.Stringbuffer, initialMark.place.Stringbuffer);
  }
  EXPECT_EQ(stringmark, Endsimplestring - SimplestringSize);
  EXPECT_EQ(functionStack, nullptr);
}

// ---- Functions that return arrays ---------------------------------------------
// Compiled the way generated code compiles a Modelica function: result first,
// then markCurrent, temporaries, release, restore.
RealArray scaledCopy(RealArray v, double factor) {
  FunctionStackEntry entry = {"scaledCopy", functionStack};
  functionStack = &entry;
  BufferMarkPair marks = pushMarks();
  RealArray result = RealVectorAlloc(v.dims[0]);
  markCurrent();
  RealArray temporary = RealArrayScale(v, factor);  // released below
  RealArrayAssign(result, temporary);
  releaseToSavedMark();
  restoreMarks(marks);
  functionStack = entry.next;
  return result;
}

// Calls scaledCopy twice, copying each result into its own temporary at
// once, as the calling rule asks.
RealArray sumOfScaled(RealArray v) {
  FunctionStackEntry entry = {"sumOfScaled", functionStack};
  functionStack = &entry;
  BufferMarkPair marks = pushMarks();
  RealArray result = RealVectorAlloc(v.dims[0]);
  RealArray twice = RealVectorAlloc(v.dims[0]);
  RealArray thrice = RealVectorAlloc(v.dims[0]);
  markCurrent();
  RealArrayAssign(twice, scaledCopy(v, 2.0));
  RealArrayAssign(thrice, scaledCopy(v, 3.0));
  RealArrayAddInto(result, twice, thrice);
  releaseToSavedMark();
  restoreMarks(marks);
  functionStack = entry.next;
  return result;
}

TEST_F(Marks, ReturnedArrayLiesJustAboveTheRestoredMark) {
  RealArray v = vector({1, 2, 3});
  BufferMark before = currentMark;
  RealArray r = scaledCopy(v, 2.0);
  EXPECT_EQ(currentMark.place.Realbuffer, before.place.Realbuffer);
  EXPECT_EQ(currentMark.place.Sizebuffer, before.place.Sizebuffer);
  EXPECT_EQ(savedMark.place.Realbuffer, initialMark.place.Realbuffer);
  EXPECT_EQ(r.data, before.place.Realbuffer);
  EXPECT_EQ(values(r), (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(functionStack, nullptr);
}

TEST_F(Marks, NestedCallsFollowingTheCopyRuleKeepTheirResults) {
  RealArray v = vector({1, 2, 3, 4, 5});
  RealArray own = RealVectorAlloc(5);  // the caller's temporary, before the call
  BufferMark before = currentMark;
  RealArrayAssign(own, sumOfScaled(v));
  EXPECT_EQ(currentMark.place.Realbuffer, before.place.Realbuffer);
  // Later allocations no longer touch the copy.
  RealArray later = RealArrayFill(RealVectorAlloc(20), -1.0);
  (void)later;
  EXPECT_EQ(values(own), (std::vector<double>{5, 10, 15, 20, 25}));
}

TEST_F(Marks, FatalErrorInsideAFunctionLeavesMarksUntilReset) {
  RealArray wrong = matrix(2, 2, {1, 2, 3, 4});
  BufferMark before = currentMark;
  fatal([&] { sumOfScaled(wrong); });  // scaledCopy assigns a 2x2 into a 2-vector
  EXPECT_NE(currentMark.place.Realbuffer, before.place.Realbuffer);
  Lines lines = captured::lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[3], "The stack of functions is:");
  EXPECT_EQ(lines[4], "scaledCopy");
  EXPECT_EQ(lines[5], "sumOfScaled");
  resetTemporaries();
  EXPECT_EQ(currentMark.place.Realbuffer, initialMark.place.Realbuffer);
}

}  // namespace
