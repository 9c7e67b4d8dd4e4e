// Extracting an FMU archive. Entry names come from outside: a name with a
// ".." component or an absolute path could write outside the folder, so
// such an archive is refused as a whole.
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "fmi_host.h"

namespace fmihost {
namespace {

bool safeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() > 1 && name[1] == ':') return false;  // drive letter
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool extractEntry(zip_t* archive, zip_uint64_t index, const std::filesystem::path& target,
                  std::string& error) {
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(archive, index, 0, &info) != 0) {
    error = zip_strerror(archive);
    return false;
  }
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0),
                                                          zip_fclose);
  if (!file) {
    error = zip_strerror(archive);
    return false;
  }
  std::error_code fsError;
  std::filesystem::create_directories(target.parent_path(), fsError);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  char buffer[1 << 16];
  zip_int64_t n;
  while ((n = zip_fread(file.get(), buffer, sizeof buffer)) > 0)
    out.write(buffer, static_cast<std::streamsize>(n));
  if (n < 0 || !out) {
    error = "cannot extract " + target.string();
    return false;
  }
  return true;
}

}  // namespace

bool unzipArchive(const std::string& zipPath, const std::string& folder, std::string& error) {
  int code = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    zip_error_t why;
    zip_error_init_with_code(&why, code);
    error = "cannot open " + zipPath + ": " + zip_error_strerror(&why);
    zip_error_fini(&why);
    return false;
  }
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  bool ok = true;
  for (zip_int64_t i = 0; ok && i < entries; ++i) {
    const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    std::string name = raw ? raw : "";
    if (!safeEntryName(name)) {
      error = "refused archive entry \"" + name + "\" in " + zipPath;
      ok = false;
    }
  }
  std::error_code fsError;
  for (zip_int64_t i = 0; ok && i < entries; ++i) {
    std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    std::filesystem::path target = std::filesystem::path(folder) / name;
    if (name.back() == '/' || name.back() == '\\')
      ok = std::filesystem::create_directories(target, fsError) || !fsError;
    else
      ok = extractEntry(archive, static_cast<zip_uint64_t>(i), target, error);
  }
  if (!ok && error.empty()) error = "cannot extract " + zipPath;
  zip_discard(archive);
  return ok;
}

}  // namespace fmihost
