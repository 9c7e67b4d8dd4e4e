// Directory listing as the runtime needs it: open, next entry name, close,
// and the error number of the last failure with its text. Each platform
// supplies its own implementation (POSIX here; a Windows build replaces
// directory_listing_posix.cpp).
#pragma once

struct DirectoryListing;

// Null on failure; directoryErrorNumber() tells why.
DirectoryListing *openDirectoryListing(const char *path);

// The next entry's name (valid until the next call), null at the end of the
// listing or on an error. Clears the error number first, so that a non-zero
// directoryErrorNumber() after a null return means a failed listing.
const char *nextDirectoryEntry(DirectoryListing *listing);

// 0 on success; non-zero with the error number set otherwise. The listing
// is released either way.
int closeDirectoryListing(DirectoryListing *listing);

int directoryErrorNumber();
void clearDirectoryError();
const char *directoryErrorText(int number);
