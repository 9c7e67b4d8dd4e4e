// Unzipping an FMU into a working folder of its own.
#pragma once

#include <filesystem>
#include <string>

// Extracts every entry of the archive into `folder`. An entry whose name is
// absolute, climbs out with ".." or takes the session marker's name, or
// declared sizes above the size budget in all, fail before anything is
// written; an archive that is not a
// readable zip, or a damaged entry, fail too. `error` says why; the caller
// removes the folder then.
bool extract_fmu(const std::string& archive, const std::filesystem::path& folder,
                 std::string& error);

// The whole text of a file, refused when larger than `limit` bytes.
bool read_text_file(const std::filesystem::path& file, std::size_t limit, std::string& text,
                    std::string& error);
