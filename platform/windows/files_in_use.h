// Files held by loaded libraries. As on Windows, where the file of a loaded
// DLL cannot be deleted, a folder with a loaded library inside it is only
// removed once that library has been freed. A shared library, so that every
// MEX file of the process sees the libraries that any of them has loaded.
#pragma once

#include <filesystem>

// Kept by LoadLibraryA and FreeLibrary: one hold per successful load.
void hold_library_file(void* handle, const char* file);
void release_library_file(void* handle);

// Removes the folder and everything in it: at once when no loaded library
// lies inside it, else when the last such library is freed, at the latest
// when the process ends.
void remove_folder_when_unused(const std::filesystem::path& folder);
