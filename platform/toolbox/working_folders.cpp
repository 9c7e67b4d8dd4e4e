#include "working_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* folderPrefix = "fmu_";
constexpr std::size_t randomPart = 6;  // mkdtemp's XXXXXX

// Who made a folder: a process is known by its pid together with its start
// time (clock ticks since boot), since pids are reused; the namespace
// tells whose pids these are, and the boot id on which machine and boot:
// a namespace's number alone is the same on every machine (the initial
// one's always is), and a TMPDIR may be shared between machines.
struct Session {
  long pid = 0;
  unsigned long long start = 0;
  std::string pidNamespace;
  std::string boot;
};

enum class Liveness { Alive, Ended, Unknown };

fs::path temporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

// The state and start time of a process from /proc/<pid>/stat: the fields
// after the command's closing parenthesis, the state first, the start time
// the 20th.
Liveness readProcess(long pid, char* state, unsigned long long* start) {
  const std::string file = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ESRCH ? Liveness::Ended : Liveness::Unknown;
  char buffer[1024];
  const ssize_t got = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (got <= 0) return Liveness::Unknown;
  const std::string text(buffer, static_cast<std::size_t>(got));
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return Liveness::Unknown;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int k = 0; k < 20 && (fields >> field); ++k) {
    if (k == 0) *state = field[0];
    if (k == 19) {
      char* end = nullptr;
      *start = std::strtoull(field.c_str(), &end, 10);
      return *end == '\0' ? Liveness::Alive : Liveness::Unknown;
    }
  }
  return Liveness::Unknown;
}

std::string pidNamespace() {
  std::error_code ec;
  const fs::path target = fs::read_symlink("/proc/self/ns/pid", ec);
  return ec ? std::string() : target.string();
}

// The kernel's id of this boot, a UUID; empty when it cannot be read.
std::string bootId() {
  char buffer[64] = {};
  const int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string();
  const ssize_t got = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  std::string id(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  while (!id.empty() && id.back() == '\n') id.pop_back();
  return id.size() == 36 && id.find_first_not_of("0123456789abcdef-") == std::string::npos
             ? id
             : std::string();
}

bool thisSession(Session* session) {
  char state = '?';
  session->pid = static_cast<long>(getpid());
  session->pidNamespace = pidNamespace();
  session->boot = bootId();
  return readProcess(session->pid, &state, &session->start) == Liveness::Alive &&
         !session->pidNamespace.empty() && !session->boot.empty();
}

std::string markerText(const Session& s) {
  return "morvelt session " + std::to_string(s.pid) + " " + std::to_string(s.start) + " " +
         s.pidNamespace + " " + s.boot + "\n";
}

// The marker of a folder: a plain file (never followed through a link) of
// exactly the form markerText writes.
bool readMarker(const fs::path& folder, Session* session) {
  const int fd = open((folder / sessionMarkerName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  char buffer[256];
  ssize_t got = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (got <= 0) return false;
  buffer[got] = '\0';
  char space[128];
  char boot[64];
  int used = 0;
  if (std::sscanf(buffer, "morvelt session %ld %llu %127s %63s%n", &session->pid,
                  &session->start, space, boot, &used) != 4 ||
      session->pid <= 0)
    return false;
  session->pidNamespace = space;
  session->boot = boot;
  return std::strcmp(buffer + used, "\n") == 0;
}

Liveness liveness(const Session& s) {
  char state = '?';
  unsigned long long start = 0;
  const Liveness process = readProcess(s.pid, &state, &start);
  if (process != Liveness::Alive) return process;
  if (start != s.start || state == 'Z' || state == 'X') return Liveness::Ended;
  return Liveness::Alive;
}

bool isWorkingFolderName(const std::string& name) {
  if (name.size() != std::strlen(folderPrefix) + randomPart || name.rfind(folderPrefix, 0) != 0)
    return false;
  for (std::size_t k = std::strlen(folderPrefix); k < name.size(); ++k) {
    const char c = name[k];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A folder directly in the temporary directory, by its own entry: not a
// link, and this user's.
bool isOwnRealFolder(const fs::path& folder) {
  struct stat st;
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

}  // namespace

fs::path make_working_folder(std::string& error) {
  const std::string pattern =
      (temporaryDirectory() / (std::string(folderPrefix) + std::string(randomPart, 'X'))).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    error = "cannot create a working folder from \"" + pattern + "\"";
    return {};
  }
  const fs::path folder(name.data());
  // A folder without a marker is never taken for a leftover, so a marker
  // that cannot be written only costs the clean-up after a crash.
  Session self;
  if (thisSession(&self)) {
    const fs::path marker = folder / sessionMarkerName;
    const int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      const std::string text = markerText(self);
      const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      close(fd);
      if (!written) unlink(marker.c_str());
    }
  }
  return folder;
}

int remove_folders_of_ended_sessions() {
  Session self;
  if (!thisSession(&self)) return 0;
  std::error_code ec;
  fs::directory_iterator it(temporaryDirectory(), ec);
  int removed = 0;
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const fs::path folder = it->path();
    Session owner;
    if (!isWorkingFolderName(folder.filename().string()) || !isOwnRealFolder(folder) ||
        !readMarker(folder, &owner) || owner.pidNamespace != self.pidNamespace ||
        owner.boot != self.boot ||
        liveness(owner) != Liveness::Ended)
      continue;
    std::error_code removal;
    fs::remove_all(folder, removal);  // removes links inside, never what they point at
    if (!removal) ++removed;
  }
  return removed;
}
