// ModelicaInternal_listDirectory: the names of a directory's entries, which
// must be exactly as many as the caller expects.
#include <cstring>

#include "../platform/directory/directory_listing.h"
#include "messages.h"
#include "modelica_internal.h"

namespace {

// Closes the listing and fails with the error number's text, or with
// otherText when no error number is set.
[[noreturn]] void failListing(DirectoryListing *listing, const char *directory, const char *otherText) {
  const int error = directoryErrorNumber();
  closeDirectoryListing(listing);
  modelFormatError("Not possible to get file names of \"%s\":\n%s", directory,
                   error ? directoryErrorText(error) : otherText);
}

}  // namespace

StringArray ModelicaInternal_listDirectory(const char *directory, int nFiles) {
  StringArray names = StringArrayAlloc(1, nFiles);
  for (int k = 0; k < nFiles; ++k) names.data[k] = "";

  clearDirectoryError();
  DirectoryListing *listing = openDirectoryListing(directory);
  if (!listing)
    modelFormatError("1: Not possible to get file names of \"%s\":\n%s", directory,
                     directoryErrorText(directoryErrorNumber()));

  int found = 0;
  while (const char *name = nextDirectoryEntry(listing)) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (found == nFiles) {
      closeDirectoryListing(listing);
      modelFormatError("Not possible to get file names of \"%s\":\nMore files in this directory as reported by nFiles (= %i)",
                       directory, nFiles);
    }
    const std::size_t length = std::strlen(name);
    char *copy = SimpleStringTryNew(static_cast<unsigned>(length));
    if (!copy) failListing(listing, directory, "Not enough storage");
    std::memcpy(copy, name, length + 1);
    names.data[found++] = copy;
  }
  if (directoryErrorNumber()) failListing(listing, directory, "");

  if (found < nFiles) {
    closeDirectoryListing(listing);
    modelFormatError("Not possible to get file names of \"%s\":\nLess files (= %d) found as defined by argument nNames (= %d)",
                     directory, found, nFiles);
  }
  clearDirectoryError();
  if (closeDirectoryListing(listing) != 0)
    modelFormatError("Not possible to get file names of \"%s\":\n", directory);
  return names;
}
