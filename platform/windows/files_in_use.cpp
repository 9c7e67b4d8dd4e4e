#include "files_in_use.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct Held {
  void* handle;
  fs::path file;
};

struct Registry {
  std::vector<Held> held;
  std::vector<fs::path> waiting;  // folders to remove once nothing inside is held
  ~Registry();
};

// Set when the registry is gone; plain, so it stays readable for readers
// that let go of their folders from exit handlers after that.
bool ended = false;

Registry& registry() {
  static Registry r;
  return r;
}

fs::path absoluteOf(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::path() : canonical;
}

bool isInside(const fs::path& file, const fs::path& folder) {
  auto [f, d] = std::mismatch(file.begin(), file.end(), folder.begin(), folder.end());
  return d == folder.end() && f != file.end();
}

bool inUse(const fs::path& folder) {
  const auto& held = registry().held;
  return std::any_of(held.begin(), held.end(),
                     [&](const Held& h) { return isInside(h.file, folder); });
}

void removeNow(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
}

void removeUnused() {
  auto& waiting = registry().waiting;
  for (auto it = waiting.begin(); it != waiting.end();) {
    if (!inUse(*it)) {
      removeNow(*it);
      it = waiting.erase(it);
    } else {
      ++it;
    }
  }
}

// The process ends, or this library is unloaded, which no MEX file that
// has a library loaded lets happen: no library runs any more.
Registry::~Registry() {
  ended = true;
  for (const fs::path& folder : waiting) removeNow(folder);
}
}  // namespace

void hold_library_file(void* handle, const char* file) {
  if (ended || handle == nullptr || file == nullptr) return;
  fs::path path = absoluteOf(file);
  if (!path.empty()) registry().held.push_back({handle, path});
}

void release_library_file(void* handle) {
  if (ended) return;
  auto& held = registry().held;
  auto found =
      std::find_if(held.begin(), held.end(), [&](const Held& h) { return h.handle == handle; });
  if (found == held.end()) return;
  held.erase(found);
  removeUnused();
}

void remove_folder_when_unused(const fs::path& folder) {
  if (ended) {
    removeNow(folder);
    return;
  }
  fs::path path = absoluteOf(folder);
  if (path.empty()) return;
  registry().waiting.push_back(path);
  removeUnused();
}
