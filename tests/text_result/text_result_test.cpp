// The text result file, byte for byte, on small hand-built descriptions
// whose values come from getters the test sets.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "record_builder.h"
#include "text_result_file.h"

namespace fs = std::filesystem;

namespace {

// The FMU behind the getters: values by value reference, and the calls.
struct Values {
  std::map<fmiValueReference, double> byReference;
  std::map<std::string, int> calls;
};

template <class T>
fmiStatus get(const char* function, fmiComponent c, const fmiValueReference vr[], size_t n,
              T value[]) {
  auto* values = static_cast<Values*>(c);
  ++values->calls[function];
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

TEST_F(TextResultFile, AFileRemovedDuringTheRunIsSkippedAndTheWriterStillReleased) {
  const fs::path path = scratch.file("Block_result.txt");
  ASSERT_EQ(text_result_open(&writer, builder.record(), path.c_str()), 1);
  text_result_start(&writer, sourceOf(&values), 0);
  fs::remove(path);
  text_result_row(&writer, 0.5);
  text_result_close(&writer, 1);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(text_result_is_open(&writer));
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
