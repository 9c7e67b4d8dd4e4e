// The text result file, byte for byte, on small hand-built descriptions
// whose values come from getters the test sets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "record_builder.h"
#include "text_result_file.h"

namespace fs = std::filesystem;

namespace {

// The FMU behind the getters: values by value reference, and the calls.
struct Values {
  std::map<fmiValueReference, double> byReference;
  std::map<std::string, int> calls;
  std::string failing;  // a getter that fails, writing nothing
};

template <class T>
fmiStatus get(const char* function, fmiComponent c, const fmiValueReference vr[], size_t n,
              T value[]) {
  auto* values = static_cast<Values*>(c);
  ++values->calls[function];
  if (values->failing == function) return fmiError;
  for (size_t k = 0; k < n; ++k) value[k] = static_cast<T>(values->byReference[vr[k]]);
  return fmiOK;
}

fmiStatus getReal(fmiComponent c, const fmiValueReference vr[], size_t n, fmiReal value[]) {
  return get("fmiGetReal", c, vr, n, value);
}
fmiStatus getInteger(fmiComponent c, const fmiValueReference vr[], size_t n, fmiInteger value[]) {
  return get("fmiGetInteger", c, vr, n, value);
}
fmiStatus getBoolean(fmiComponent c, const fmiValueReference vr[], size_t n, fmiBoolean value[]) {
  return get("fmiGetBoolean", c, vr, n, value);
}
fmiStatus getString(fmiComponent c, const fmiValueReference[], size_t, fmiString[]) {
  ++static_cast<Values*>(c)->calls["fmiGetString"];
  return fmiError;
}

ResultSource sourceOf(Values* values) {
  return ResultSource{values, getReal, getInteger, getBoolean, getString};
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "text_result_XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  ~Scratch() {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, ignored);
    fs::remove_all(folder_, ignored);
  }
  fs::path file(const char* name) const { return folder_ / name; }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

using A = RecordBuilder::Attribute;

// A variable of the given type element and attributes.
XmlElement* variable(RecordBuilder& b, int type, std::initializer_list<A> attributes,
                     std::initializer_list<A> typeAttributes = {}) {
  return b.element(elm_ScalarVariable, attributes, b.element(type, typeAttributes));
}

// Parameters with a continuous alias, a negated alias, a group whose later
// member is discrete, a value reference above the int range listed first
// among the Reals in description order, a description from a declared type,
// every recorded type, and a String variable that is not recorded.
void buildFixture(RecordBuilder& b) {
  b.addType(b.element(elm_Type, {{att_name, "Velocity"}, {att_description, "speed"}},
                      b.element(elm_RealType, {})));
  b.addVariable(variable(b, elm_Real, {{att_name, "big"}, {att_valueReference, "2147483648"}}));
  b.addVariable(variable(b, elm_Real, {{att_name, "x"}, {att_valueReference, "0"},
                                       {att_description, "position"}}));
  b.addVariable(variable(b, elm_Real, {{att_name, "k"}, {att_valueReference, "1"},
                                       {att_variability, "parameter"},
                                       {att_description, "spring constant"}}));
  b.addVariable(variable(b, elm_Real, {{att_name, "kAlias"}, {att_valueReference, "1"},
                                       {att_alias, "alias"}}));
  b.addVariable(variable(b, elm_Real, {{att_name, "v"}, {att_valueReference, "2"}},
                         {{att_declaredType, "Velocity"}}));
  b.addVariable(variable(b, elm_Real, {{att_name, "minusV"}, {att_valueReference, "2"},
                                       {att_alias, "negatedAlias"}}));
  b.addVariable(variable(b, elm_Integer, {{att_name, "n"}, {att_valueReference, "3"},
                                          {att_variability, "discrete"}}));
  b.addVariable(variable(b, elm_Boolean, {{att_name, "on"}, {att_valueReference, "4"},
                                          {att_variability, "discrete"}}));
  b.addVariable(variable(b, elm_Enumeration, {{att_name, "mode"}, {att_valueReference, "5"},
                                              {att_variability, "parameter"}}));
  b.addVariable(variable(b, elm_String, {{att_name, "a long string name"},
                                         {att_valueReference, "6"},
                                         {att_variability, "parameter"}}));
  b.addVariable(variable(b, elm_Real, {{att_name, "dAlias"}, {att_valueReference, "7"},
                                       {att_alias, "alias"}, {att_variability, "discrete"}}));
  b.addVariable(variable(b, elm_Real, {{att_name, "d"}, {att_valueReference, "7"}}));
}

std::string blanks(size_t n) { return std::string(n, ' '); }

const std::string fixtureHeader =
    "#1\n"
    "char Aclass(3,11)\n"
    "Atrajectory\n"
    "1.1\n"
    "\n"
    "char name(12,6)\n"
    "Time\nk\nkAlias\nmode\nx\nv\nminusV\nd\ndAlias\nbig\nn\non\n"
    "\n"
    "char description(12,15)\n"
    "Time in [s]\nspring constant\n\n\nposition\nspeed\n\n\n\n\n\n\n"
    "\n"
    "int dataInfo(12,4)\n"
    "0 1 0 -1 # Time\n"
    "1 2 0 -1 # k\n"
    "1 2 0 -1 # kAlias\n"
    "1 3 0 -1 # mode\n"
    "2 2 0 -1 # x\n"
    "2 3 0 -1 # v\n"
    "2 -3 0 -1 # minusV\n"
    "2 4 0 -1 # d\n"
    "2 4 0 -1 # dAlias\n"
    "2 5 0 -1 # big\n"
    "2 6 0 -1 # n\n"
    "2 7 0 -1 # on\n"
    "\n";

class TextResultFile : public ::testing::Test {
 protected:
  void SetUp() override {
    buildFixture(builder);
    values.byReference = {{0, 0.25}, {1, 4.5}, {2, -1.5}, {3, -7}, {4, 1}, {5, 2}, {7, 3},
                          {2147483648u, 1e-20}};
  }
  void TearDown() override { text_result_release(&writer); }

  RecordBuilder builder;
  Values values;
  Scratch scratch;
  TextTrajectoryWriter writer{};
};

const std::string wholeRun = fixtureHeader +
                             "float data_1(2,3)\n"
                             "0 4.5 2\n"
                             "1" + blanks(24) + " 4.5 2" + blanks(78 - 31) + "\n"
                             "\n"
                             "float data_2(3,7)" + blanks(60 - 17) + "\n"
                             "0 0.25 -1.5 3 1E-20 -7 1\n"
                             "0.5 0.333333333333 -1.5 3 1E-20 -7 1\n"
                             "1 123456789.123 -1.5 3 1E-20 -7 0\n";

// Start, two rows and the end, with values changing on the way.
void runWhole(TextTrajectoryWriter* writer, Values& values) {
  text_result_start(writer, sourceOf(&values), 0);
  text_result_row(writer, 0);
  values.byReference[0] = 1.0 / 3;
  text_result_row(writer, 0.5);
  values.byReference[0] = 123456789.123456;
  values.byReference[4] = 0;
  values.byReference[1] = 99;  // data_1 keeps the start values
  text_result_close(writer, 1);
}

TEST_F(TextResultFile, WholeRunByteForByte) {
  const fs::path path = scratch.file("Block_result.txt");
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  EXPECT_EQ(readAll(path), fixtureHeader);
  runWhole(&writer, values);
  EXPECT_EQ(readAll(path), wholeRun);
  EXPECT_FALSE(text_result_is_open(&writer));
  // One get call per type and matrix that has columns; Strings never.
  EXPECT_EQ(values.calls["fmiGetReal"], 2 + 3);
  EXPECT_EQ(values.calls["fmiGetInteger"], 2 + 3);
  EXPECT_EQ(values.calls["fmiGetBoolean"], 3);
  EXPECT_EQ(values.calls.count("fmiGetString"), 0u);
}

// Builds a German locale (decimal comma) into a temporary folder and
// switches the process to it; false when the machine cannot build locales.
bool useGermanLocale(const fs::path& folder) {
  const std::string command =
      "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8").string() + " 2>/dev/null";
  if (std::system(command.c_str()) != 0 && !fs::exists(folder / "de_DE.UTF-8")) return false;
  setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST_F(TextResultFile, NumbersKeepTheDecimalPointUnderAnotherLocale) {
  if (!useGermanLocale(scratch.folder())) GTEST_SKIP() << "no German locale can be built here";
  char comma[16];
  std::snprintf(comma, sizeof comma, "%g", 0.5);
  ASSERT_STREQ(comma, "0,5");
  const fs::path path = scratch.file("Block_result.txt");
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  runWhole(&writer, values);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(readAll(path), wholeRun);
}

TEST_F(TextResultFile, EndingWithoutCloseLeavesTheReservationsAndFreesTheWriter) {
  const fs::path path = scratch.file("Block_result.txt");
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  text_result_start(&writer, sourceOf(&values), 0);
  text_result_row(&writer, 0);
  text_result_release(&writer);
  EXPECT_EQ(readAll(path), fixtureHeader + "float data_1(2,3)\n0 4.5 2\n" + blanks(25) + " 4.5 2" +
                               blanks(47) + "\n\n" + blanks(60) + "\n" +
                               "0 0.25 -1.5 3 1E-20 -7 1\n");
  EXPECT_EQ(writer.path, nullptr);
  EXPECT_EQ(writer.valueBuffer, nullptr);
  text_result_row(&writer, 1);  // a released writer does nothing
  text_result_close(&writer, 1);
}

TEST_F(TextResultFile, RowsBeforeDataOneAreNotWritten) {
  const fs::path path = scratch.file("Block_result.txt");
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  text_result_row(&writer, 0);
  text_result_close(&writer, 0);
  EXPECT_EQ(readAll(path), fixtureHeader);
}

// The writer's failure for the file, the time and the reason following.
std::string writeFailure(const fs::path& path, const std::string& atTime) {
  return "Could not write the result file \"" + path.string() + "\" " + atTime;
}

const std::string changed = "the file was changed by another program";

// What another program may do to the file between two rows: the next row
// is refused with the reason, nothing more is written, and what the other
// program left is left alone.
TEST_F(TextResultFile, AFileChangedByAnotherProgramStopsTheWritesAndIsLeftAlone) {
  struct Case {
    const char* what;
    void (*act)(const fs::path&);
    std::string reason;
  } cases[] = {
      {"removed", [](const fs::path& p) { fs::remove(p); }, "No such file or directory"},
      {"truncated", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "other\n"; },
       changed},
      {"extended", [](const fs::path& p) { std::ofstream(p, std::ios::app) << "x"; }, changed},
      {"replaced",
       [](const fs::path& p) {
         const fs::path other = p.string() + ".new";
         fs::copy_file(p, other);  // the same bytes, another file
         fs::rename(other, p);
       },
       changed},
  };
  for (const Case& c : cases) {
    const fs::path path = scratch.file("Block_result.txt");
    ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
    ASSERT_TRUE(text_result_start(&writer, sourceOf(&values), 0));
    ASSERT_TRUE(text_result_row(&writer, 0));
    c.act(path);
    const std::string left = fs::exists(path) ? readAll(path) : "";
    std::string failure;
    EXPECT_FALSE(text_result_row(&writer, 0.5, &failure)) << c.what;
    EXPECT_EQ(failure, writeFailure(path, "at t = 0.5: " + c.reason)) << c.what;
    EXPECT_TRUE(text_result_row(&writer, 0.75));  // reported once; nothing more written
    EXPECT_TRUE(text_result_close(&writer, 1));
    EXPECT_EQ(fs::exists(path) ? readAll(path) : "", left) << c.what;
    EXPECT_FALSE(text_result_is_open(&writer));
    fs::remove(path);
  }
}

// Two writers of one file name: the first to write after the other's new
// header stops; the other's file is whole and its own.
TEST_F(TextResultFile, ASecondWriterOfTheSameFileStopsTheFirst) {
  const fs::path path = scratch.file("Block_result.txt");
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  ASSERT_TRUE(text_result_start(&writer, sourceOf(&values), 0));
  ASSERT_TRUE(text_result_row(&writer, 0));
  TextTrajectoryWriter second{};
  Values secondValues = values;
  ASSERT_EQ(text_result_open(&second, builder.record(), path.c_str()), 1);
  std::string failure;
  EXPECT_FALSE(text_result_row(&writer, 0.5, &failure));
  EXPECT_EQ(failure, writeFailure(path, "at t = 0.5: " + changed));
  EXPECT_TRUE(text_result_close(&writer, 0.5));
  runWhole(&second, secondValues);
  EXPECT_EQ(readAll(path), wholeRun);
}

// A second writer that empties the file and writes it up again to exactly
// the size the first left, with rows of its own: the first still finds the
// file changed, and appends nothing to rows that are not its own.
TEST_F(TextResultFile, AFileWrittenUpToTheSameSizeByAnotherWriterIsChanged) {
  const fs::path path = scratch.file("Block_result.txt");
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  ASSERT_TRUE(text_result_start(&writer, sourceOf(&values), 0));
  ASSERT_TRUE(text_result_row(&writer, 0));
  const auto firstSize = fs::file_size(path);
  TextTrajectoryWriter second{};
  Values secondValues = values;
  secondValues.byReference[0] = 0.75;  // as long as the first's 0.25
  ASSERT_EQ(text_result_open(&second, builder.record(), path.c_str()), 1);
  ASSERT_TRUE(text_result_start(&second, sourceOf(&secondValues), 0));
  ASSERT_TRUE(text_result_row(&second, 0));
  ASSERT_EQ(fs::file_size(path), firstSize);
  const std::string secondFile = readAll(path);
  ASSERT_NE(secondFile.find("0 0.75 -1.5"), std::string::npos);
  std::string failure;
  EXPECT_FALSE(text_result_row(&writer, 0.5, &failure));
  EXPECT_EQ(failure, writeFailure(path, "at t = 0.5: " + changed));
  EXPECT_TRUE(text_result_close(&writer, 1));
  EXPECT_EQ(readAll(path), secondFile);
  text_result_release(&second);
}

// Another writer of the file holding its lock, in the middle of a write of
// its own: a row waits for it and then finds the file changed, and a new
// writer waits before it empties the file.
TEST_F(TextResultFile, WritesWaitForTheLockOfAnotherWriter) {
  const fs::path path = scratch.file("Block_result.txt");
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  ASSERT_TRUE(text_result_start(&writer, sourceOf(&values), 0));
  const std::string started = readAll(path);
  // Runs the call in a thread while another descriptor holds the lock; the
  // file as the call found it during that time.
  auto underLock = [&](auto call, auto whileLocked) {
    const int other = ::open(path.c_str(), O_RDWR);
    EXPECT_GE(other, 0);
    EXPECT_EQ(::flock(other, LOCK_EX), 0);
    std::thread waiting(call);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string seen = readAll(path);
    whileLocked(other);
    ::flock(other, LOCK_UN);
    waiting.join();
    ::close(other);
    return seen;
  };
  std::string failure;
  bool written = true;
  const std::string seen = underLock([&] { written = text_result_row(&writer, 0.5, &failure); },
                                     [](int fd) {
                                       EXPECT_EQ(::ftruncate(fd, 0), 0);
                                       EXPECT_EQ(::write(fd, "other\n", 6), 6);
                                     });
  EXPECT_EQ(seen, started) << "written while another writer held the lock";
  EXPECT_FALSE(written);
  EXPECT_EQ(failure, writeFailure(path, "at t = 0.5: " + changed));
  EXPECT_TRUE(text_result_close(&writer, 1));
  EXPECT_EQ(readAll(path), "other\n");

  int opened = 0;
  EXPECT_EQ(underLock([&] { opened = text_result_open(&writer, builder.record(), path.c_str()); },
                      [](int) {}),
            "other\n")
      << "emptied while another writer held the lock";
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(readAll(path), fixtureHeader);
}

// The soft file-size limit for as long as it lives; writes beyond it fail
// with EFBIG instead of a signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
  bool ok_ = false;
};

const std::string data1AtStart = "float data_1(2,3)\n0 4.5 2\n";
const std::string firstRow = "0 0.25 -1.5 3 1E-20 -7 1\n";
// Where data_2's rows begin: after row 2 of data_1 (3 columns of 26), the
// empty line and the 61 characters of the data_2 header line.
const std::size_t rowsStart = fixtureHeader.size() + data1AtStart.size() + 78 + 2 + 61;
// A file finished after its first data_2 row: data_1 ends at that row's time.
const std::string fileOfTheFirstRow = fixtureHeader + data1AtStart + "0" + blanks(24) + " 4.5 2" +
                                      blanks(47) + "\n\n" + "float data_2(1,7)" + blanks(43) +
                                      "\n" + firstRow;

// A full disk in the middle of a row: the row is refused with the system's
// reason, and the file ends with the complete rows, which its header
// counts, data_1 ending at the time of the last of them.
TEST_F(TextResultFile, ALimitReachedInARowLeavesTheCompleteRowsCounted) {
  const fs::path path = scratch.file("Block_result.txt");
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  std::string failure;
  {
    FileSizeLimit limit(rowsStart + firstRow.size() + 10);
    ASSERT_TRUE(limit.ok());
    ASSERT_TRUE(text_result_start(&writer, sourceOf(&values), 0));
    ASSERT_TRUE(text_result_row(&writer, 0));
    values.byReference[0] = 1.0 / 3;
    EXPECT_FALSE(text_result_row(&writer, 0.5, &failure));
    EXPECT_EQ(fs::file_size(path), rowsStart + firstRow.size() + 10);  // cut in the row
    EXPECT_TRUE(text_result_row(&writer, 0.75));
    EXPECT_TRUE(text_result_close(&writer, 1));
  }
  EXPECT_EQ(failure, writeFailure(path, "at t = 0.5: File too large"));
  EXPECT_EQ(readAll(path), fileOfTheFirstRow);
}

// The limit reached in data_1, or the final row, at the end of the run.
TEST_F(TextResultFile, ALimitReachedInDataOneOrTheFinalRowIsReported) {
  const fs::path path = scratch.file("Block_result.txt");
  struct Case {
    std::size_t limit;
    bool startFails;
    std::string failure, file;
  } cases[] = {
      {fixtureHeader.size() + 20, true, "at t = 0: File too large", fixtureHeader},
      {rowsStart + firstRow.size() + 3, false, "at t = 1: File too large", fileOfTheFirstRow},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
    std::string failure;
    {
      FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.ok());
      EXPECT_EQ(text_result_start(&writer, sourceOf(&values), 0, &failure), !c.startFails);
      EXPECT_EQ(text_result_row(&writer, 0, &failure), true);
      EXPECT_EQ(text_result_close(&writer, 1, &failure), c.startFails);
    }
    EXPECT_EQ(failure, writeFailure(path, c.failure));
    EXPECT_EQ(readAll(path), c.file) << c.limit;
  }
}

// A getter that fails while a row is filled is a failure of that row: no
// row of stale values is written, and the file ends with the rows before.
TEST_F(TextResultFile, AFailingGetterStopsTheRowsInsteadOfWritingOldValues) {
  const fs::path path = scratch.file("Block_result.txt");
  for (const char* getter : {"fmiGetReal", "fmiGetInteger", "fmiGetBoolean"}) {
    ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
    values.failing.clear();
    ASSERT_TRUE(text_result_start(&writer, sourceOf(&values), 0));
    ASSERT_TRUE(text_result_row(&writer, 0));
    values.failing = getter;
    std::string failure;
    EXPECT_FALSE(text_result_row(&writer, 0.5, &failure));
    EXPECT_EQ(failure, writeFailure(path, "at t = 0.5: " + std::string(getter) + " failed"));
    EXPECT_TRUE(text_result_close(&writer, 1));
    EXPECT_EQ(readAll(path), fileOfTheFirstRow) << getter;
  }
  // A getter failing in data_1 leaves the header alone.
  values.failing = "fmiGetInteger";
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  std::string failure;
  EXPECT_FALSE(text_result_start(&writer, sourceOf(&values), 0, &failure));
  EXPECT_EQ(failure, writeFailure(path, "at t = 0: fmiGetInteger failed"));
  EXPECT_TRUE(text_result_close(&writer, 1));
  EXPECT_EQ(readAll(path), fixtureHeader);
}

TEST(TextResultFileShapes, OnlyStringsAndAllContinuousRecordTheTimeAlone) {
  Scratch scratch;
  RecordBuilder strings;
  strings.addVariable(variable(strings, elm_String, {{att_name, "s"}, {att_valueReference, "0"}}));
  RecordBuilder none;  // no variable list at all
  for (RecordBuilder* b : {&strings, &none}) {
    TextTrajectoryWriter writer{};
    const fs::path path = scratch.file("S_result.txt");
    ASSERT_EQ(text_result_open(&writer, b->record(), path.c_str()), 1);
    Values values;
    text_result_start(&writer, sourceOf(&values), 0.5);
    text_result_row(&writer, 0.5);
    text_result_close(&writer, 2);
    EXPECT_EQ(readAll(path),
              "#1\nchar Aclass(3,11)\nAtrajectory\n1.1\n\n"
              "char name(1,4)\nTime\n\n"
              "char description(1,11)\nTime in [s]\n\n"
              "int dataInfo(1,4)\n0 1 0 -1 # Time\n\n"
              "float data_1(2,1)\n0.5\n2" + blanks(25) + "\n\n"
              "float data_2(2,1)" + blanks(43) + "\n0.5\n2\n");
    EXPECT_TRUE(values.calls.empty());
  }
}

TEST(TextResultFileShapes, HeaderThatCannotBeWrittenLeavesNoFile) {
  Scratch scratch;
  RecordBuilder b;
  buildFixture(b);
  TextTrajectoryWriter writer{};
  // A folder that does not exist.
  const fs::path missing = scratch.file("no such folder") / "B_result.txt";
  EXPECT_EQ(text_result_open(&writer, b.record(), missing.c_str()), 0);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(text_result_is_open(&writer));
  EXPECT_EQ(text_result_open(&writer, nullptr, scratch.file("x").c_str()), 0);
}

TEST(TextResultFileName, MakesEveryUnsafeCharacterOfTheBlockNameAnUnderscore) {
  struct Case {
    const char* blockName;
    const char* fileName;
  } cases[] = {
      {"Ambrell", "Ambrell_result.txt"},
      {"model/FMU block", "model_FMU_block_result.txt"},
      {"../../etc/passwd", ".._.._etc_passwd_result.txt"},
      {"/", "__result.txt"},
      {"/abs\\path:*?", "_abs_path____result.txt"},
      {"v1.2-x_y", "v1.2-x_y_result.txt"},
      {"", "_result.txt"},
      {"caf\xc3\xa9", "caf__result.txt"},           // one character, two bytes
      {"\xe2\x82\xac\xe2\x82\xac", "___result.txt"},  // two characters of three bytes
      {"a\x80", "a__result.txt"},                  // a stray continuation byte is one too
  };
  for (const Case& c : cases) {
    char name[64];
    EXPECT_TRUE(result_file_name(c.blockName, name, sizeof name)) << c.blockName;
    EXPECT_STREQ(name, c.fileName) << c.blockName;
  }
  char small[8];
  EXPECT_FALSE(result_file_name("Ambrell", small, sizeof small));
  EXPECT_STREQ(small, "Ambrell");
}

}  // namespace
