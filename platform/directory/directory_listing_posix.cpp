// POSIX directory listing: opendir/readdir/closedir with errno.
#include "directory_listing.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <new>

struct DirectoryListing {
  DIR *dir;
};

DirectoryListing *openDirectoryListing(const char *path) {
  DIR *dir = opendir(path);
  if (!dir) return nullptr;
  auto *listing = new (std::nothrow) DirectoryListing{dir};
  if (!listing) {
    closedir(dir);
    errno = ENOMEM;
  }
  return listing;
}

const char *nextDirectoryEntry(DirectoryListing *listing) {
  errno = 0;
  const dirent *entry = readdir(listing->dir);
  return entry ? entry->d_name : nullptr;
}

int closeDirectoryListing(DirectoryListing *listing) {
  const int result = closedir(listing->dir);
  delete listing;
  return result;
}

int directoryErrorNumber() { return errno; }
void clearDirectoryError() { errno = 0; }
const char *directoryErrorText(int number) { return std::strerror(number); }
