// The toolbox's working folders in the temporary directory (TMPDIR, else
// /tmp): each is named fmu_ and six characters of mkdtemp, and carries a
// marker of the session that made it (its pid, its start time, its pid
// namespace and the machine's boot id), so that a later session can tell
// the folders of sessions that were killed, and only those, from the
// folders of live ones.
#pragma once

#include <filesystem>
#include <string>

// The marker's file name inside a working folder; no FMU entry may take it.
inline constexpr const char* sessionMarkerName = ".morvelt-session";

// A new, empty folder of this session in the temporary directory, its
// marker written. Empty path with `error` set on failure.
std::filesystem::path make_working_folder(std::string& error);

// Removes the working folders left by sessions that no longer run. A folder
// is removed only when its name has the working folders' pattern, it is a
// real folder (no link) owned by this user, directly in the temporary
// directory, and its marker (a plain file) names a session of this pid
// namespace and this boot of this machine whose process is gone, a zombie,
// or a later process with the same pid. Anything else, and everything when
// this session's own start time or boot id cannot be read, stays. Returns
// how many folders went.
int remove_folders_of_ended_sessions();
