#include "fmu_archive.h"

#include "working_folders.h"

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// No FMU of ours comes near this; it stops an archive that inflates without end.
constexpr std::uint64_t maxExtractedBytes = std::uint64_t{1} << 30;

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Relative, and never above the folder: no leading separator, no drive
// letter, no ".." component (either separator counts, as on Windows).
bool isSafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

std::string zipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

bool extractEntry(zip_t* archive, zip_uint64_t index, const std::string& name, zip_uint64_t size,
                  const fs::path& target, std::string& error) {
  std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, index, 0));
  if (!in) {
    error = "cannot read the entry \"" + name + "\": " + zip_strerror(archive);
    return false;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write \"" + target.string() + "\"";
    return false;
  }
  std::vector<char> buffer(1 << 16);
  zip_uint64_t total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(in.get(), buffer.data(), buffer.size());
    if (got < 0) {
      error = "the entry \"" + name + "\" is damaged: " + zip_file_strerror(in.get());
      return false;
    }
    if (got == 0) break;
    total += static_cast<zip_uint64_t>(got);
    if (total > size) {
      error = "the entry \"" + name + "\" is larger than the archive says";
      return false;
    }
    out.write(buffer.data(), got);
  }
  if (total != size) {
    error = "the entry \"" + name + "\" is truncated";
    return false;
  }
  out.close();
  if (!out) {
    error = "cannot write \"" + target.string() + "\"";
    return false;
  }
  return true;
}

}  // namespace

bool extract_fmu(const std::string& archivePath, const fs::path& folder, std::string& error) {
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    error = "not a readable zip archive (" + zipErrorText(code) + ")";
    return false;
  }
  // The whole directory is checked before anything is written. Each entry's
  // declared size is taken out of what is left of the budget (so huge sizes
  // cannot wrap a sum), and extractEntry never writes more than that size:
  // the archive as a whole never writes more than the budget.
  struct Planned {
    std::string name;
    zip_uint64_t size;
  };
  std::vector<Planned> entries;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  std::uint64_t budgetLeft = maxExtractedBytes;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
        (st.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE)) != (ZIP_STAT_NAME | ZIP_STAT_SIZE)) {
      error = "cannot read the archive's directory: " + std::string(zip_strerror(archive.get()));
      return false;
    }
    std::string name = st.name;
    if (!isSafeEntryName(name)) {
      error = "the entry \"" + name + "\" would be written outside the working folder";
      return false;
    }
    // "./" and doubled separators name the same file.
    if (fs::path(name).lexically_normal() == fs::path(sessionMarkerName)) {
      error = "the entry \"" + name + "\" would replace the working folder's session marker";
      return false;
    }
    if (st.size > budgetLeft) {
      error = "the archive unpacks to more than 1 GiB";
      return false;
    }
    budgetLeft -= st.size;
    entries.push_back({std::move(name), st.size});
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& name = entries[i].name;
    const fs::path target = folder / fs::path(name);
    std::error_code ec;
    const bool isDirectory = name.back() == '/' || name.back() == '\\';
    fs::create_directories(isDirectory ? target : target.parent_path(), ec);
    if (ec) {
      error = "cannot create a folder for \"" + name + "\": " + ec.message();
      return false;
    }
    if (!isDirectory && !extractEntry(archive.get(), i, name, entries[i].size, target, error))
      return false;
  }
  return true;
}

bool read_text_file(const fs::path& file, std::size_t limit, std::string& text,
                    std::string& error) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) {
    error = "cannot read \"" + file.filename().string() + "\"";
    return false;
  }
  if (size > limit) {
    error = "\"" + file.filename().string() + "\" is too large";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  text.assign(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
    error = "cannot read \"" + file.filename().string() + "\"";
    return false;
  }
  return true;
}
