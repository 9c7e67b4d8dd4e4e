// Reading an FMU archive: extraction into a working folder of its own,
// refusal of entries that would land outside it or of more bytes than the
// size budget allows, and no leftovers when anything fails.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "fmu_archive.h"
#include "fmu_reader.h"
#include "private_tmpdir.h"
#include "working_folders.h"

namespace fs = std::filesystem;

namespace {

const std::string goodXml =
    R"(<fmiModelDescription modelIdentifier="M" guid="{g}"><ModelVariables>)"
    R"(<ScalarVariable name="x" valueReference="1"><Real/></ScalarVariable>)"
    R"(</ModelVariables></fmiModelDescription>)";
const std::string libraryBytes(200, 'L');

struct Entry {
  std::string name;
  std::string data;  // ignored for folder entries (names ending in '/')
};

void writeZip(const fs::path& file, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const Entry& e : entries) {
    if (e.name.back() == '/') {
      ASSERT_GE(zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8), 0);
      continue;
    }
    zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    const zip_int64_t index = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << e.name;
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// The bytes of everything under `folder`.
std::uintmax_t bytesUnder(const fs::path& folder) {
  std::uintmax_t total = 0;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) total += item.file_size();
  }
  return total;
}

// An entry whose central-directory record is rewritten to declare
// `declaredSize` uncompressed bytes (as zip64), whatever it really holds.
struct LyingEntry {
  std::string name;
  std::string data;
  std::uint64_t declaredSize;
};

constexpr zip_uint16_t placeholderField = 0x7a7a;

void putLittleEndian(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}
unsigned littleEndian16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// libzip writes true sizes and refuses to set a zip64 field itself, so each
// lying entry gets an 8-byte placeholder field in its central record, which
// is then turned into the zip64 field carrying the declared size.
void writeLyingZip(const fs::path& file, const std::vector<LyingEntry>& entries) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  const zip_uint8_t placeholder[8] = {};
  for (const LyingEntry& e : entries) {
    zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    const zip_int64_t index = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << e.name;
    ASSERT_EQ(zip_file_extra_field_set(z, static_cast<zip_uint64_t>(index), placeholderField,
                                       ZIP_EXTRA_FIELD_NEW, placeholder, 8, ZIP_FL_CENTRAL),
              0);
  }
  ASSERT_EQ(zip_close(z), 0);

  std::string bytes = readBytes(file);
  std::size_t patched = 0;
  for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
       at = bytes.find("PK\x01\x02", at + 4)) {
    const unsigned nameLength = littleEndian16(bytes, at + 28);
    const unsigned extraLength = littleEndian16(bytes, at + 30);
    const std::string name = bytes.substr(at + 46, nameLength);
    for (const LyingEntry& e : entries) {
      if (e.name != name) continue;
      putLittleEndian(bytes, at + 24, 0xffffffffu, 4);  // the size is in the zip64 field
      for (std::size_t f = at + 46 + nameLength; f + 4 <= at + 46 + nameLength + extraLength;
           f += 4 + littleEndian16(bytes, f + 2)) {
        if (littleEndian16(bytes, f) != placeholderField) continue;
        putLittleEndian(bytes, f, 0x0001, 2);
        putLittleEndian(bytes, f + 4, e.declaredSize, 8);
        ++patched;
      }
    }
  }
  ASSERT_EQ(patched, entries.size());
  writeBytes(file, bytes);
}

class Archive : public PrivateTmpdir {
 protected:
  bool workIsEmpty() const { return fs::is_empty(work); }

  std::vector<Entry> goodEntries() const {
    return {{"modelDescription.xml", goodXml},
            {"binaries/", ""},
            {"binaries/linux64/M.so", libraryBytes},
            {"documentation/index.html", "<html/>"}};
  }
};

TEST_F(Archive, UnzipsIntoANewFolderAndParses) {
  const fs::path fmu = root / "dir with spaces" / "\xC3\xBCn\xC3\xAF" / "M.fmu";
  fs::create_directories(fmu.parent_path());
  writeZip(fmu, goodEntries());

  FmuReading first;
  FmuReading second;
  std::string error;
  ASSERT_TRUE(read_fmu(fmu.string(), first, error)) << error;
  ASSERT_TRUE(read_fmu(fmu.string(), second, error)) << error;
  EXPECT_NE(first.folder, second.folder);
  EXPECT_EQ(first.folder.parent_path(), work);
  EXPECT_EQ(readBytes(first.folder / "binaries/linux64/M.so"), libraryBytes);
  EXPECT_TRUE(fs::is_regular_file(first.folder / "documentation/index.html"));
  set_name_tables(first.description->record());
  EXPECT_STREQ(get_attribute(first.description->record()->root, att_modelIdentifier), "M");
}

TEST_F(Archive, RefusesEntriesOutsideTheWorkingFolderOrOnItsMarker) {
  const fs::path outside = root / "outside";
  const char* const leaves = "outside the working folder";
  const char* const onMarker = "would replace the working folder's session marker";
  const struct {
    std::string name;
    const char* error;
  } cases[] = {
      {"../evil", leaves},
      {"binaries/../../evil", leaves},
      {"..\\evil", leaves},
      {"a\\..\\..\\evil", leaves},
      {(outside / "evil").string(), leaves},
      {"\\evil", leaves},
      {"C:/evil", leaves},
      {"..", leaves},
      {sessionMarkerName, onMarker},
      {std::string("./") + sessionMarkerName, onMarker},
      {std::string("binaries/.//./../") + sessionMarkerName, leaves},
      {std::string(".//") + sessionMarkerName, onMarker},
  };
  for (const auto& c : cases) {
    std::vector<Entry> entries = goodEntries();
    entries.push_back({c.name, "x"});
    const fs::path fmu = root / "bad.fmu";
    writeZip(fmu, entries);
    FmuReading reading;
    std::string error;
    EXPECT_FALSE(read_fmu(fmu.string(), reading, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(workIsEmpty()) << c.name;
    EXPECT_FALSE(fs::exists(root / "evil")) << c.name;
    EXPECT_FALSE(fs::exists(outside)) << c.name;
  }
}

TEST_F(Archive, BadArchivesFailCleanly) {
  const fs::path good = root / "good.fmu";
  writeZip(good, goodEntries());
  const std::string goodBytes = readBytes(good);
  std::string damaged = goodBytes;
  damaged[damaged.find(libraryBytes) + 10] = 'X';  // the stored bytes no longer match their CRC

  auto withXml = [&](const std::string& xml) {
    std::vector<Entry> entries = goodEntries();
    entries[0].data = xml;
    return entries;
  };
  struct Case {
    const char* what;
    std::string bytes;  // written as the file when entries is empty
    std::vector<Entry> entries;
    const char* expectedError;
  };
  const Case cases[] = {
      {"text file", "just text", {}, "not a readable zip archive"},
      {"empty file", "", {}, "not a readable zip archive"},
      {"truncated", goodBytes.substr(0, goodBytes.size() / 2), {}, "not a readable zip archive"},
      {"damaged entry", damaged, {}, "damaged"},
      {"no description", "", {{"binaries/linux64/M.so", "x"}}, "no modelDescription.xml"},
      {"malformed XML", "", withXml("<fmiModelDescription"), "modelDescription.xml: malformed XML"},
      {"hostile XML", "", withXml("<!DOCTYPE a [<!ENTITY b \"c\">]><fmiModelDescription/>"),
       "document type declaration"},
      {"identifier with a path", "",
       withXml(R"(<fmiModelDescription modelIdentifier="../M" guid="g"/>)"),
       "modelIdentifier is missing or not a C identifier"},
      {"no identifier", "", withXml(R"(<fmiModelDescription guid="g"/>)"), "modelIdentifier"},
      {"no guid", "", withXml(R"(<fmiModelDescription modelIdentifier="M"/>)"), "guid is missing"},
  };
  for (const Case& c : cases) {
    const fs::path fmu = root / "case.fmu";
    if (c.entries.empty()) {
      writeBytes(fmu, c.bytes);
    } else {
      writeZip(fmu, c.entries);
    }
    FmuReading reading;
    std::string error;
    EXPECT_FALSE(read_fmu(fmu.string(), reading, error)) << c.what;
    EXPECT_NE(error.find(c.expectedError), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(workIsEmpty()) << c.what;
  }

  FmuReading reading;
  std::string error;
  EXPECT_FALSE(read_fmu((root / "missing.fmu").string(), reading, error));
  EXPECT_TRUE(workIsEmpty());
}

// The budget holds whatever the directory declares: sizes that would wrap a
// 64-bit sum, sizes that exceed it alone or together, and an entry holding
// more than it declares. The refusal comes before the payload is written
// (which inflates to many megabytes from a few kilobytes), and read_fmu
// leaves no folder behind.
TEST_F(Archive, TheSizeBudgetHoldsWhateverTheDirectoryDeclares) {
  const std::string payload(16 << 20, '\0');
  const std::uint64_t budget = std::uint64_t{1} << 30;
  const std::uint64_t xmlSize = goodXml.size();
  struct Case {
    const char* what;
    std::vector<LyingEntry> entries;
    const char* expectedError;
    std::uintmax_t mostBytesWritten;
  };
  const Case cases[] = {
      {"second size wraps the sum",
       {{"modelDescription.xml", goodXml, xmlSize},
        {"binaries/linux64/M.so", payload, 0 - xmlSize + 16}},
       "more than 1 GiB",
       0},
      {"one entry over the budget",
       {{"modelDescription.xml", goodXml, xmlSize}, {"binaries/linux64/M.so", payload, budget}},
       "more than 1 GiB",
       0},
      {"two entries over the budget together",
       {{"a.bin", payload, budget / 2 + 1}, {"b.bin", payload, budget / 2}},
       "more than 1 GiB",
       0},
      {"entry larger than declared",
       {{"modelDescription.xml", goodXml, xmlSize}, {"binaries/linux64/M.so", payload, 1000}},
       "binaries/linux64/M.so",
       xmlSize + 1000},
  };
  for (const Case& c : cases) {
    const fs::path fmu = root / "lying.fmu";
    writeLyingZip(fmu, c.entries);
    ASSERT_LT(fs::file_size(fmu), 200000u) << c.what;

    const fs::path folder = root / "extracted";
    fs::create_directories(folder);
    std::string error;
    EXPECT_FALSE(extract_fmu(fmu.string(), folder, error)) << c.what;
    EXPECT_NE(error.find(c.expectedError), std::string::npos) << c.what << ": " << error;
    EXPECT_LE(bytesUnder(folder), c.mostBytesWritten) << c.what;
    fs::remove_all(folder);

    FmuReading reading;
    EXPECT_FALSE(read_fmu(fmu.string(), reading, error)) << c.what;
    EXPECT_NE(error.find(c.expectedError), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(workIsEmpty()) << c.what;
  }
}

}  // namespace
