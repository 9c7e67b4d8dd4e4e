// The working folders' session markers, and the clean-up of the folders
// that ended sessions left: what goes and, above all, what stays.
#include "working_folders.h"

#include "file_bytes.h"
#include "private_tmpdir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Field 22 of /proc/<pid>/stat, read here on its own.
unsigned long long startTimeOf(pid_t pid) {
  std::string text = readBytes("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int k = 3; k <= 22; ++k) fields >> field;
  return std::stoull(field);
}

std::string ownNamespace() { return fs::read_symlink("/proc/self/ns/pid").string(); }

std::string ownBoot() {
  std::string id = readBytes("/proc/sys/kernel/random/boot_id");
  return id.substr(0, id.find('\n'));
}

std::string marker(long pid, unsigned long long start, const std::string& ns = ownNamespace(),
                   const std::string& boot = ownBoot()) {
  return "morvelt session " + std::to_string(pid) + " " + std::to_string(start) + " " + ns + " " +
         boot + "\n";
}

class WorkingFolders : public PrivateTmpdir {
 protected:
  // A folder in TMPDIR with that marker text (none when empty).
  fs::path folder(const std::string& name, const std::string& markerText) {
    const fs::path f = work / name;
    fs::create_directories(f);
    writeBytes(f / "modelDescription.xml", "<x/>");
    if (!markerText.empty()) writeBytes(f / sessionMarkerName, markerText);
    return f;
  }

  // A process that has ended (and been reaped), with the start time it had.
  std::pair<pid_t, unsigned long long> endedProcess() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
      char c;
      close(fds[1]);
      (void)!read(fds[0], &c, 1);
      _exit(0);
    }
    close(fds[0]);
    const unsigned long long start = startTimeOf(child);
    close(fds[1]);
    waitpid(child, nullptr, 0);
    return {child, start};
  }

};

TEST_F(WorkingFolders, ANewFolderCarriesItsSessionsMarker) {
  std::string error;
  const fs::path made = make_working_folder(error);
  ASSERT_FALSE(made.empty()) << error;
  EXPECT_EQ(made.parent_path(), work);
  const std::string name = made.filename().string();
  EXPECT_EQ(name.size(), 10u);
  EXPECT_EQ(name.rfind("fmu_", 0), 0u);
  EXPECT_EQ(readBytes(made / sessionMarkerName), marker(getpid(), startTimeOf(getpid())));
  // A live session's folder stays.
  EXPECT_EQ(remove_folders_of_ended_sessions(), 0);
  EXPECT_TRUE(fs::exists(made / sessionMarkerName));
}

TEST_F(WorkingFolders, OnlyFoldersOfEndedSessionsGo) {
  const auto [deadPid, deadStart] = endedProcess();
  const std::string dead = marker(deadPid, deadStart);
  const unsigned long long ownStart = startTimeOf(getpid());
  const fs::path outside = root / "outside";
  fs::create_directories(outside);
  writeBytes(outside / "keep.txt", "kept");
  writeBytes(outside / sessionMarkerName, dead);

  // A zombie: ended, not yet reaped.
  const pid_t zombie = fork();
  if (zombie == 0) _exit(0);
  const unsigned long long zombieStart = startTimeOf(zombie);
  siginfo_t info;
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);

  struct Case {
    const char* name;
    std::string markerText;
    bool goes;
  } cases[] = {
      {"fmu_dead01", dead, true},
      {"fmu_reused", marker(getpid(), ownStart + 1), true},  // the pid is another process's now
      {"fmu_zombie", marker(zombie, zombieStart), true},
      {"fmu_alive1", marker(getpid(), ownStart), false},
      {"fmu_nomark", "", false},
      {"fmu_badmrk", "morvelt session 12x 5 " + ownNamespace() + "\n", false},
      {"fmu_extra1", dead + "more\n", false},
      {"fmu_othens", marker(deadPid, deadStart, "pid:[1]"), false},
      // Another machine (or boot) sharing TMPDIR: its pids are not ours to
      // look up, even in a namespace of the same number.
      {"fmu_othbt1", marker(deadPid, deadStart, ownNamespace(),
                            "00000000-0000-4000-8000-000000000000"), false},
      {"fmu_nobt01", "morvelt session " + std::to_string(deadPid) + " " +
                         std::to_string(deadStart) + " " + ownNamespace() + "\n", false},
      {"fmu_short", dead, false},  // not mkdtemp's pattern
      {"fmu_dead_1", dead, false},
      {"notfmu_abcdef", dead, false},
  };
  for (const Case& c : cases) folder(c.name, c.markerText);
  // A dead folder whose marker is a link, a link in the pattern's name to a
  // folder with a dead marker, and a dead folder with a link to the outside.
  const fs::path linkedMarker = folder("fmu_lnkmrk", "");
  fs::create_symlink(outside / sessionMarkerName, linkedMarker / sessionMarkerName);
  fs::create_directory_symlink(outside, work / "fmu_linked");
  const fs::path withLink = folder("fmu_withln", dead);
  fs::create_symlink(outside / "keep.txt", withLink / "link");
  fs::create_directory_symlink(outside, withLink / "linkedDir");

  EXPECT_EQ(remove_folders_of_ended_sessions(), 4);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(work / c.name), !c.goes) << c.name;
  EXPECT_TRUE(fs::exists(linkedMarker));
  EXPECT_TRUE(fs::is_symlink(work / "fmu_linked"));
  EXPECT_FALSE(fs::exists(withLink));
  EXPECT_EQ(readBytes(outside / "keep.txt"), "kept");
  EXPECT_EQ(readBytes(outside / sessionMarkerName), dead);
  waitpid(zombie, nullptr, 0);
}

}  // namespace
